#include "pos/sale/buyer/buyer.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/customer/credit_window.hpp"
#include "pos/till/till.hpp"
#include "schema/customers.hpp"
#include "schema/prices.hpp"
#include "shop/prices/list_price.hpp"

namespace pos {
namespace {

void takePublicTerms(Context& context, Buyer& buyer) {
    if (const std::optional<db::Row> account = context.db.find(DEUDOR, buyer.customer)) {
        buyer.policy = (*account)[DEUDOR.PoliCod];
        if (buyer.quickSale || buyer.priceList <= 0)
            buyer.priceList = (*account)[DEUDOR.Cod_lista];
    }
    buyer.windowCeiling = 0;
    buyer.qualification = 0;
}

/// A company's account keeps its own list.
bool buysFromRutList(Till& till, const Buyer& buyer) {
    if (!buyer.wantsInvoice || text::isBlank(buyer.invoiceData.taxId) || till.options.priceListForRut() == 0)
        return false;
    return buyer.generalPublic ||
           till.db.from(DEUDOR).key(buyer.customer).where(DEUDOR.CateTip != CustomerCategory::Company).exists();
}

/// It is stored with the sale and read back by position.
QString infoText(const InvoiceData& data) {
    constexpr int nameWidth = 23;
    constexpr int addressWidth = 22;
    constexpr int rutWidth = 12;
    return u' ' + text::leftAligned(data.name, nameWidth) + u' ' + text::leftAligned(data.address, addressWidth) +
           u' ' + text::leftAligned(data.taxId, rutWidth);
}

} // namespace

bool isGeneralPublic(int customer) {
    constexpr int firstPublic = 100000;
    constexpr int lastPublic = 109999;
    return (customer >= firstPublic && customer <= lastPublic) || isQuickSaleAccount(customer);
}

Buyer buyerOn(const Account& account, int subCustomer) {
    return {.customer = account.number,
            .subCustomer = subCustomer,
            .invoiceData = {account.name, account.address, account.rut},
            .policy = account.policy,
            .priceList = account.priceList,
            .qualification = account.qualification,
            .globalCredit = account.credit.global,
            .creditWindow = account.credit.window,
            .windowCeiling = account.credit.ceiling};
}

Buyer publicBuyer(int priceList) {
    return {.customer = generalPublic, .invoiceData = {.name = "PUBLICO EN GENERAL"}, .priceList = priceList};
}

Buyer quickBuyer(int user, int priceList) {
    Buyer buyer = publicBuyer(priceList);
    buyer.customer = quickSaleAccounts + user;
    buyer.quickSale = true;
    return buyer;
}

int alternateList(Context& context, int priceList) {
    const int current = priceList == 0 ? 1 : priceList;
    const int associated = prices::associatedList(context, current);
    return associated > 0 ? associated : current;
}

Buyer settled(Till& till, Buyer buyer) {
    buyer.wantsInvoice = till.options.invoicesEverySale();
    buyer.generalPublic = buyer.quickSale || isGeneralPublic(buyer.customer);
    if (buyer.generalPublic)
        takePublicTerms(till, buyer);
    if (buysFromRutList(till, buyer))
        buyer.priceList = till.options.priceListForRut();
    buyer.info = infoText(buyer.invoiceData);
    return buyer;
}

} // namespace pos
