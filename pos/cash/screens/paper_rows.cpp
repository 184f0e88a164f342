/*
 * Turns a tally into list rows, one per defined paper and currency, and sets up the columns that
 * name them; the calling screen adds its own amount column.
 */
#include "pos/cash/screens/paper_rows.hpp"

namespace pos {

std::vector<PaperRow> paperRows(const Tally& tally) {
    std::vector<PaperRow> rows;
    for (const PaperTotal& paper : tally.papers) {
        if (!paper.defined)
            continue;
        for (const int currency : tillCurrencies) {
            // The inner braces fill the Declared base, which comes before PaperRow's own fields.
            rows.push_back(
                {{paper.code, currency, paper.computed[currency]}, paper.description, tally.currencies[currency].name});
        }
    }
    return rows;
}

void addPaperColumns(ui::List<PaperRow>& list) {
    list.column("Papel de pago", &PaperRow::paperName).width(OFTIP.OpFiDesc.width()).upperCase();
    list.column("Moneda", &PaperRow::currencyName).width(MONEDA.Nom_moneda.width()).upperCase();
    list.keepOrder();
}

} // namespace pos
