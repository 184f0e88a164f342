/*
 * Checks that a till is set up to sell and tells the user what is lacking. warnOfMissingSetup()
 * gathers complaints about price lists, the exchange rate, authorised ranges and special products
 * into one list and shows them together; it only warns and returns no verdict. isDateBelievable()
 * stands apart and does give its caller an answer.
 */
#include "pos/session/checks.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "schema/money.hpp"
#include "schema/numbering.hpp"
#include "schema/preferences.hpp"
#include "schema/prices.hpp"
#include "shop/numbering/ranges.hpp"

#include <algorithm>

namespace pos {
namespace {

const char* const blankLine = "\n\n";

/// A range on its last day counts as missing, which gives the shop a day's notice.
bool hasAuthorisedRange(Context& context, const QString& type, int branch) {
    const QDate today = context.clock.today();
    std::vector<numbering::Range> ranges = validRanges(context, type, branch, today, numbering::Access::Read);
    // Ranges with no number left to give are dropped first, so they cannot make a type look
    // covered.
    std::erase_if(ranges, [](const numbering::Range& range) { return !range.nextNumber(); });
    if (ranges.empty() || ranges.front().authorisation == 0)
        return false;
    // On 10 March a range valid until the 10th is dropped and one valid until the 11th stays.
    std::erase_if(ranges, [&](const numbering::Range& range) { return range.validUntil <= today; });
    return !ranges.empty() && ranges.back().authorisation != 0;
}

/// List 1 is expected in currency 1, and list 2 in currency 2.
QStringList misplacedPriceLists(Context& context) {
    QStringList complaints;
    // The loop value serves as both list number and currency code. A list that does not exist
    // draws no complaint.
    for (const int currency : {nationalCurrency, dollarCurrency}) {
        const std::optional<db::Row> list = context.db.find(LISTA, currency);
        // Both %1 markers take the same value, padded to three characters.
        if (list && (*list)[LISTA.Cod_moneda] != currency)
            complaints << QString("Lista %1 no tiene moneda %1").arg(currency, 3);
    }
    return complaints;
}

} // namespace

void warnOfMissingSetup(Till& till) {
    QStringList complaints;
    if (till.options.checksListCurrencies())
        complaints << misplacedPriceLists(till);
    if (!dollarsAccepted(till))
        complaints << "Falta cotización de moneda extranjera. Sólo puede vender en moneda nacional. ";
    // Several types may be named here, already joined by blank lines, so they go in as a single
    // complaint.
    if (const QString ranges = typesWithoutRange(till, till.branch); !ranges.isEmpty())
        complaints << ranges;
    if (till.options.collectionProduct() == 0)
        complaints << "No existe Definición de Producto de Cobranza (configuración ProdCobr)";
    // The preferences reach the settings only at a login, and nobody has logged in yet.
    if (till.options.roundingProduct() == 0 && till.db.findOrBlank(PREFVE, ownRow)[PREFVE.PrefProdDi] == 0)
        complaints << "No existe Definición de Producto de Redondeo";
    // With nothing lacking, no box appears.
    if (!complaints.isEmpty())
        till.person.warn(complaints.join(blankLine), "Control de errores de definición");
}

QString typesWithoutRange(Context& context, int branch) {
    constexpr int firstDomesticCfeType = 101;
    constexpr int lastDomesticCfeType = 199;
    // Both limits are included, so types 101 and 199 are read. The test on the type's own code
    // comes later, in the loop, before its ranges are looked up.
    const std::vector<db::Row> types = context.db.from(VTSUC)
                                           .join(VDTIPO, VDTIPO.VDTiTip == VTSUC.VDTiTip)
                                           .where(VTSUC.SucuCod == branch)
                                           .where(VDTIPO.VDocuDGI >= firstDomesticCfeType)
                                           .where(VDTIPO.VDocuDGI <= lastDomesticCfeType)
                                           .select(VDTIPO.VDTiTip, VDTIPO.VDTiDes)
                                           .orderByKey()
                                           .all();
    QStringList complaints;
    for (const db::Row& row : types) {
        const QString type = row[VDTIPO.VDTiTip];
        if (isFiscalTypeCodeOfTills(type) && !hasAuthorisedRange(context, type, branch))
            complaints << "No existe CAE para " + type + ' ' + row[VDTIPO.VDTiDes];
    }
    // Joining an empty list gives an empty string, which warnOfMissingSetup() takes to mean that
    // no type lacks a range.
    return complaints.join(blankLine);
}

bool isDateBelievable(Context& context) {
    // 1 January 2003 itself passes; 31 December 2002 does not.
    const bool believable = context.clock.today() >= QDate(2003, 1, 1);
    if (!believable)
        context.person.warn("Verifique la fecha del puesto, no puede facturar en estas condiciones.");
    return believable;
}

} // namespace pos
