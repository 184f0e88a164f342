/*
 * Works the payment screen through a scripted operator, reading amounts off it and typing them
 * back, while a tally by paper and currency grows beside it. A Paying is built with the screen up,
 * is handed tenders one at a time through take(), and then finish() deals with the change.
 * takings() is complete only after finish(), which subtracts that change.
 */
#include "tools/day/cashier/paying.hpp"

#include "schema/payments.hpp"

namespace day {
namespace {

/// From "U$S 1.234,50".
Decimal amountIn(const QString& shown) {
    // The point marks thousands on the screen and the comma decimals, so the points go before the
    // comma becomes one: "1.234,50" turns into "1234.50".
    return Decimal::parse(shown.section(' ', 1, 1).remove('.').replace(',', '.')).value();
}

int currencyIn(const QString& shown) {
    return shown.startsWith("U$S") ? dollarCurrency : nationalCurrency;
}

QString typed(Decimal amount) {
    return amount.format(2).replace('.', ',');
}

// Banknotes always exceed what is missing, so change is due even on a round sum: 1200 gives 1500
// in national currency, and 1000 gives 1500 too. A Part of less than 3 truncates to 0, and take()
// then hands nothing over.
Decimal sized(const Tender& tender, Decimal missing) {
    const int banknote = tender.currency == dollarCurrency ? 20 : 500;
    switch (tender.size) {
    case Tender::Size::Part: return (missing / 3).truncated(0);
    case Tender::Size::Banknotes: return ((missing / banknote).truncated(0) + 1) * banknote;
    case Tender::Size::Exact: break;
    }
    return missing;
}

} // namespace

// Money already paid on arrival leaves the tally incomplete, unless the screen shows change due;
// takings() then stays empty.
Paying::Paying(ScriptedOperator& person)
    : person_(person.sees(paymentScreen)), sawItAll_(shows("Devolver") || amountIn(person.field("Pagado")).isZero()) {
    readsTheSale();
}

void Paying::readsTheSale() {
    // Work that runs meanwhile, such as a paper of the sale before that prints late, lays its word over the sale's name
    // while it lasts: he reads the name at each step, once the status line shows it.
    if (const QString status = person_.status(); ticket_.isEmpty() && status.startsWith("Venta "))
        ticket_ = status.section(' ', 1);
    else if (ticket_.isEmpty() && shown_.isEmpty())
        shown_ = status;
}

bool Paying::isOpen() const {
    return person_.isAt(paymentScreen);
}

bool Paying::shows(const QString& text) const {
    return !person_.sight().texts.filter(text).isEmpty();
}

bool Paying::isOwed() const {
    return isOpen() && !shows("Devolver") && !shows("La venta ya está paga");
}

void Paying::take(const Tender& tender) {
    readsTheSale();
    if (isOwed() && currencyIn(person_.field("Total a pagar")) != tender.currency)
        person_.press(F2);
    if (!isOwed())
        return;
    // Read only after F2, so that the sum is in the tender's own currency.
    const Decimal amount = sized(tender, amountIn(person_.field("Falta")));
    if (amount > 0 && tender.paper == paper::cash)
        takeCash(amount, tender.currency);
    else if (amount > 0)
        takePaper(tender, amount);
}

void Paying::takeCash(Decimal amount, int currency) {
    person_.enters(typed(amount));
    if (const QString question = "¿Cuánto efectivo recibió en total?"; person_.isAt(question))
        person_.sees(question).picks("contando").acknowledges("un sólo pago efectivo");
    drawer_[{paper::cash, currency}] += amount;
    readsTheSale();
}

// Tender numbers repeat between customers and within a visit, so what was paid so far is appended:
// 12 after "U$S 1.234,50" becomes "12-1.234,50".
void Paying::takePaper(const Tender& tender, Decimal amount) {
    // No customer pays twice with one paper.
    const QString number = QString::number(tender.number) + '-' + person_.field("Pagado").section(' ', 1).left(8);
    person_.press(tender.paper == paper::card ? F8 : F9).sees("Pide datos de papel");
    person_.enters(number).press({Enter, Enter}).enters(typed(amount));
    if (tender.paper == paper::card)
        person_.press(Enter);
    drawer_[{tender.paper, tender.currency}] += amount;
    readsTheSale();
}

void Paying::finish() {
    readsTheSale();
    if (isOpen() && shows("Devolver")) {
        const QString change = person_.field("Devolver");
        // Change leaves as cash whatever paper paid: 1500 taken for 1200 leaves 1200, and a sale
        // that only gives money back ends below zero.
        drawer_[{paper::cash, currencyIn(change)}] -= amountIn(change);
        while (isOpen())
            person_.press(Enter);
    } else if (isOpen()) {
        person_.reads("La venta ya está paga").press(Esc);
    }
}

QStringList Paying::takings() const {
    QStringList lines;
    // Commas separate the four fields, so a status line standing in for the sale's name loses its
    // own.
    for (const auto& [kind, amount] : drawer_)
        lines << QStringList{ticket_.isEmpty() ? QString(shown_).remove(',') : ticket_, kind.first,
                             QString::number(kind.second), amount.format(2)}
                     .join(',');
    return sawItAll_ ? lines : QStringList();
}

} // namespace day
