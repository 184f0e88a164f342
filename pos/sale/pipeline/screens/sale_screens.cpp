#include "pos/sale/pipeline/screens/sale_screens.hpp"

#include "pos/sale/console/screens/console.hpp"
#include "pos/sale/payment/screens/payment_screen.hpp"
#include "pos/till/till.hpp"
#include "shared/ui/kit.hpp"

namespace pos {

StepResult DeskSaleScreens::identifyBuyer(Sale& /*sale*/) {
    // PENDING(pkgetcli): fill in sale.buyer, or give StepResult::Void
    return StepResult::Continue;
}

void DeskSaleScreens::askService(Sale& /*sale*/) {
    // PENDING(wkventa5): fill in sale.service; wkventa6 in its place when till_.mode is TillMode::FoodCourt
}

StepResult DeskSaleScreens::enterLines(Sale& sale) {
    return wkprod2015(till_, sale);
}

bool DeskSaleScreens::wantsHouseCredit() {
    // PENDING(waskcli1): ask whether the house finances the sale
    return false;
}

StepResult DeskSaleScreens::agreeTerms(const Sale& /*sale*/) {
    // PENDING(wkventa3): pkplazos if sale.creditAvailable > 0, then the screen; kind "A" for the public or no window,
    // else "C"
    return StepResult::Continue;
}

std::optional<InvoiceData> DeskSaleScreens::askInvoiceData(const InvoiceData& /*known*/) {
    // PENDING(waskinfo): ask for the buyer's data, starting from `known`
    return std::nullopt;
}

PaymentResult DeskSaleScreens::takePayment(const DocumentKey& ticket, const AmountsDue& due) {
    message_.clear();
    return wkpago(till_, ticket, due);
}

void DeskSaleScreens::thank() {
    constexpr std::chrono::seconds pause{2};
    message_ = "Gracias por su compra";
    till_.desk().waitForKey(pause);
}

} // namespace pos
