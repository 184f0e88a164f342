#include "pos/sale/completion/payable.hpp"

#include "pos/fiscal/fiscal_document.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "shared/db/database.hpp"

#include <algorithm>

namespace pos {

void addRoundingByRate(AmountsDue& due, int currency, const SaleLines& lines, const prices::DocumentTotals& document,
                       KnownProfiles& profiles) {
    const auto goods = std::ranges::find_if(lines.rbegin(), lines.rend(), [](const SaleLine& line) {
        return line.kind != LineKind::Rounding && prices::isBilled(line.billed());
    });
    if (goods == lines.rend() || profiles[goods->profile].medium == MediumType::HouseCredit)
        return;
    (currency == dollarCurrency ? due.dollars : due.national) += document.payable() - document.lineAmounts().rounded(2);
}

AmountsDue ticketPayable(Context& context, const DocumentKey& ticket) {
    AmountsDue due = pkvtainf(context, ticket);
    KnownProfiles profiles(context);
    for (const db::Row& row : fiscalDocumentsQuery(context, ticket).all()) {
        const SaleHeader document = saleHeaderFrom(row);
        SaleLines lines = linesOf(context, document.key);
        // A credit note stores as positive the quantities that the ticket takes back.
        if (document.key.isCreditNote()) {
            for (SaleLine& line : lines)
                line.quantity = -line.quantity;
        }
        addRoundingByRate(due, document.currency, lines,
                          totalsOf(context, document.key.type, lines, document.stamp.date()), profiles);
    }
    return roundedForPayment(context, due);
}

} // namespace pos
