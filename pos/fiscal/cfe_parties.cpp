/*
 * Gathers the parties that a CFE names beside its issuer, the buyer and the supplier whose goods
 * are sold, and writes them into its elements. readReceptor merges the customer's account with
 * what the cashier typed into one Receptor, objection tells whether that buyer suits a kind of
 * CFE, and fill writes him in the shape of that kind. fill does not look for missing data, so
 * objection has to be asked before it. The supplier goes straight from readPrincipal to
 * Principal::fill.
 */
#include "pos/fiscal/cfe_parties.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/creditors.hpp"
#include "schema/geography.hpp"

namespace pos {
namespace {

// The authority's codes for the kinds of document that identify somebody.
constexpr int rutDocument = 2;
constexpr int identityCardDocument = 3;
constexpr int otherDocument = 4;

constexpr int longestDocument = 12; ///< that `DocRecep` holds
constexpr int longestAddress = 70;
constexpr int highestIdentityCard = 20'000'000;
constexpr auto uruguayCode = "UY";

QString plain(const QString& text) {
    return without(u"\"&'", text);
}

QString firstOf(const QString& preferred, const QString& fallback) {
    return preferred.trimmed().isEmpty() ? fallback.trimmed() : preferred.trimmed();
}

Receptor accountHolder(Context& context, int customer) {
    const auto joined = context.db.from(DEUDOR)
                            .key(customer)
                            .leftJoin(LOCALI, LOCALI.Cod_loc == DEUDOR.Cod_loc)
                            .leftJoin(DEPART, DEPART.Cod_dep == DEUDOR.Cod_dep)
                            .leftJoin(PAISES, PAISES.Cod_pais == DEUDOR.Cod_pais)
                            .first();
    // An unknown customer gives a blank buyer of category None, which readReceptor can still fill
    // with what was typed.
    if (!joined)
        return {};
    const db::Row& row = *joined;
    const QString taxId = row[DEUDOR.Ruc_deudor].trimmed();
    // A person's account keeps the card without its check digit, which is appended here: 1234567
    // becomes 12345672. With no number there must be no card, since the digit of an empty text is
    // 0, and a card "0" would shut out the typed one in readReceptor.
    const bool hasCard = row[DEUDOR.CateTip] == CustomerCategory::Person && !taxId.isEmpty();
    return {.category = row[DEUDOR.CateTip],
            .taxId = taxId,
            .identityCard = hasCard ? taxId + QString::number(identityCardCheckDigit(taxId)) : QString(),
            .name = plain(firstOf(row[DEUDOR.DeuRazSoc], row[DEUDOR.Nom_deudor])),
            .address = plain(row[DEUDOR.Dir_deudor]),
            .city = row[LOCALI.Des_loc].trimmed(),
            .department = row[DEPART.Des_dep].trimmed(),
            .country = row[PAISES.Des_pais].trimmed(),
            .countryCode = row[PAISES.PaisSufijo].trimmed()};
}

} // namespace

Receptor readReceptor(Context& context, const FiscalDocument& document) {
    Receptor buyer = accountHolder(context, document.header.customer);
    const InvoiceData& typed = document.header.invoiceData;
    buyer.identityCard = firstOf(buyer.identityCard, typed.taxId);
    // A typed RUT gives way to an account that is a business already. The buyer made here keeps
    // the category None, which isBusiness accepts, as it rules out only Person and Consumer.
    if (typed.hasRut() && !buyer.isBusiness()) {
        // The till asks for no town, and an invoice must have one.
        return {.taxId = typed.taxId.trimmed(),
                .identityCard = buyer.identityCard,
                .name = plain(typed.name),
                .address = text::cut(plain(typed.address), longestAddress),
                .city = firstOf(buyer.city, document.issuer.city),
                .country = "URUGUAY",
                .countryCode = uruguayCode};
    }
    return buyer;
}

bool Receptor::isBusiness() const {
    return !taxId.isEmpty() && category != CustomerCategory::Person && category != CustomerCategory::Consumer;
}

// The country's name decides, and its code only has to be present, so a code with a blank name
// counts as abroad.
bool Receptor::isAbroad() const {
    return !countryCode.isEmpty() && !country.startsWith(u"URUGUAY", Qt::CaseInsensitive);
}

QString Receptor::objection(CfeKind kind) const {
    const bool lacksData =
        taxId.isEmpty() || name.isEmpty() || address.isEmpty() || city.isEmpty() || countryCode.isEmpty();
    if (lacksData && (category == CustomerCategory::Company || category == CustomerCategory::Foreign))
        return "Faltan datos del cliente: RUT, razón social, dirección, localidad o país";
    // The last two tests are those by which fill gives up the RUT's code, so an Invoice that
    // passes here is written with a RUT and the country UY.
    if (kind == CfeKind::Invoice && (!isBusiness() || isAbroad() || taxId.size() > longestDocument))
        return "Una e-Factura requiere un comprador con RUT uruguayo";
    return {};
}

void Receptor::fill(cfe::Element& receptor, CfeKind kind) const {
    // A Ticket tells its buyer by document alone, without name or address; a number of 13
    // characters or more goes into DocRecepExt.
    if (kind == CfeKind::Ticket) {
        receptor.set("TipoDocRecep", identityCardDocument).set("CodPaisRecep", countryCode);
        receptor.set(identityCard.size() > longestDocument ? "DocRecepExt" : "DocRecep", identityCard);
        return;
    }
    if (isAbroad() || taxId.size() > longestDocument)
        receptor.set("TipoDocRecep", otherDocument).set("CodPaisRecep", countryCode).set("DocRecepExt", taxId);
    else
        receptor.set("TipoDocRecep", rutDocument).set("CodPaisRecep", uruguayCode).set("DocRecep", taxId);
    receptor.set("RznSocRecep", name).set("DirRecep", address).set("CiudadRecep", city);
    if (kind == CfeKind::Export)
        receptor.set("DeptoRecep", department).set("PaisRecep", country);
}

std::optional<Principal> readPrincipal(Context& context, const FiscalDocument& document) {
    const auto creditor = document.supplier > 0 ? context.db.find(ACREED, document.supplier) : std::nullopt;
    if (!creditor)
        return std::nullopt;
    const db::Row& row = *creditor;
    const db::Row country = context.db.findOrBlank(PAISES, row[ACREED.Cod_pais]);
    return Principal{.taxId = row[ACREED.Ruc_acreed].trimmed(),
                     .name = firstOf(row[ACREED.AcreRzSoc], row[ACREED.Nom_acreed]),
                     .countryCode = firstOf(country[PAISES.PaisSufijo], uruguayCode)};
}

void Principal::fill(cfe::Element& complement, const Issuer& issuer) const {
    complement.set("RUCEmisor", issuer.rut).set("Pais", countryCode).set("DocMdte", taxId).set("NombreMdte", name);
    // The size of the number tells the two apart: 12345672 is stated as a card, with code 3, and
    // 210000000000 as a RUT, with code 2.
    complement.set("TipoDocMdte", Decimal::leading(taxId) > highestIdentityCard ? rutDocument : identityCardDocument);
}

} // namespace pos
