/*
 * Reads a stored sale into a FiscalDocument, the one value from which its CFE is built and its
 * voucher printed, and reckons its totals. readFiscalDocument brings together the sale's row, its
 * lines with the catalogue's words, the issuer, the numbering range and the VAT classes. Once
 * there is a signed CFE, recordSignature puts its type and digest over what the tables gave, both
 * on reading and right after a signing. The totals leave out lines that are not billed, and treat
 * an export apart from other kinds.
 */
#include "pos/fiscal/fiscal_document.hpp"

#include "ground/cfe/stated_day.hpp"
#include "ground/core/text.hpp"
#include "ground/core/xml_text.hpp"
#include "ground/db/database.hpp"
#include "schema/code_tables.hpp"
#include "schema/company.hpp"
#include "schema/geography.hpp"
#include "schema/money.hpp"
#include "schema/products.hpp"

#include <algorithm>

namespace pos {
namespace {

std::vector<DescribedLine> describedLines(Context& context, const DocumentKey& key) {
    constexpr int unitLength = 4;
    std::vector<DescribedLine> lines;
    // Left joins keep a sold line whose product, subfamily or unit is not on record; its texts are
    // then blank. The unit is found through the product's subfamily.
    for (const db::Row& row :
         linesQuery(context, key)
             .leftJoin(PRODUC, PRODUC.Cod_prod == KVENTA1.Cod_prod)
             .leftJoin(SUBFAM, SUBFAM.Cod_famili == PRODUC.Cod_famili && SUBFAM.SFamCod == PRODUC.SFamCod)
             .leftJoin(MEDIDA, MEDIDA.Cod_medida == SUBFAM.Cod_medida)
             .orderByKey()
             .all()) {
        lines.push_back({saleLineFrom(row), row[PRODUC.Des_prod], row[PRODUC.ProdCodAlt].trimmed(),
                         text::cut(row[MEDIDA.Des_medida], unitLength).trimmed()});
    }
    return lines;
}

Issuer readIssuer(Context& context) {
    // With its city and department in one statement, as each document is read to be signed, checked and printed.
    const std::optional<db::Row> joined = context.db.from(EMPRES)
                                              .key(ownRow)
                                              .leftJoin(LOCALI, LOCALI.Cod_loc == EMPRES.Cod_loc)
                                              .leftJoin(DEPART, DEPART.Cod_dep == EMPRES.Cod_dep)
                                              .first();
    const db::Row company = joined.value_or(db::Row(EMPRES));
    // A blank company has the places numbered 0.
    const auto placeName = [&](const db::Table& table, const db::Text& name) {
        // The row that stands in for a missing company is made from EMPRES alone and has no joined
        // place names, so these are looked up in their own tables.
        return (joined ? company[name] : context.db.findOrBlank(table, 0)[name]).trimmed();
    };
    return {.rut = company[EMPRES.Ruc_empres].trimmed(),
            .name = company[EMPRES.Des_empres].trimmed(),
            .address = company[EMPRES.Dir_empres].trimmed(),
            .city = placeName(LOCALI, LOCALI.Des_loc),
            .department = placeName(DEPART, DEPART.Des_dep),
            .telephone = company[EMPRES.Tel_empres],
            .resolution = company[EMPRES.EmprResolD]};
}

QString valueIn(const QString& storedCfe, const QString& element) {
    return xmltext::elementContent(xmltext::elementNamed(storedCfe, element));
}

} // namespace

std::optional<FiscalDocument> readFiscalDocument(Context& context, const DocumentKey& key) {
    const auto row = context.db.from(KVENTA).key(key.type, key.number).with(KVENTA.kvenXML).first();
    if (!row)
        return std::nullopt;
    const SaleHeader header = saleHeaderFrom(*row);
    // Once signed, the CFE has the last word on date and type.
    const QString storedCfe = (*row)[KVENTA.kvenXML];
    // This day also picks the numbering range and the VAT classes below, so it has to be settled
    // before the document is put together.
    const QDate issued = cfe::statedDay(storedCfe, header.stamp.date());
    const db::Row currency = context.db.findOrBlank(MONEDA, header.currency);
    FiscalDocument document{
        .header = header,
        .lines = describedLines(context, key),
        .issued = issued,
        .supplier = (*row)[KVENTA.kvenProvee],
        .onCredit = (*row)[KVENTA.kvenRollSe] == u"CR",
        .currencyCode = currency[MONEDA.MonEquDGI].trimmed(),
        .currencySymbol = currency[MONEDA.Simbolo_mo],
        .issuer = readIssuer(context),
        .authorisation = authorisationOfDocument(context, key, header.branch, issued),
        .vat = prices::standardVatClasses(context, issued),
    };
    // The digest is passed on only when the row's state is Signed. An empty one makes
    // signAndStoreCfe go on to sign, and makes the voucher leave out its QR code.
    recordSignature(document, storedCfe,
                    (*row)[KVENTA.kvenStatDG] == SigningState::Signed ? (*row)[KVENTA.KvenDigest] : QString());
    return document;
}

void recordSignature(FiscalDocument& document, const QString& signedCfe, const QString& digest) {
    // A text without a usable TipoCFE gives 0, and the type that authorisationOfDocument found
    // then stands. The day of issue and the range stay as they were read.
    if (const int signedType = valueIn(signedCfe, "TipoCFE").toInt(); signedType != 0)
        document.authorisation.cfeType = signedType;
    document.digest = digest;
}

std::vector<DescribedLine> billedLines(const FiscalDocument& document) {
    std::vector<DescribedLine> lines;
    std::ranges::copy_if(document.lines, std::back_inserter(lines),
                         [](const SaleLine& line) { return prices::isBilled(line.billed()); });
    return lines;
}

prices::DocumentTotals totalsOf(const FiscalDocument& document, CfeKind kind) {
    // The kind matters only for being an export or not: an Invoice and a Ticket with the same
    // lines have the same totals.
    prices::DocumentTotals totals(document.vat, kind == CfeKind::Export);
    for (const DescribedLine& line : billedLines(document))
        totals.add(line.billed());
    return totals;
}

prices::DocumentTotals totalsOf(Context& context, const QString& type, const SaleLines& lines, QDate day) {
    // With no document to ask, the kind comes from the type's own code. A code that kindOf does
    // not know compares unequal to Export, so its lines are reckoned as no export. The loop bills
    // by the same test as billedLines, which keeps these totals in step with those of the stored
    // document.
    prices::DocumentTotals totals(prices::standardVatClasses(context, day),
                                  kindOf(authorityTypeCode(context, type)) == CfeKind::Export);
    for (const SaleLine& line : lines) {
        if (prices::isBilled(line.billed()))
            totals.add(line.billed());
    }
    return totals;
}

prices::DocumentTotals totalsOf(const FiscalDocument& document) {
    // A code of no known kind is reckoned as a Ticket. statesWhatIsPrinted falls back in the same
    // way, and the two have to stay alike.
    return totalsOf(document, kindOf(document.authorisation.cfeType).value_or(CfeKind::Ticket));
}

} // namespace pos
