/*
 * Shows the collection orders from a chosen day on, and lets the cashier collect one or see how it
 * was paid. The date, the number and the view that F3 switches all feed one query, which the list
 * runs again whenever it reloads. An order's own status tells only whether it was taken; from then
 * on its ticket is looked up, both for the state column and for the payments. Collecting is left
 * to collectOrderWithTicket(), after which the list is read again.
 */
#include "pos/sale/collections/collection_orders.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/admin/viewers/viewers.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/sale/payment/collection.hpp"
#include "pos/sale/pending/pick_up.hpp"
#include "pos/till/till.hpp"
#include "schema/customers.hpp"
#include "schema/money.hpp"

namespace pos {
namespace {

bool isCollected(const SaleHeader& document) {
    // Relies on the order of SaleStatus: Confirmed and whatever comes after it count as collected.
    return document.status >= SaleStatus::Confirmed;
}

QString describe(const SaleHeader& document) {
    const QString word = isCollected(document)                    ? "Cobrada "
                         : document.status == SaleStatus::Pending ? "Pendiente "
                                                                  : "";
    return word + text::leftAligned(document.key.type, 7) + ' ' + text::number(document.key.number, 6);
}

/// Once an order has been taken, it is its ticket that says how far the collection got.
QString stateOf(Context& context, const SaleHeader& order) {
    // A recorded order reads as pending because collect() accepts it just like a waiting one.
    if (order.status == SaleStatus::Recorded)
        return "Pendiente";
    if (!isCollected(order))
        return describe(order);
    // This is a lookup for each collected row that the list shows, on top of the list's own query.
    const std::optional<SaleHeader> ticket = ticketOfCollectionOrder(context, order.key);
    // An order can be marked as taken while no ticket is found for it; the question mark shows
    // that to the cashier.
    return ticket ? describe(*ticket) : "Cobrada ¿ticket?";
}

class CollectionOrders {
public:
    explicit CollectionOrders(Till& till)
        : till_(till), mayCollect_(!till.options.collectionOrdersOnlyListed()),
          panel_(till, "Ordenes de Cobranza Pendientes") {
        // Starts at today, so older orders appear only once the cashier moves the date back.
        since_.set(till.clock.today());
        declareList();
        declareCommands();
        panel_.content(ui::Column{ui::Row{since_, number_, ui::gap()}, list_});
        panel_.focus(list_);
    }

    void run() { panel_.run(); }

private:
    std::vector<db::Row> orders(int limit) const {
        // Customer and currency are left joins, so an order whose customer or currency has no row
        // is still listed.
        db::Query query = till_.db.from(KVENTA)
                              .leftJoin(DEUDOR, DEUDOR.Nro_deudor == KVENTA.Nro_deudor)
                              .leftJoin(MONEDA, MONEDA.Cod_moneda == KVENTA.kvenmoneda)
                              .where(collectionOrderRows())
                              .where(KVENTA.kvenTimeSt >= since_.value().startOfDay());
        if (!showsAll_)
            query.where(unconfirmedRows());
        // Zero, as when the field is left blank, means any number.
        if (number_.integer() != 0)
            query.where(KVENTA.kvennro == number_.integer());
        // Oldest first; the key settles equal stamps, so rows keep their places from one reload to
        // the next.
        return query.orderBy(KVENTA.kvenTimeSt).orderByKey().limit(limit).all();
    }

    void declareList() {
        // The list passes the number of rows it wants, and the query reads the filters at that
        // moment.
        list_.source([this](int limit) { return orders(limit); });
        list_.column("Número", KVENTA.kvennro);
        list_.column("Fecha", [](const db::Row& row) { return row[KVENTA.kvenTimeSt].date(); });
        list_.column("Cliente", KVENTA.Nro_deudor).grouped();
        list_.column("Nombre", DEUDOR.Nom_deudor).width(30).upperCase();
        list_.column("Moneda", MONEDA.Simbolo_mo).alignRight();
        list_.column("Importe", KVENTA.kvenpagomn).grouped(false);
        list_.column("Estado", [this](const db::Row& row) { return stateOf(till_, saleHeaderFrom(row)); }).width(25);
        list_.toneBy(
            [](const db::Row& row) { return isCollected(saleHeaderFrom(row)) ? ui::Tone::Muted : ui::Tone::Normal; });
        list_.filters({&since_, &number_});
        list_.onChoose([this](const db::Row& row) { collect(saleHeaderFrom(row)); });
    }

    void declareCommands() {
        // A function and not a fixed text, as the key must name the view that it would switch to,
        // which changes with each press.
        const auto otherView = [this] {
            return QString(showsAll_ ? "Ver órdenes pendientes" : "Ver todas las órdenes");
        };
        // Only the hint on the panel: Enter itself acts through the list's onChoose, so collect()
        // has to test the permission again.
        panel_.hint(ui::Enter, "Cobrar").when([this] { return mayCollect_; });
        panel_.key(ui::F2, "Salir de la grilla", [this] { panel_.focus(since_); });
        panel_.key(ui::F3, otherView, [this] {
            showsAll_ = !showsAll_;
            list_.reloadKeepingRow();
        });
        panel_.key(ui::F8, "Ver papeles de pago", [this] { showPayments(); });
        panel_.key(ui::F10, "Terminar", [this] { panel_.close(); });
    }

    void collect(const SaleHeader& order) {
        if (!mayCollect_)
            return;
        // The row may be a collected one, listed when all orders are shown, or one in some other
        // state that cannot be paid.
        if (order.status != SaleStatus::OrderWaiting && order.status != SaleStatus::Recorded)
            return till_.person.warn("Esta orden NO se encuentra pendiente de cobrar", panel_.title());
        collectOrderWithTicket(till_, order.key, till_.session);
        // Reloads whatever the outcome, as the order may have changed even if its payment was not
        // completed.
        list_.reloadKeepingRow();
    }

    void showPayments() {
        // An empty list has no current row to read, so a blank header takes its place.
        const SaleHeader order = list_.empty() ? SaleHeader{} : saleHeaderFrom(*list_.current());
        const std::optional<SaleHeader> ticket =
            isCollected(order) ? ticketOfCollectionOrder(till_, order.key) : std::nullopt;
        // The order being taken is not enough: its ticket must be confirmed too. One still
        // pending, or not found, leads to the warning.
        if (ticket && isCollected(*ticket))
            showTicketPayments(till_, ticket->key);
        else
            till_.person.warn("La OCOB debe estar marcada como cobrada", panel_.title());
    }

    Till& till_;
    bool mayCollect_;
    bool showsAll_ = false;
    ui::DateField since_{"A partir de la fecha"};
    ui::NumberField number_{"con el número", KVENTA.kvennro};
    ui::List<db::Row> list_;
    // Declared after the fields and the list that it shows, so it is built last and destroyed
    // first.
    ui::Panel panel_;
};

} // namespace

void listCollectionOrders(Till& till) {
    CollectionOrders(till).run();
}

} // namespace pos
