/*
 * Shows one sale in two panels: its lines, with those of the documents made from it, and the
 * papers that paid it. Both give a list a source that queries when the list asks, up to the limit
 * it passes, and both end in view(), which puts the facts above the list and runs the panel. The
 * lists hold database rows, from which the columns take a field or work out a text.
 */
#include "pos/admin/viewers/viewers.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/document/conditions.hpp"
#include "pos/sale/payment/screens/money_text.hpp"
#include "pos/till/wording.hpp"
#include "schema/payments.hpp"
#include "schema/products.hpp"
#include "schema/sale_conditions.hpp"
#include "schema/sales.hpp"
#include "shop/prices/line_value.hpp"

namespace pos {
namespace {

// Starts from the headers that rowsOwnedBy() finds for the sale. A ticket that collects an order
// is not among them, so the second alternative lets its own header in. Lines come grouped by
// document and, within each, by line number.
db::Query linesOfSale(Context& context, const DocumentKey& sale) {
    const db::Condition isTheSale = KVENTA.kventip == sale.type && KVENTA.kvennro == sale.number;
    // The ticket made for a collection order names that order in place of itself.
    const db::Condition collectsAnOrder = isTheSale && schema::ofKind(KVENTA.kvenafctip, DocumentKind::CollectionOrder);
    // The left joins keep a line whose product or currency is missing from its table; an inner
    // join would hide it from the sale.
    return context.db.from(KVENTA)
        .join(KVENTA1, lineOfHeader())
        .leftJoin(PRODUC, PRODUC.Cod_prod == KVENTA1.Cod_prod)
        .leftJoin(MONEDA, MONEDA.Cod_moneda == KVENTA1.klinmoneda)
        .where(rowsOwnedBy(sale) || collectsAnOrder)
        .where(isTheSale || !ticketRows()) // another ticket would be a return against it
        .where(KVENTA1.kvenflag != LineKind::Voided && KVENTA1.kvenflag != LineKind::Omitted)
        .orderBy(db::descending(KVENTA.kventip), KVENTA.kvennro, KVENTA1.kvennrolin);
}

// Reckoned from the line's own figures through lineValueOf(), as lineAmount() does for the
// reports, so that both show the same amount.
QString lineTotal(const db::Row& line) {
    return line[MONEDA.Simbolo_mo] + ' ' + plainAmount(prices::lineValueOf(line).amount());
}

ui::Item documentFact(const DocumentKey& sale) {
    return ui::value("Comprobante", documentName(sale));
}

// Takes the panel and the list by reference and returns when the panel closes, so both must live
// in the caller until then.
void view(ui::Panel& panel, const ui::Row& facts, ui::ListModel& list) {
    panel.content(ui::Column{facts, list});
    panel.key(ui::F10, "Diálogo anterior", [&] { panel.close(); });
    panel.run();
}

} // namespace

// A key without a number leaves the list without a source, and so without lines.
void showTicketLines(Context& context, const DocumentKey& sale) {
    ui::List<db::Row> list;
    // Every document that belongs to no other names the blank key.
    if (sale.isNumbered())
        list.source([&](int limit) { return linesOfSale(context, sale).limit(limit).all(); });
    list.column(" Producto ", KVENTA1.Cod_prod);
    list.column(" Descripción ", PRODUC.Des_prod).width(40).upperCase();
    list.column(" Cantidad ", KVENTA1.kvencantid).grouped(false);
    list.column(" % Recargo ", KVENTA1.kvenreclin);
    list.column(" % Descuento ", KVENTA1.kvendtolin);
    list.column(" Total de línea ", lineTotal).alignRight();

    ui::Panel panel(context, "Ver venta");
    panel.setHeading("Líneas de la venta");
    view(panel, {documentFact(sale), ui::gap()}, list);
}

void showTicketPayments(Context& context, const DocumentKey& sale) {
    const MoneyText money(context);
    ui::List<db::Row> list;
    // The join brings the header's time stamp into each row, for the confirmation time below.
    // Being an inner join, it gives no papers when the header is missing.
    list.source([&](int limit) {
        return context.db.from(KPAGO)
            .key(sale.type, sale.number)
            .join(KVENTA, KVENTA.kventip == KPAGO.kventip && KVENTA.kvennro == KPAGO.kvennro)
            .where(KPAGO.OpFiTipo != paper::collectionOrder)
            .orderByKey()
            .limit(limit)
            .all();
    });
    list.column(" Papel de Pago ", KPAGO.OpFiTipo).upperCase();
    list.column(" Nro. ", KPAGO.kOpFiNro).width(14);
    list.column(" Emisor ", KPAGO.kOpFiEmitN);
    list.column(" Moneda ", KPAGO.kCod_moned);
    list.column(" SimbMone ", [&](const db::Row& row) { return money.symbol(row[KPAGO.kCod_moned]); }).alignRight();
    list.column(" Importe ", KPAGO.kOpFiImpor).width(12).grouped(false);
    list.column(" Vence ", KPAGO.kOpFiVencF).fullYear();
    // Passed on as a function, because the list has no rows to read yet at this point. Any row
    // would do, as all carry the same header; without rows the text is empty.
    const auto confirmed = [&] {
        return list.empty() ? QString() : list.at(0)[KVENTA.kvenTimeSt].toString("dd/MM/yy HH:mm");
    };

    ui::Panel panel(context, "Muestra pago");
    panel.setHeading("Papeles de pago de la venta");
    view(panel, {documentFact(sale), ui::value("confirmado", confirmed), ui::gap()}, list);
}

} // namespace pos
