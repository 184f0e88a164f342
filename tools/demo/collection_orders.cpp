#include "schema/sales.hpp"
#include "tools/demo/demo.hpp"

namespace demo {

void issueCollectionOrders(const seed::Shop& shop) {
    const QString type = "OCOB";
    const db::Query issued = shop.db().from(KVENTA).key(type);
    if (issued.value(db::max(KVENTA.kvenTimeSt)).date() == shop.today())
        return;

    int number = issued.value(db::max(KVENTA.kvennro));
    const auto issue = [&](int customer, Decimal amount, int currency, const QString& subject) {
        shop.put(KVENTA, {{KVENTA.kventip, type},
                          {KVENTA.kvennro, ++number},
                          {KVENTA.kvenstatus, SaleStatus::OrderWaiting},
                          {KVENTA.Nro_deudor, customer},
                          {KVENTA.kvenmoneda, currency},
                          {KVENTA.kvenpagomn, amount},
                          {KVENTA.kvenobs, subject},
                          {KVENTA.kvensucu, seed::mainBranch},
                          {KVENTA.kvenTimeSt, shop.today().startOfDay()}});
    };
    issue(1001, 1850, nationalCurrency, "CUOTA DEL MES");
    issue(1002, 3420, nationalCurrency, "ESTADO DE CUENTA");
    issue(2002, 120, dollarCurrency, "SEÑA DE PEDIDO ESPECIAL");
}

} // namespace demo
