/*
 * Shows the window where a sale's products are entered and turns its keys into calls on a
 * ProductEntry, which holds the current line, the subtotal and the outcome. A code goes from its
 * field to the entry, which stores the previous line and reports it back through a callback that
 * puts it on top of the list. Commands that may end the entry then ask whether it is over and
 * close the panel. Once the panel has closed, the entry is finished and its result becomes that of
 * the console.
 */
#include "pos/sale/console/screens/console.hpp"

#include "ground/core/text.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/catalogue/photos.hpp"
#include "pos/sale/catalogue/screens/product_browser.hpp"
#include "pos/sale/console/product_entry.hpp"
#include "pos/sale/lines/screens/change_dialogs.hpp"
#include "pos/sale/lines/screens/line_work_screen.hpp"
#include "pos/sale/orders/screens/container_screen.hpp"
#include "pos/sale/orders/screens/order_picker.hpp"
#include "pos/sale/orders/waiting_orders.hpp"
#include "pos/sale/pricing/screens/price_dialog.hpp"
#include "pos/till/till.hpp"
#include "shop/prices/currency.hpp"

#include <algorithm>

namespace pos {
namespace {

using namespace ui::keys;

/// Asks for the reference of a bill whose barcode carries none. Blank when the dialog is left.
QString askBillReference(Till& till) {
    ui::TextField reference("Indique referencia de cobro de la factura", KVENTA1.klinRef);

    ui::Dialog dialog(till, "Referencia de cobro");
    dialog.setHeading("Cobranza de facturas");
    dialog.content(ui::Item(reference).large());
    dialog.hintConfirmAndCancel();
    // A blank reference does not confirm, so that a blank result can only mean that the dialog was
    // left.
    dialog.onConfirm([&] { return !reference.value().isEmpty(); });
    return dialog.run() ? reference.value() : QString();
}

QString modeName(TillMode mode) {
    switch (mode) {
    case TillMode::Cashier: return "Cajero";
    case TillMode::MedicalService:
    case TillMode::MedicalServiceAlias: return "Servicio Médico";
    case TillMode::FoodCourt: return "Plaza de Comidas";
    default: return "Vendedor";
    }
}

QString statusText(TillMode mode, const Buyer& buyer) {
    // The one call to arg() fills its places in a single pass, so a "%1" within the customer's
    // text is shown as it stands. Line breaks and runs of spaces in that text become single
    // spaces.
    return QString("Modo: %1      Cliente: %2 %3      Política: %4      Lista: %5")
        .arg(modeName(mode), QString::number(buyer.customer), buyer.info.simplified(), QString::number(buyer.policy),
             QString::number(buyer.priceList));
}

// The callbacks given to the entry, the list and the panel hold `this`, so a Console must stay
// where it was built while they can run. Members are built in the order of their declaration:
// `till_` must precede `entry_` and `photoFolder_`, which read it, and `panel_` comes last so that
// it is destroyed before the field and the list that it shows.
class Console {
public:
    Console(Till& till, Sale& sale)
        : till_(till), sale_(sale),
          entry_(till, sale, {{priceDialog(till), [&till] { return askBillReference(till); }}, changeDialogs(till)}),
          panel_(till, "Pasar los productos 2015") {
        for (const int currency : {nationalCurrency, dollarCurrency})
            currencies_[currency] = {prices::currencySymbol(till, currency), prices::currencyName(till, currency)};
        // What a code opens, such as the price dialog, gets none of what the scanner reads after it.
        panel_.takesScans();
        declareLines();
        declareContent();
        declareCommands();
        declareNavigation();
    }

    StepResult run() {
        const ScannerOn scannerOn(*till_.devices);
        panel_.status(statusText(till_.mode, sale_.buyer));
        panel_.focus(code_);
        panel_.run();
        // However the panel was closed, finish() stores a product still held as the current line.
        // The result is Void after a voided sale or a failed numbering, and Continue otherwise, a
        // full sale included.
        return entry_.finish();
    }

private:
    struct Currency {
        QString symbol;
        QString name;
    };

