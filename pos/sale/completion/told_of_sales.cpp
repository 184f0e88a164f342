/*
 * Builds the Spanish sentences that tell the cashier what became of remembered sales, and decides
 * when each is shown. whatBecameOf() turns a fate into one sale's text, and headingOf() says why
 * the sale was left over. StartTelling puts the two together: a pending or gone sale gets a box at
 * once, while the other fates wait in `groups_` under their heading. The gathered texts are shown
 * only by finish(), which error() also calls, so finish() must close a run of tell() calls.
 */
#include "pos/sale/completion/told_of_sales.hpp"

#include "ground/db/database.hpp"
#include "pos/till/till.hpp"
#include "schema/payments.hpp"

#include <algorithm>

namespace pos {

QString saleName(const DocumentKey& ticket) {
    return QString("La venta %1 %2").arg(ticket.type).arg(ticket.number);
}

// `printed` is used for a kept sale only; when it is empty the sentence ends without a trailing
// space. Only a pending sale costs a query.
QString whatBecameOf(Context& context, const DocumentKey& ticket, Fate fate, const QString& printed) {
    const QString sale = saleName(ticket);
    switch (fate) {
    case Fate::Kept:
        return sale + " quedó confirmada y cobrada: no la cobre otra vez." +
               (printed.isEmpty() ? QString() : ' ' + printed);
    case Fate::PaidLater: return sale + " no quedó confirmada entonces, pero se cobró después: no la cobre otra vez.";
    case Fate::Unknown:
        return sale + " está cobrada: no la cobre otra vez. Lo que el programa anotó de ella quedó cortado, y no se "
                      "sabe si sus comprobantes se imprimieron: se imprimen copias de los que se firmaron.";
    case Fate::Unproved:
        return sale + " está cobrada: no la cobre otra vez. Nada de lo que el programa anotó de ella prueba que sus "
                      "comprobantes no se imprimieron: se imprimen copias.";
    case Fate::Pending: {
        // A payment row stored under the ticket's key decides whether the cashier is sent to
        // finish charging the sale or to charge it from the start.
        const bool paidInPart = context.db.from(KPAGO).key(ticket.type, ticket.number).exists();
        return sale + (paidInPart
                           ? " no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7 y "
                             "termine de cobrarla."
                           : " no quedó confirmada: queda pendiente, sin ningún pago guardado. Levántela con "
                             "F7 y cóbrela.");
    }
    case Fate::Gone:
        return sale + " no quedó confirmada, y ya no está pendiente: si el cliente no la pagó, pase sus artículos de "
                      "nuevo.";
    }
    return {};
}

// The order of the tests matters: a confirmation that went unanswered and whose printer failed as
// well is headed by the lost connection.
QString headingOf(const RememberedConfirmation& remembered, int count) {
    if (remembered.wentUnanswered())
        return count == 1 ? QString("El programa terminó sin saber si una venta quedó confirmada, porque se había "
                                    "perdido la conexión con la base de datos.")
                          : QString("El programa terminó sin saber si %1 ventas quedaron confirmadas, porque se había "
                                    "perdido la conexión con la base de datos.")
                                .arg(count);
    if (remembered.printerFailed)
        return count == 1 ? QString("La impresora no pudo imprimir los comprobantes de una venta.")
                          : QString("La impresora no pudo imprimir los comprobantes de %1 ventas.").arg(count);
    return count == 1 ? QString("El programa se cerró sin terminar una venta.")
                      : QString("El programa se cerró sin terminar %1 ventas.").arg(count);
}

// Each sentence starts with a space, to follow what was said of the vouchers, and the result is
// empty when there are no papers. Two acknowledgments of which one is a copy, after vouchers, give
// count 2 and copies 1: " Se imprime también su conforme: como copia el que pudo haberse impreso."
QString papersPrintedAgain(const std::vector<PaperToPrint>& papers,
                           const std::function<report::PrintedAs(const PaperToPrint&)>& printedAs, bool afterVouchers) {
    QString said;
    for (const PaperToPrint::Kind kind : {PaperToPrint::Kind::Acknowledgment, PaperToPrint::Kind::CollectionReceipts}) {
        const auto ofKind = [kind](const PaperToPrint& paper) { return paper.kind == kind; };
        const auto count = std::ranges::count_if(papers, ofKind);
        if (count == 0)
            continue;
        const auto copies = std::ranges::count_if(papers, [&](const PaperToPrint& paper) {
            return ofKind(paper) && printedAs(paper) == report::PrintedAs::Copy;
        });
        const bool receipts = kind == PaperToPrint::Kind::CollectionReceipts;
        // The second kind says "también" even when no vouchers came before, as `said` then holds
        // the first.
        const QString also = said.isEmpty() && !afterVouchers ? QString() : QString(" también");
        said += receipts ? " Se imprimen" + also + " sus recibos" : " Se imprime" + also + " su conforme";
        if (copies == 0)
            said += '.';
        else if (copies == count)
            said +=
                receipts ? ", como copias, pues pudieron haberse impreso." : ", como copia, pues pudo haberse impreso.";
        else
            said += receipts ? ": como copias los que pudieron haberse impreso."
                             : ": como copia el que pudo haberse impreso.";
    }
    return said;
}

void StartTelling::tell(const RememberedConfirmation& remembered, Fate fate, const QString& printed) {
    const QString text = whatBecameOf(till_, remembered.ticket, fate, printed);
    if (fate != Fate::Kept && fate != Fate::PaidLater && fate != Fate::Unknown && fate != Fate::Unproved)
        return error(headingOf(remembered, 1) + "\n\n" + text);
    const QString heading = headingOf(remembered, 1);
    // The heading for one sale serves as the key, since the group's final count is not known yet.
    // Three sales with a failed printer meet under "una venta", and finish() words it anew from
    // `first` as "3 ventas".
    auto group = std::ranges::find(groups_, heading, &Group::heading);
    if (group == groups_.end())
        group = groups_.insert(groups_.end(), Group{heading, remembered, {}});
    group->texts << text;
}

void StartTelling::error(const QString& text) {
    // What was gathered goes first, so that the cashier reads of the sales in the order they were
    // told.
    finish();
    till_.person.error(text);
}

void StartTelling::finish() {
    QStringList paragraphs;
    for (const Group& group : groups_)
        paragraphs << headingOf(group.first, static_cast<int>(group.texts.size())) << group.texts;
    // Emptied here so that a later finish() does not repeat these texts; with nothing gathered, no
    // box appears.
    groups_.clear();
    if (!paragraphs.isEmpty())
        till_.person.tell(paragraphs.join("\n\n"));
}

} // namespace pos
