/*
 * Shows a ticket's recorded payments for correction or deletion. The list asks Payment to make
 * each change and then reloads, and the reload rereads the rows and closes the panel once nothing
 * is missing. beginReview and endReview enclose the whole visit, whether or not the list opens.
 */
#include "pos/sale/payment/screens/payment_list.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/payment/payment.hpp"
#include "pos/sale/payment/screens/money_text.hpp"
#include "pos/sale/payment/screens/paper_dialog.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"

namespace pos {
namespace {

// Compares the exact figures, not the rounded missing(), so a remainder too small to be asked for
// still opens the list.
bool isCovered(const Payment& payment) {
    return payment.missingInBoth() == Equivalents{};
}

void listPayments(Till& till, Payment& payment) {
    const MoneyText money(till);
    ui::Panel panel(till, "Ver todo el pago");

    ui::List<PaymentRow> list;
    list.column("Papel de Pago", &PaymentRow::type).width(7).upperCase();
    list.column("Nro.", &PaymentRow::number).width(14);
    list.column("Emisor", &PaymentRow::issuer).width(6);
    list.column("Mon", &PaymentRow::currency).width(2);
    list.column("Simb", [&](const PaymentRow& row) { return money.symbol(row.currency); }).width(5);
    list.column("Importe", &PaymentRow::amount).width(12).grouped(false);
    list.column("Vence", &PaymentRow::dueDate).width(10).fullYear();
    list.source([&] {
        payment.readRows();
        if (isCovered(payment))
            panel.close();
        PaymentRows rows = payment.rows();
        // Collection orders are hidden from editing, but they still count towards what is paid.
        std::erase_if(rows, [](const PaymentRow& row) { return !row.collected.isZero(); });
        return rows;
    });
    list.onChoose([&](const PaymentRow& row) {
        // The limit is what would be missing without this row: with 500 due and 200 paid by
        // others, a row of 100 may grow to 300 before the dialog asks.
        if (const auto edited = askPaper(till, payment.ticket(), payment.missingWithout(row), row, PaperEntry::Change))
            payment.replace(row, *edited);
        list.reload();
    });

    const AmountsDue& due = payment.bill().parts;
    const auto part = [&](Decimal amount, int currency) {
        return ui::figure(money.symbol(currency), plainAmount(amount));
    };
    panel.content(ui::Column{
        ui::Group("Pagar en caja :", {part(due.national, nationalCurrency), part(due.dollars, dollarCurrency)})
            .width(340),
        ui::label("Papeles de pago :"),
        list,
    });
    panel.hint(ui::Enter, "Modificar").when([&] { return !list.empty(); });
    panel
        .key(ui::F8, "Eliminar pago",
             [&] {
                 // There is a current row to point to because the key works only while the list is
                 // not empty.
                 payment.remove(*list.current());
                 list.reload();
             })
        .when([&] { return !list.empty(); });
    panel.hint(ui::Esc, "Volver");
    panel.run();
}

} // namespace

void editPayments(Till& till, Payment& payment) {
    payment.beginReview();
    if (!isCovered(payment))
        listPayments(till, payment);
    // Runs for a covered ticket too, which is how the review moves it on to its change or to Paid.
    payment.endReview();
}

} // namespace pos