    void declareLines() {
        // Row 0 must stay the line stored last: prepend() puts it there, and remove(0) takes that
        // same row off again when its storing fails.
        lines_.keepOrder();
        lines_.quietWhenEmpty();
        lines_.column("Producto", &ListedLine::description).width(40).upperCase();
        lines_.column("Cantidad", [](const ListedLine& row) { return row.line.quantity; }).width(5);
        lines_.column("% IVA", [](const ListedLine& row) { return row.line.vatRate.toInt(); });
        lines_.column("Mon", [this](const ListedLine& row) { return currencies_[row.line.currency].symbol; })
            .alignRight();
        lines_.column("Precio", [](const ListedLine& row) { return row.line.value().unitAmount(); }).width(8);
        // A reload must give the same order as the lines prepended one by one, hence the reversal.
        lines_.source([this] {
            std::vector<ListedLine> newestFirst = listedLines(till_, sale_.key);
            std::ranges::reverse(newestFirst);
            return newestFirst;
        });
        // Reading the lines back after each scan would slow down as the sale grows.
        entry_.onStored([this](const ListedLine& stored) { lines_.prepend(stored); });
        // The insert waits until the new row has been painted. With 300 stored and a line of 50,
        // the stored amount is 350 at once; should the insert fail, the entry goes back to 300 and
        // the second callback removes the row.
        entry_.commitLater([&desk = ui::Desk::of(till_)](std::function<void()> commit) { desk.afterPainting(commit); },
                           [this] { lines_.remove(0); });
    }

    void declareContent() {
        const auto singleCurrency = [this] { return currencies_[entry_.singleCurrency()].name; };
        const auto subtotal = [this] { return money(entry_.subtotal(), entry_.subtotalCurrency()); };

        const ui::Column side{ui::picture([this] { return photo(); }).stretch(),
                              ui::badge(singleCurrency).when([this] { return entry_.singleCurrency() != 0; })};
        panel_.setHeading("");
        panel_.content(ui::Column{
            currentProductCard(),
            ui::Row{lines_, ui::Item(side).width(220)},
            ui::Row{ui::Group{ui::Item(code_).large()}, ui::total("Sub Total", subtotal).width(440)},
        });
    }

    // Exactly one of three faces shows: the current product, the code being sought, or the
    // invitation to pass the next one. A scan made over a current product goes through the first
    // two, since the entry gives up its current line to store it before it seeks the new code.
    ui::Item currentProductCard() {
        // An empty Candidate stands in when there is no current line, so that the text can be
        // worked out even then.
        const auto description = [this] { return entry_.current().value_or(Candidate()).description.toUpper(); };
        const auto figures = [this] {
            const SaleLine line = entry_.current().value_or(Candidate()).line;
            return QString(text::trimmedNumber(line.quantity, 4, tillNumbers) + "  x  " +
                           money(line.value().unitAmount(), line.currency));
        };
        const auto taken = [this] { return "Código " + entry_.codeBeingTaken(); };
        const auto isTaking = [this] { return !hasCurrent() && !entry_.codeBeingTaken().isEmpty(); };
        ui::Column charged{ui::headline(description), ui::heading(figures).large()};
        ui::Column taking{ui::headline(taken).centred(), ui::heading("Buscando el producto…").centred()};
        ui::Column waiting{ui::gap(), ui::headline("Siguiente Producto").centred(), ui::gap()};
        return ui::Group{charged.when([this] { return hasCurrent(); }), taking.when(isTaking),
                         waiting.when([this] { return !hasCurrent() && entry_.codeBeingTaken().isEmpty(); })}
            .height(140);
    }

    void declareCommands() {
        if (till_.mode == TillMode::Cashier)
            command(F2, "Levantar Orden", [this] { pickUpOrder(); });
        else
            command(F2, "Devolución de Envases", [this] { returnContainers(); });
        command(F3, "Anular venta", [this] { entry_.voidSale(); });
        command(F4, "Cambiar precio", [this] { entry_.changePrice(); }).when([this] { return hasCurrent(); });
        command(F5, "Cambiar cantidad", [this] { entry_.changeQuantity(); }).when([this] { return hasCurrent(); });
        command(F6, "Modificar Líneas", [this] { editLines(); });
        command(F8, "Por código interno", [this] { enterProduct(); });
        // mayGoOn() is also true when the sale has no number yet or when storing the last line has
        // just ended the entry, and the panel closes then too. It is false when the totals do not
        // fit, and the cashier stays.
        panel_.key(F10, "Continuar", [this] {
            if (entry_.mayGoOn())
                panel_.close();
            else
                closeWhenOver();
        });
        // Setting the single currency cannot end the entry, so F11 and F12 need no check for
        // closing.
        panel_.key(F11, "Todo en pesos", [this] { entry_.toggleSingleCurrency(nationalCurrency); });
        panel_.key(F12, "Todo en dólares", [this] { entry_.toggleSingleCurrency(dollarCurrency); });
        panel_.key(Enter, "Ingresar código", [this] { enterCode(); });
        panel_.key(Tab, [this] { enterCode(); });
        lines_.onChoose([this](const ListedLine&) { enterCode(); });
    }

