#include "pos/fiscal/fiscal_document.hpp"

#include "schema/code_tables.hpp"
#include "schema/company.hpp"
#include "schema/geography.hpp"
#include "schema/money.hpp"
#include "schema/products.hpp"
#include "shared/core/text.hpp"
#include "shared/core/xml_text.hpp"
#include "shared/db/database.hpp"

namespace pos {
namespace {

std::vector<DescribedLine> describedLines(Context& context, const DocumentKey& key) {
    constexpr int unitLength = 4;
    std::vector<DescribedLine> lines;
    for (const db::Row& row :
         linesQuery(context, key)
             .leftJoin(PRODUC, PRODUC.Cod_prod == KVENTA1.Cod_prod)
             .leftJoin(SUBFAM, SUBFAM.Cod_famili == PRODUC.Cod_famili && SUBFAM.SFamCod == PRODUC.SFamCod)
             .leftJoin(MEDIDA, MEDIDA.Cod_medida == SUBFAM.Cod_medida)
             .orderByKey()
             .all()) {
        lines.push_back({saleLineFrom(row), row[PRODUC.Des_prod], row[PRODUC.ProdCodAlt].trimmed(),
                         row[MEDIDA.Des_medida].left(unitLength).trimmed()});
    }
    return lines;
}

Issuer readIssuer(Context& context) {
    const db::Row company = context.db.findOrBlank(EMPRES, ownRow);
    return {.rut = company[EMPRES.Ruc_empres].trimmed(),
            .name = company[EMPRES.Des_empres].trimmed(),
            .address = company[EMPRES.Dir_empres].trimmed(),
            .city = context.db.findOrBlank(LOCALI, company[EMPRES.Cod_loc])[LOCALI.Des_loc].trimmed(),
            .department = context.db.findOrBlank(DEPART, company[EMPRES.Cod_dep])[DEPART.Des_dep].trimmed(),
            .telephone = company[EMPRES.Tel_empres],
            .resolution = company[EMPRES.EmprResolD]};
}

/// Confirming a document renews its time stamp, perhaps past midnight; once it is signed, its CFE has the last word.
QDate issueDate(const SaleHeader& header, const QString& storedCfe) {
    const QDate signedDate = QDate::fromString(xmltext::getValue(xmltext::gettoken(storedCfe, "FchEmis")), Qt::ISODate);
    return signedDate.isValid() ? signedDate : header.stamp.date();
}

} // namespace

std::optional<FiscalDocument> readFiscalDocument(Context& context, const DocumentKey& key) {
    const auto row = context.db.from(KVENTA).key(key.type, key.number).with(KVENTA.kvenXML).first();
    if (!row) {
        return std::nullopt;
    }
    const SaleHeader header = saleHeaderFrom(*row);
    const QDate issued = issueDate(header, (*row)[KVENTA.kvenXML]);
    return FiscalDocument{
        .header = header,
        .lines = describedLines(context, key),
        .issued = issued,
        .supplier = (*row)[KVENTA.kvenProvee],
        .onCredit = (*row)[KVENTA.kvenRollSe] == u"CR",
        .currencyCode = context.db.findOrBlank(MONEDA, header.currency)[MONEDA.MonEquDGI].trimmed(),
        .issuer = readIssuer(context),
        .authorisation = pkgetcae(context, key, header.branch, issued),
        .vat = pcargar(context, issued),
        .digest = (*row)[KVENTA.kvenStatDG] == SigningState::Signed ? (*row)[KVENTA.KvenDigest] : QString(),
    };
}

QString columnsOf(const DocumentKey& key) {
    return text::leftAligned(key.type, 7) + text::number(key.number, 8);
}

} // namespace pos
