#include "pos/fiscal/issue.hpp"

#include "pos/till/till.hpp"
#include "schema/company.hpp"
#include "schema/sales.hpp"
#include "shared/core/dates.hpp"
#include "shared/core/scramble.hpp"
#include "shared/db/database.hpp"
#include "shared/system/files.hpp"

namespace pos {

bool pgetcertemp(Till& till) {
    const db::Row company = till.db.findOrBlank(EMPRES, ownRow);
    const QString configured = os::xgetFullName(company[EMPRES.EmprCertif].trimmed(), "pem");
    if (!os::locate(configured).isEmpty())
        return till.signer.xCrypCreate(till, configured, company[EMPRES.EmprCertPw]);
    const QString firstWord = company[EMPRES.Des_empres].section(' ', 0, 0);
    const QString fallback = firstWord.toLower() + ".pem";
    return !os::locate(fallback).isEmpty() &&
           till.signer.xCrypCreate(till, fallback, xencripta(till.settings, firstWord));
}

std::optional<CfeFailure> penviacfe2(Till& till, const DocumentKey& key, const CfeCheck& check) {
    db::Query row = till.db.from(KVENTA);
    if (row.key(key.type, key.number).value(KVENTA.kvenStatDG) == SigningState::Signed)
        return std::nullopt;
    const QDate begun = till.clock.today();
    if (!pgetcertemp(till))
        return CfeFailure{CfeFailure::Code::NoCertificate, "No se encontró Certificado Digital"};
    const QString timeStamp = dates::Iso_DateString(till.clock.now());
    const auto built = pcargacfe2(till, key, timeStamp);
    if (const auto* failure = std::get_if<CfeFailure>(&built))
        return *failure;
    const QString unsignedCfe = std::get<cfe::Element>(built).toXml();
    if (const std::optional<QString> objection = check ? check(unsignedCfe) : std::nullopt)
        return CfeFailure{CfeFailure::Code::Disagrees, *objection};
    const QString xml = till.signer.xCryptoSign(till, unsignedCfe, "CFE");
    const QString digest = cfe::xGetDigest(xml);
    if (digest.isEmpty())
        return CfeFailure{CfeFailure::Code::NoCertificate, "No se pudo firmar el comprobante"};
    // Should another till have signed it meanwhile, that signature stands.
    row.where(KVENTA.kvenStatDG == SigningState::Unsigned)
        .update({{KVENTA.kvenStatDG, SigningState::Signed},
                 {KVENTA.kvenXML, xml},
                 {KVENTA.KvenDigest, digest},
                 {KVENTA.kvenFirmaT, timeStamp},
                 {KVENTA.kvenFirmaF, begun},
                 {KVENTA.kvenIdResp, key.number}});
    return std::nullopt;
}

void warnNotIssued(Till& till, const DocumentKey& key, const CfeFailure& failure) {
    till.person.warn(
        QString("%1\nNo se emitió el CFE del comprobante %2 %3").arg(failure.reason, key.type).arg(key.number));
}

bool issueCfe(Till& till, const DocumentKey& key) {
    const std::optional<CfeFailure> failure = penviacfe2(till, key);
    till.person.msgnw({});
    if (failure)
        warnNotIssued(till, key, *failure);
    return !failure;
}

} // namespace pos
