#include "tools/day/cashier/cashier.hpp"

#include "pos/main/tillor.hpp"
#include "schema/payments.hpp"
#include "tools/day/cashier/paying.hpp"
#include "tools/day/premises/premises.hpp"

#include <QRegularExpression>

namespace day {
namespace {

using namespace std::chrono_literals;
using pos::Permission;

const QString login = "Abrir sesión de Caja";
const QString waiting = "Espera por nuevo cliente";
const QString console = "Pasar los productos 2015";
const QString pendingList = "Levanta tickets pendientes";
const std::vector<Tender> inCash{{.paper = paper::cash, .size = Tender::Size::Banknotes}};

} // namespace

Cashier::Cashier(Counter& counter, int till, bool onAQueue, std::function<void()> settlingPending)
    : counter_(counter), person_(counter.person), till_(till), settlingPending_(std::move(settlingPending)) {
    // A voucher that the till could not note as handed to the printer, on a full disk, is held back for the next
    // start, and told in the till's own turn: over the thanks of its sale, or over a later customer's screens when the
    // printer's queue is long.
    person_.alwaysAcknowledges("en la carpeta en que el programa anota lo que hace. La venta quedó cobrada");
    // The same of a close report, told over the login that follows the close.
    person_.alwaysAcknowledges("en la carpeta en que el programa anota lo que hace. La sesión quedó cerrada");
    // The same of any other paper, such as a sale's coupons, told wherever the till is when its printer gets to it.
    person_.alwaysAcknowledges(
        "en la carpeta en que el programa anota lo que hace: se imprimirá cuando el programa se inicie de nuevo");
    // What a print queue tells at once, in the till's turn: a printer that is stopped or holds its jobs, a server that
    // does not answer, a paper that did not go out, one or more, and one that the printer can no longer tell of, whose
    // copy comes out then. He reads it, and sells on.
    if (onAQueue) {
        for (const char* told :
             {"espera en la cola", "esperan en la cola", "espera en su cola", "todavía no salió", "todavía no salieron",
              "No se pudo imprimir", "no se sabe si", "No se sabe si salió", "No se sabe si salieron", "no responde"})
            person_.alwaysAcknowledges(told);
    }
}

void Cashier::open() {
    person_.starts([this] { pos::runTill(counter_.till); });
    logIn(cashierOf(till_), F5);
    settlePending(inCash);
}

void Cashier::serve(const Visit& visit) {
    if (visit.fromVendor)
        leaveOrder(visit);
    visit.account == 0 ? counter_.startQuickSale() : counter_.startSaleTo(visit.account);
    visit.fromVendor ? pickUpOrder() : ringUp(visit.items);
    person_.looksAgain(); // the till paints the console, and tells what its printer has told it

    if (visit.mishap == Mishap::LineVoided && !visit.fromVendor)
        voidFirstLine();
    if (visit.mishap == Mishap::VoidedWhileScanning) {
        voidSale();
    } else {
        person_.press(F10);
        agreeTerms(visit);
        identifyLargeBuyer();
        if (person_.isAt(paymentScreen))
            charge(visit);
        else // a sale on credit is confirmed at its terms, with nothing to pay at the till
            meetLostConfirmation(visit.tenders);
    }
    seeCustomerOff();
    if (visit.paysCollectionOrder)
        collectOrder(visit.tenders);
    if (visit.withdrawalAfter) {
        settlePending(visit.tenders);
        withdraw();
    }
}

void Cashier::close() {
    settlePending(inCash);
    person_.press(F12);
    authorise(Permission::CloseTill).sees("Declaración del cierre de caja").press(F10);
    person_.sees(login).press(Esc).isDone();
}

void Cashier::lookIn() {
    person_.starts([this] { pos::runTill(counter_.till); });
    logIn(cashierOf(till_), F5, {}); // before the drawer is filled
    person_.press(Esc).sees(login).press(Esc).isDone();
}

void Cashier::logIn(const QString& name, ui::Key mode, const QString& cash) {
    person_.sees(login);
    if (person_.focus() != "Nombre de Usuario")
        person_.press(Up);
    person_.enters(name).types(password).press(mode);
    if (const QString takeOver = "Hay un usuario registrado en este puesto"; person_.isAt(takeOver))
        person_.answers(takeOver, Answer::Ok);
    // What the till left when it stopped: the sales that it was paying, the one whose lines it was entering, a
    // withdrawal, a close, and whatever else it had not printed or its printer had failed on.
    const QStringList toldOfWhatWasLeft{"El programa se cerró sin terminar",
                                        "El programa terminó sin saber si",
                                        "quedó sin terminar y se anuló",
                                        "El programa se cerró mientras registraba un retiro",
                                        "El programa se cerró mientras cerraba una sesión",
                                        "El programa se cerró antes de imprimir",
                                        "La impresora no pudo imprimir"};
    for (bool told = true; told;) {
        told = false;
        for (const QString& notice : toldOfWhatWasLeft) {
            if (!told && person_.isAt(notice)) {
                noteVoidedSale();
                person_.acknowledges(notice);
                told = true;
            }
        }
    }
    if (const QString askFloat = "Creación de sesión de caja"; person_.isAt(askFloat))
        cash.isEmpty() ? person_.sees(askFloat).press(Esc) : person_.sees(askFloat).enters(cash);
    person_.sees(waiting);
}

/// The day checks that a login voids only a sale that its own till had started.
void Cashier::noteVoidedSale() {
    static const QRegularExpression voided("La venta (\\S+ \\d+) quedó sin terminar y se anuló");
    for (const QString& text : person_.sight().texts) {
        if (const QRegularExpressionMatch match = voided.match(text); match.hasMatch())
            voidedAtLogin_ << match.captured(1);
    }
}

/// The cashier gives the keyboard to a vendor for one customer.
void Cashier::leaveOrder(const Visit& visit) {
    person_.press(F9);
    logIn(vendorOf(till_), F6);
    counter_.startSaleTo(visit.account);
    ringUp(visit.items);
    person_.press(F10);
    agreeTerms({});
    person_.waits(2s);
    logIn(cashierOf(till_), F5);
}

/// Other tills serve the same accounts, and may get to an order first.
void Cashier::pickUpOrder() {
    person_.press(F2).sees("Órdenes del cliente");
    person_.rows().filter("PEDI").isEmpty() ? person_.press(Esc) : person_.picks("PEDI");
    if (person_.isAtBox())
        person_.acknowledges("La orden de cobro ya fue levantada");
    person_.sees(console);
}

void Cashier::ringUp(const std::vector<Item>& items) {
    for (const Item& item : items) {
        person_.scans(item.code);
        if (item.quantity != 1)
            person_.press(F5).sees("Modificar cantidad de producto").enters(QString::number(item.quantity));
        if (item.quantity < 0)
            authorise(Permission::ReturnWithoutInvoice);
    }
}

void Cashier::voidFirstLine() {
    person_.press(F6).sees("Trabajar líneas de la venta").press(F8);
    authorise(Permission::VoidLine).press(F10).sees(console);
}

void Cashier::voidSale() {
    person_.press(F3);
    authorise(Permission::VoidSale);
}

/// A customer who is refused credit leaves the goods.
void Cashier::agreeTerms(const Visit& visit) {
    const QString question = "Financia por la casa";
    if (!person_.isAt(question))
        return;
    person_.answers(question, visit.onCredit ? Answer::Yes : Answer::No);
    if (!visit.onCredit)
        return;
    person_.sees("Plazos");
    if (visit.items.size() % 2 == 0)
        person_.press(F7);
    if (const QString media = "Preferencia de medio de pago"; person_.isAt(media))
        person_.sees(media).press(Enter);
    person_.sees("Plazos").press(F10);
    if (person_.isAt("Permiso de supervisor")) {
        authorise(Permission::NegativeBalance);
    } else if (person_.isAt("saldo negativo") || person_.isAt("crédito Global") || person_.isAt("sin perfil")) {
        person_.seesWhateverIsThere().press(Enter);
        voidSale();
    }
}

void Cashier::identifyLargeBuyer() {
    const QString dialog = "Datos para factura";
    while (person_.isAt(dialog))
        person_.sees(dialog).enters("ANA SUÁREZ").enters("YÍ 1310").enters("12345672");
}

void Cashier::charge(const Visit& visit) {
    const bool interrupted = visit.mishap == Mishap::VoidedWhilePaying || visit.mishap == Mishap::LeftPending;
    Paying paying(person_);
    if (!interrupted || !paying.isOwed())
        return pay(visit.tenders);
    if (visit.tenders.size() > 1)
        paying.take(visit.tenders.front());
    if (visit.mishap == Mishap::VoidedWhilePaying)
        voidSale();
    else
        person_.press(F7).answers("Dejar la Venta Pendiente", Answer::Yes);
}

void Cashier::pay(const std::vector<Tender>& tenders) {
    Paying paying(person_);
    for (const Tender& tender : tenders)
        paying.take(tender);
    paying.finish();
    // A refund picked up again opens asking once more to give back what he already gave: he gives it once. A sale that
    // he could not name is counted each time, and the audit tells of each.
    if (const QStringList counted = paying.takings();
        !counted.isEmpty() && (paying.ticket().isEmpty() || counted_.insert(paying.ticket()).second))
        takings_ += counted;
    meetLostConfirmation(tenders);
}

void Cashier::meetLostConfirmation(const std::vector<Tender>& tenders) {
    // The server dropped the till's connection at the confirmation, and the till found out on a new one what it kept.
    if (const QString kept = "quedó confirmada y cobrada"; person_.isAt(kept)) {
        person_.acknowledges(kept);
    } else if (const QString notKept = "no quedó confirmada"; person_.isAt(notKept)) {
        person_.acknowledges(notKept);
        return settlePending(tenders);
    }
    if (person_.isAtBox()) // no box is expected, and this says which one came
        person_.sees(waiting);
}

void Cashier::settlePending(const std::vector<Tender>& tenders) {
    const QString none = "No hay ventas pendientes";
    if (settlingPending_)
        settlingPending_();
    for (person_.press(F7); !person_.isAt(none);) {
        if (person_.isAt(paymentScreen))
            pay(tenders);
        else if (person_.isAt(pendingList))
            person_.sees(pendingList).press(Enter);
        else
            person_.sees(waiting).press(F7);
    }
    person_.acknowledges(none);
}

void Cashier::collectOrder(const std::vector<Tender>& tenders) {
    const QString orders = "Ordenes de Cobranza Pendientes";
    person_.press(F11).sees(orders);
    if (!person_.rows().filter("OCOB").isEmpty())
        person_.picks("OCOB");
    if (person_.isAt(paymentScreen))
        pay(tenders);
    else if (person_.isAtBox())
        person_.acknowledges("La orden de cobranza ya fue levantada");
    person_.sees(orders).press(F10).sees(waiting);
}

void Cashier::withdraw() {
    person_.press(F8);
    authorise(Permission::CashWithdrawal).sees("Retiro de efectivo").press(Enter).enters("1000").sees(waiting);
}

void Cashier::seeCustomerOff() {
    person_.sees(waiting).waits(2s).reads("Siguiente cliente");
}

ScriptedOperator& Cashier::authorise(Permission permission, Step step) {
    return counter_.authorise(permission, supervisor, password, step);
}

} // namespace day