    /// The cursor never leaves the code field, so that a scan made while looking through the lines is not lost.
    void declareNavigation() {
        lines_.onFocus([this] { panel_.focus(code_); });
        const ui::Action up = [this] { lines_.moveTo(lines_.currentRow() - 1); };
        panel_.key(F7, "Subir por las líneas", up);
        for (const ui::Key key : {Up, ctrl(PageUp)})
            panel_.key(key, up);
        for (const ui::Key key : {Down, ctrl(PageDown)})
            panel_.key(key, [this] { lines_.moveTo(lines_.currentRow() + 1); });
        panel_.key(ctrl(Home), [this] { lines_.moveTo(0); });
        panel_.key(ctrl(End), [this] { lines_.moveToLast(); });
    }

    // Registers a key whose action may end the entry, by a void, a full sale or a failed
    // numbering, and checks for that after the action. The action is captured by value because the
    // caller's temporary is gone by the time the key is pressed.
    ui::Command& command(ui::Key key, const char* caption, const ui::Action& action) {
        return panel_.key(key, caption, [this, action] {
            action();
            closeWhenOver();
        });
    }

    // The field is cleared only after the entry has taken the code: should the entry throw, as
    // when a wait is abandoned, the code is still there. A blank code just stores the current
    // line.
    void enterCode() {
        entry_.enterCode(code_.value());
        code_.clear();
        closeWhenOver();
    }

    void enterProduct() {
        if (const std::optional<qint64> product = askInternalCode(till_, sale_.buyer.priceList))
            entry_.enterProduct(*product);
        code_.clear();
    }

    void pickUpOrder() {
        // Shared by the two callbacks below. The entry runs the second only after the first has
        // given a currency, which it does only with an order chosen, so `order->key` is there to
        // read.
        std::optional<SaleHeader> order;
        entry_.pickUpOrder(
            [&] {
                order = chooseWaitingOrder(till_, sale_.buyer.customer);
                return order ? std::optional(orderCurrency(till_, *order)) : std::nullopt;
            },
            [&] { return takeOrderIntoSale(till_, order->key, sale_, priceDialog(till_)); });
        code_.clear();
        // The order's lines were added without passing through onStored(), so the list has to be
        // read again.
        lines_.reload();
    }

    void returnContainers() { sale_.buyer.customer = recordContainerReturns(till_, sale_.buyer.customer); }

    void editLines() {
        // The key is read when the callback runs, after the entry has stored the current line,
        // which may have drawn the sale's number. With no number the callback is not run.
        entry_.editLines([this] { workOnLines(till_, sale_.key, entry_.subtotalCurrency()); });
        lines_.reload();
    }

    void closeWhenOver() {
        if (entry_.isOver())
            panel_.close();
    }

    bool hasCurrent() const { return entry_.current().has_value(); }

    // Currency 0, before the first product, finds no symbol: operator[] adds an empty entry for
    // it, and the amount stands alone. That insertion is why this method is not const.
    QString money(Decimal amount, int currency) { return currencies_[currency].symbol + ' ' + panel_.amount(amount); }

    /// That of the product just charged, unless the cashier has moved down the lines.
    QString photo() {
        const auto& current = entry_.current();
        // With a current product, row 0 or no row shows that product, and row 1 shows the stored
        // line of that row. With none, the list's own row decides.
        const ListedLine* shown = current && lines_.currentRow() <= 0 ? &*current : lines_.current();
        const qint64 product = shown ? shown->line.product : 0;
        // The folder is searched only when the product changes, not each time the picture is asked
        // for. Both start at 0, so an empty sale gets the blank path without a search.
        if (std::exchange(photoProduct_, product) == product)
            return photoPath_;
        photoPath_ = photoIn(photoFolder_, product);
        return photoPath_;
    }

    Till& till_;
    Sale& sale_;
    ProductEntry entry_;
    std::map<int, Currency> currencies_;
    /// Found when the sale opens, not at every scan nor at its first, which the cashier waits for: it is set outside
    /// any sale, and finding it takes two reads and, where it is spelt in another case, a look through its parent
    /// folders.
    QString photoFolder_ = productPhotoFolder(till_);
    qint64 photoProduct_ = 0;
    QString photoPath_;
    ui::TextField code_{"Código de Barras", 50, ui::Letters::Capitals};
    ui::List<ListedLine> lines_;
    ui::Panel panel_;
};

} // namespace

StepResult runProductConsole(Till& till, Sale& sale) {
    return Console(till, sale).run();
}

} // namespace pos
