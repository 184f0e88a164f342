/*
 * Prices the containers of one product family and records those a customer brings back as a
 * waiting order with negative quantities. Lines, header and remembered slip belong to one
 * transaction, and printing follows once it has succeeded. Callers get the containers from
 * returnableContainers, fill in the quantities and pass them to recordContainerReturn.
 */
#include "pos/sale/orders/container_return.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/document/numbering.hpp"
#include "pos/sale/document/sale.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "pos/sale/slip/remembered_order_slips.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/products.hpp"
#include "shop/prices/currency.hpp"

#include <algorithm>

namespace pos {
namespace {

Container priced(Context& context, prices::Exchange& exchange, const db::Row& product) {
    const Price price = listPrice(context, product[PRODUC.Cod_prod], 0).value_or(Price{});
    const Decimal net = price.currency == nationalCurrency
                            ? price.net
                            : exchange.convert(price.net, price.currency, nationalCurrency, context.clock.today(),
                                               prices::sameDayOfficial);
    // A price above 0 that converts to 0 shows that the rate is missing: 2 dollars coming out as 0
    // sets lacksRate, while a price that is 0 in the first place does not.
    return {.product = product[PRODUC.Cod_prod],
            .description = product[PRODUC.Des_prod],
            .net = net,
            .vatRate = price.vatRate,
            .lacksRate = price.lacksRate || (price.net > 0 && net.isZero())};
}

// Three crates and two bottles read "DEV. ENV. 3 CRATE 2 BOTTLE ", each name trimmed and followed
// by a space.
QString observationOf(const std::vector<Container>& returned) {
    QString observation = "DEV. ENV. ";
    for (const Container& container : returned)
        observation += text::trimmedNumber(container.quantity) + ' ' + container.description.trimmed() + ' ';
    return observation;
}

/// False when the numbering fails. The document is drawn anew each time.
bool storeNow(Till& till, OpenDocument& document, int customer, const std::vector<Container>& returned) {
    // Starting afresh keeps a repeated transaction from continuing with the number and lines of
    // the run before.
    document = {{prefixOf(DocumentKind::ContainerReturn).toString()}, till.branch};
    for (const Container& container : returned) {
        // Without a price list, the line keeps this price whoever picks it up.
        const SaleLine line{.product = container.product,
                            .quantity = -container.quantity,
                            .price = container.net,
                            .vatRate = container.vatRate,
                            .profile = cashProfile,
                            .vendor = till.user};
        // A line that cannot be added ends the run, and the false result makes store give up the
        // whole document.
        if (!appendLine(till, document, line))
            return false;
    }
    // Comes after the lines because it needs the complete key, and the document starts with just
    // its prefix and branch.
    storeHeader(till, {.key = document.key,
                       .status = SaleStatus::OrderWaiting,
                       .customer = customer,
                       .session = till.session,
                       .workstation = till.workstation,
                       .branch = till.branch,
                       .currency = nationalCurrency,
                       .observation = observationOf(returned)});
    return true;
}

/// Its slip is remembered before the commit, once its number is drawn, for a till that stops before it has printed it;
/// forgotten when the number drawn is given back, by a transaction that is run again or stores nothing.
std::optional<DocumentKey> store(Till& till, int customer, const std::vector<Container>& returned) {
    OpenDocument document;
    std::optional<DocumentKey> remembered;
    // Emptying `remembered` as it is read makes a second call harmless.
    const auto forget = [&] {
        if (remembered)
            forgetOrderSlips(till, *std::exchange(remembered, std::nullopt));
    };
    const bool stored = till.db.transactIf([&] {
        // A repeated run may draw another number, so the slip noted under the previous one goes
        // first.
        forget();
        if (!storeNow(till, document, customer, returned))
            return false;
        rememberOrderSlipsBefore(till, document.key);
        remembered = document.key;
        return true;
    });
    // Covers the last run, which has no later run to clear up after it.
    if (!stored)
        forget();
    return stored ? std::optional(document.key) : std::nullopt;
}

} // namespace

std::vector<Container> returnableContainers(Till& till) {
    const int family = till.options.containerFamily();
    // 0 means that no container family is set, so there is nothing to offer.
    if (family == 0)
        return {};
    const auto products = till.db.from(PRODUC)
                              .select(PRODUC.Cod_prod, PRODUC.Des_prod)
                              .where(PRODUC.Cod_famili == family)
                              .orderBy(db::upper(PRODUC.Des_prod), PRODUC.SFamCod)
                              .orderByKey()
                              .all();
    // One exchange object serves all the products.
    prices::Exchange exchange(till);
    std::vector<Container> containers;
    containers.reserve(products.size());
    for (const db::Row& product : products)
        containers.push_back(priced(till, exchange, product));
    return containers;
}

// Takes its own copy of the list, so dropping the rows without a quantity leaves the caller's
// untouched.
bool recordContainerReturn(Till& till, int customer, std::vector<Container> containers) {
    std::erase_if(containers, [](const Container& container) { return container.quantity <= 0; });
    if (containers.empty()) {
        inform(till, "No hay ningún envase para devolver");
        return false;
    }
    // Tested after the empty rows are dropped, so a container without a rate blocks the return
    // only if some of it came back.
    if (std::ranges::any_of(containers, &Container::lacksRate)) {
        till.person.warn(refusalText(Refusal::NationalCurrencyOnly));
        return false;
    }
    const std::optional<DocumentKey> document = store(till, customer, containers);
    // Printed after the transaction, so no paper goes out for a return that was not stored.
    if (document)
        printOrderSlips(till, *document);
    else
        till.person.error(numberingFailure);
    return document.has_value();
}

} // namespace pos
