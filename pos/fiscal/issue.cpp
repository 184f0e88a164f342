/*
 * Signs the CFE of a stored sale and writes it to the sale's row, so that one signature stands
 * even when two tills try at once. Control runs from issueCfe through signAndStoreCfe to signCfe,
 * which loads the certificate, builds, checks and signs without storing, and then to storeCfe,
 * whose conditional update decides whose signature is kept. A failure comes back as a CfeFailure
 * before anything is stored, and issueCfe turns it into a warning for the cashier.
 */
#include "pos/fiscal/issue.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/scramble.hpp"
#include "ground/db/database.hpp"
#include "ground/system/files.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "pos/till/till.hpp"
#include "schema/company.hpp"
#include "schema/sales.hpp"

namespace pos {

namespace {

/// The certificate that the company's row means, and the password of its key as the signer takes it.
struct CompanyKey {
    QString certificate;
    QString storedPassword;
    bool guessable = false; ///< derived by the program, from the path or from the company's name
};

std::optional<CompanyKey> companyKey(Till& till) {
    const db::Row company = till.db.findOrBlank(EMPRES, ownRow);
    const QString configured = os::withExtension(company[EMPRES.EmprCertif].trimmed(), "pem");
    if (!os::locate(configured).isEmpty()) {
        const QString stored = company[EMPRES.EmprCertPw];
        // The password goes to the signer as it is stored, and is trimmed only to tell whether it
        // is blank.
        return CompanyKey{configured, stored, stored.trimmed().isEmpty()};
    }
    const QString firstWord = company[EMPRES.Des_empres].section(' ', 0, 0);
    // For a company named "Norte Sur" the file is norte.pem. The lower case is for the file alone:
    // the password below is made from "Norte" as it is written.
    const QString fallback = firstWord.toLower() + ".pem";
    if (os::locate(fallback).isEmpty())
        return std::nullopt;
    return CompanyKey{fallback, scrambledText(till.settings, firstWord), true};
}

} // namespace

bool loadCompanyCertificate(Till& till) {
    const std::optional<CompanyKey> key = companyKey(till);
    return key && till.signer.loadCertificate(till, key->certificate, key->storedPassword);
}

QString guessableKeyWarning(Till& till) {
    const std::optional<CompanyKey> key = companyKey(till);
    if (!key || !key->guessable)
        return {};
    return "La clave del certificado se abre con una contraseña que cualquiera puede deducir: dele una propia";
}

std::optional<CfeFailure> signAndStoreCfe(Till& till, const DocumentKey& key, const CfeCheck& check) {
    if (till.db.from(KVENTA).key(key.type, key.number).value(KVENTA.kvenStatDG) == SigningState::Signed)
        return std::nullopt;
    std::optional<FiscalDocument> document = readFiscalDocument(till, key);
    if (!document)
        return CfeFailure{CfeFailure::Code::NotBuilt, "No existe el comprobante"};
    return signAndStoreCfe(till, *document, check);
}

std::optional<CfeFailure> signAndStoreCfe(Till& till, FiscalDocument& document, const CfeCheck& check) {
    // The digest stands for the signature here, as readFiscalDocument fills it only for a row that
    // is Signed.
    if (!document.digest.isEmpty())
        return std::nullopt;
    const std::variant<SignedCfe, CfeFailure> cfe = signCfe(till, document, check);
    if (const auto* failure = std::get_if<CfeFailure>(&cfe))
        return *failure;
    storeCfe(till, document, std::get<SignedCfe>(cfe));
    return std::nullopt;
}

std::variant<SignedCfe, CfeFailure> signCfe(Till& till, const FiscalDocument& document, const CfeCheck& check) {
    // Taken before the certificate is loaded, so a signing that crosses midnight is filed under
    // the day it began, while its time stamp, taken later, may state the next day.
    const QDate begun = till.clock.today();
    if (!loadCompanyCertificate(till))
        return CfeFailure{CfeFailure::Code::NoCertificate, "No se encontró Certificado Digital"};
    const QString timeStamp = dates::isoMoment(till.clock.now());
    const auto built = buildStoredCfe(till, document, timeStamp);
    if (const auto* failure = std::get_if<CfeFailure>(&built))
        return *failure;
    const QString unsignedCfe = std::get<cfe::Element>(built).toXml();
    // An empty std::function throws when called, so a missing check has to be passed over. The
    // check sees the very text that is signed next.
    if (const std::optional<QString> objection = check ? check(unsignedCfe) : std::nullopt)
        return CfeFailure{CfeFailure::Code::Disagrees, *objection};
    const QString xml = till.signer.signDocument(till, unsignedCfe, "CFE");
    const QString digest = cfe::firstSignedDigest(xml);
    // A signing that failed shows by its missing digest. It shares its code with a missing
    // certificate, and only the words differ.
    if (digest.isEmpty())
        return CfeFailure{CfeFailure::Code::NoCertificate, "No se pudo firmar el comprobante"};
    return SignedCfe{.xml = xml, .digest = digest, .timeStamp = timeStamp, .begun = begun};
}

std::vector<db::Assignment> cfeColumns(const DocumentKey& key, const SignedCfe& cfe) {
    // These go into the row in one update, so that a Signed state comes with the XML and digest
    // that readFiscalDocument takes from it.
    return {{KVENTA.kvenStatDG, SigningState::Signed}, {KVENTA.kvenXML, cfe.xml},      {KVENTA.KvenDigest, cfe.digest},
            {KVENTA.kvenFirmaT, cfe.timeStamp},        {KVENTA.kvenFirmaF, cfe.begun}, {KVENTA.kvenIdResp, key.number}};
}

void storeCfe(Context& context, FiscalDocument& document, const SignedCfe& cfe) {
    const DocumentKey key = document.header.key;
    // The test for Unsigned and the write are one statement. When two tills have both signed, the
    // first update changes 1 row and the second 0, and the second till drops its own signature for
    // the stored one.
    const int stored = context.db.from(KVENTA)
                           .key(key.type, key.number)
                           .where(KVENTA.kvenStatDG == SigningState::Unsigned)
                           .update(cfeColumns(key, cfe));
    if (stored > 0)
        recordSignature(document, cfe.xml, cfe.digest);
    else if (std::optional<FiscalDocument> signedElsewhere = readFiscalDocument(context, key))
        document = *std::move(signedElsewhere); // another till signed it meanwhile, and that signature stands
}

void warnNotIssued(Till& till, const DocumentKey& key, const CfeFailure& failure) {
    till.person.warn(
        QString("%1\nNo se emitió el CFE del comprobante %2 %3").arg(failure.reason, key.type).arg(key.number));
}

bool issueCfe(Till& till, const DocumentKey& key) {
    const std::optional<CfeFailure> failure = signAndStoreCfe(till, key);
    till.person.showStatus({});
    if (failure)
        warnNotIssued(till, key, *failure);
    return !failure;
}

} // namespace pos
