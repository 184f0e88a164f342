#include "pos/sale/orders/screens/order_picker.hpp"

#include "ground/core/text.hpp"
#include "ground/ui/kit.hpp"
#include "ground/ui/menus.hpp"
#include "pos/sale/orders/waiting_orders.hpp"
#include "pos/till/till.hpp"

namespace pos {
namespace {

QString orderNumber(const SaleHeader& order) {
    constexpr int width = 7;
    return text::leftAligned(order.key.type, width) + text::zeroPadded(order.key.number, width);
}

} // namespace

std::optional<SaleHeader> chooseWaitingOrder(Till& till, int customer) {
    ui::NumberField number("Levantar Orden", KVENTA.kvennro);
    ui::DateField since("a partir de ", ui::Year::FourDigits);
    since.set(till.clock.today());

    ui::List<SaleHeader> list;
    list.source([&](int limit) { return waitingOrders(till, {customer, number.integer(), since.value()}, limit); });
    list.column(" Número ", orderNumber).width(14);
    list.column(" Referencia ", [&](const SaleHeader& order) { return orderSummary(till, order); }).width(60);
    list.toneBy(
        [&](const SaleHeader& row) { return isTooOldToPickUp(till, row) ? ui::Tone::Muted : ui::Tone::Normal; });
    list.filters({&number, &since});

    ui::Dialog dialog(till, "Rerozidiva Rezovariv 2015");
    list.onChoose([&](const SaleHeader& order) {
        if (isTooOldToPickUp(till, order))
            till.person.warn("La Orden es demasiado vieja para ser levantada");
        else
            dialog.accept();
    });
    dialog.setHeading("Órdenes del cliente");
    dialog.content(ui::Column{ui::Row{number, since, ui::gap()}, ui::Item(list).rows(9)}.width(860));
    dialog.hint(ui::Enter, "Selecciona orden").when([&] { return !list.empty(); });
    dialog.hint(ui::Esc, "Cerrar");
    ui::addStandardMenus(
        dialog, [&] { list.choose(); },
        "Elija la orden con las flechas y confírmela con Enter. Para ver las de días anteriores, cambie la fecha: "
        "Tab lleva a los filtros.");
    dialog.focus(list);
    return dialog.run() ? std::optional(*list.current()) : std::nullopt;
}

} // namespace pos
