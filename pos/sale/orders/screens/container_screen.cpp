#include "pos/sale/orders/screens/container_screen.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/orders/container_return.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/customers.hpp"
#include "shop/prices/currency.hpp"
#include "shop/prices/line_value.hpp"

namespace pos {

int recordContainerReturns(Till& till, int customer) {
    const int account = customer != 0 ? customer : quickSaleAccounts + till.user;
    const QString symbol = prices::currencySymbol(till, nationalCurrency);
    const auto price = [&](const Container& container) -> QString {
        return symbol + ' ' + plainAmount(prices::chargedWithVat(container.net, container.vatRate));
    };

    ui::NumberField quantity("Cantidad", 5, 4);
    ui::List<Container> list;
    list.source([&] { return returnableContainers(till); });
    list.column(" Código ", &Container::product).width(15);
    list.column(" Descripción ", &Container::description).width(40).upperCase();
    list.column(" Precio ", price).width(12).alignRight();
    const auto keepQuantity = [&](Container& container) {
        container.quantity = quantity.value();
        return true;
    };
    list.editable(" Cantidad ", &Container::quantity, quantity, keepQuantity).decimals(4).grouped(false).width(12);
    list.toneBy([](const Container& container) { return container.quantity > 0 ? ui::Tone::Good : ui::Tone::Normal; });
    list.onChoose([&](const Container&) { list.moveTo(list.currentRow() + 1); });

    ui::Panel panel(till, "Devolución de envases");
    panel.content(list);
    panel.key(ui::F3, "Anular devolución", [&] { list.reload(); });
    panel.key(ui::F10, "Confirmar devolución", [&] {
        if (recordContainerReturn(till, account, list.records()))
            list.reload();
    });
    panel.hint(ui::Esc, "Terminar");
    panel.run();
    return account;
}

} // namespace pos
