/*
 * Works out what is left of an account's credit window by taking from the figure stored in DEUDOR
 * the part of later sales that falls due within it. A query over many unposted sales and the lines
 * of a single document both go through shareInWindow, so they leave out the same lines and convert
 * dollars alike. windowLeft does not ask whether the account has credit: its caller checks
 * buysOnCredit first, as creditOf does.
 */
#include "pos/sale/customer/credit_window.hpp"

#include "ground/core/clock.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/terms/profile_terms.hpp"
#include "schema/customers.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

/// What falls due within the window. Dollars count at today's selling rate, and not at all on a day without one.
Decimal shareInWindow(Context& context, db::Query lines) {
    KnownProfiles profiles(context);
    prices::Exchange exchange(context);
    Decimal share;
    for (const db::Row& row : lines.where(countedLineRows()).orderByKey().all()) {
        const SaleLine line = saleLineFrom(row);
        const Decimal due = profiles[line.profile].sharesOf(line.value().amount()).toExpire;
        // Conversion is done line by line, because the lines read may differ in currency while the
        // sum is kept in the national one.
        share += exchange.convert(due, line.currency, nationalCurrency, context.clock.today(), prices::sameDaySelling);
    }
    return share;
}

Decimal windowLess(Context& context, const db::Row& account, const db::Condition& ofType) {
    // Only confirmed sales stamped later than the account's own stamp are taken off; one stamped
    // at that very instant is held to be in the stored figure already.
    db::Query unposted = context.db.from(KVENTA1);
    unposted.join(KVENTA, lineOfHeader())
        .where(KVENTA.Nro_deudor == account[DEUDOR.Nro_deudor] && KVENTA.kvenstatus == SaleStatus::Confirmed)
        .where(KVENTA.kvenTimeSt > account[DEUDOR.DeudTimeSt] && ofType);
    return account[DEUDOR.DeudWindow] - shareInWindow(context, unposted);
}

} // namespace

bool isQuickSaleAccount(int customer) {
    constexpr int users = 1000;
    // The range is half open: quickSaleAccounts + 999 is the last account in it.
    return customer >= quickSaleAccounts && customer < quickSaleAccounts + users;
}

bool buysOnCredit(const db::Row& account) {
    const QString flag = account[DEUDOR.DeudSusp];
    // Flags S, L, X and U pass refusalOf in recognition.cpp but get no credit here.
    return (flag.isEmpty() || flag == "R") && !isQuickSaleAccount(account[DEUDOR.Nro_deudor]);
}

Decimal windowLeft(Context& context, const db::Row& account) {
    return windowLess(context, account, ticketRows());
}

Decimal windowTakenBySale(Context& context, const DocumentKey& sale) {
    return shareInWindow(context, linesQuery(context, sale));
}

Decimal printableCreditWindow(Context& context, int customer, const DocumentKey& ticket, SaleStatus printedStatus) {
    const std::optional<db::Row> account = context.db.find(DEUDOR, customer);
    if (!account || !buysOnCredit(*account))
        return 0;
    const Decimal window = windowLess(context, *account, saleRows());
    const bool unconfirmed = printedStatus == SaleStatus::Recorded || printedStatus == SaleStatus::Pending;
    // A confirmed ticket is left to windowLess, which finds it by its status, so taking it off
    // here too would count it twice. With 10,000 stored, 2,000 falling due from other sales and
    // 1,500 from this pending ticket, 6,500 is printed.
    return ticket.isNumbered() && unconfirmed ? window - windowTakenBySale(context, ticket) : window;
}

} // namespace pos
