/*
 * Carries out the steps that the sale pipeline asks for by handing each to a screen or prompt of
 * the till and turning its answer into the pipeline's terms. The one state it touches besides the
 * sale is the message of the screen behind, which it holds by reference and changes around the
 * payment.
 */
#include "pos/sale/pipeline/screens/sale_screens.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/buyer/screens/customer_screen.hpp"
#include "pos/sale/buyer/screens/invoice_dialog.hpp"
#include "pos/sale/buyer/screens/service_screens.hpp"
#include "pos/sale/console/screens/console.hpp"
#include "pos/sale/financing/screens/plan_screen.hpp"
#include "pos/sale/financing/screens/prompts.hpp"
#include "pos/sale/payment/screens/payment_screen.hpp"
#include "pos/till/till.hpp"

namespace pos {

StepResult DeskSaleScreens::identifyBuyer(Sale& sale) {
    const std::optional<Buyer> buyer = askBuyer(till_);
    // The pipeline goes on to work out the available credit from the buyer even after a Void, so a
    // cancelled question leaves a blank one to read.
    sale.buyer = buyer.value_or(Buyer{});
    return buyer ? StepResult::Continue : StepResult::Void;
}

void DeskSaleScreens::askService(Sale& sale) {
    const auto screen = till_.mode == TillMode::FoodCourt ? askRestaurantService : askMedicalService;
    sale.service = screen(till_, sale.buyer.customer, sale.buyer.invoiceData.name);
}

StepResult DeskSaleScreens::enterLines(Sale& sale) {
    return runProductConsole(till_, sale);
}

bool DeskSaleScreens::wantsHouseCredit() {
    return askHouseFinances(till_);
}

StepResult DeskSaleScreens::agreeTerms(const Sale& sale) {
    return showFinancedSale(till_, sale);
}

std::optional<InvoiceData> DeskSaleScreens::askInvoiceData(const InvoiceData& known) {
    return confirmInvoiceData(till_, known);
}

bool DeskSaleScreens::cancelsPrinting() {
    return till_.desk().cancelConfirmed();
}

PaymentResult DeskSaleScreens::takePayment(const DocumentKey& ticket, const AmountsDue& due,
                                           const std::function<void()>& meanwhile) {
    // Blanks the headline behind the payment, which stays so unless `thank` fills it.
    message_.clear();
    return runPaymentScreen(till_, ticket, due, meanwhile);
}

void DeskSaleScreens::thank() {
    constexpr std::chrono::seconds pause{2};
    message_ = "Gracias por su compra";
    till_.desk().waitForKey(pause);
}

} // namespace pos
