/*
 * Runs the cashier's payment screen for a pending sale until it is paid, voided or left pending.
 * Payment holds the amounts and the stage, and PaymentScreen draws them and turns keys into calls
 * on it. After a command that may have moved the payment, follow refills the cash field, and
 * closes the panel once the stage is Paid. Leaving with a debt gives no result, and
 * runPaymentScreen then builds a new Payment from the stored rows.
 */
#include "pos/sale/payment/screens/payment_screen.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/sale/payment/instruments.hpp"
#include "pos/sale/payment/payment.hpp"
#include "pos/sale/payment/screens/money_text.hpp"
#include "pos/sale/payment/screens/paper_dialog.hpp"
#include "pos/sale/payment/screens/payment_list.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"

#include <array>

namespace pos {
namespace {

using Stage = Payment::Stage;

const QString title = QStringLiteral("Pago en caja");
// A key's place in this array is the place of its instrument in papers_, so the order here decides
// which key pays with what.
constexpr std::array paperKeys{ui::F8, ui::F9, ui::F10, ui::F11};

/// Asks how much of the cash handed over in a larger delivery is recorded as paid.
std::optional<Decimal> askRecordedDelivery(Till& till, Decimal tendered) {
    ui::NumberField amount("¿Cuánto desea entregar de lo ingresado?", 9, 2);
    amount.set(tendered);

    ui::Dialog dialog(till, "Pregunta por entrega mayor");
    dialog.setHeading("Aceptar entrega mayor");
    dialog.content(ui::Item(amount).large());
    dialog.hint(ui::Enter, "Confirmar");
    dialog.hint(ui::Esc, "Cancelar");
    dialog.onConfirm([&] {
        // The part recorded can be the whole sum but not more: of 1000 handed over, 1000 is
        // accepted while 0 and 1000.01 are refused.
        if (amount.value() > 0 && amount.value() <= tendered)
            return true;
        till.person.tell("No puede ingresar un monto igual a cero o mayor de lo dicho antes");
        dialog.focus(amount);
        return false;
    });
    if (!dialog.run())
        return std::nullopt;
    // Written only after confirmation, so a withdrawn question leaves no line.
    addAuditLine(till, till.user, "Acepta entrega " + alignedAmount(amount.value()));
    return amount.value();
}

// Has two faces, one for collecting and one for giving change, and collecting_ decides which is
// shown. The callbacks given to the panel capture this, so the object must stay where it was built
// for as long as the panel runs.
class PaymentScreen {
public:
    PaymentScreen(Till& till, Payment& payment, const std::function<void()>& meanwhile)
        : till_(till), payment_(payment), money_(till), papers_(paperTypes(till)), panel_(till, title) {
        panel_.content(ui::Column{ui::Row{amounts().stretch(5), otherMeans().stretch(3)}.stretch().when(collecting_),
                                  changeDisplay().stretch().when(std::not_fn(collecting_))});
        declareCommands();
        // Enter on the untouched field pays exactly what is missing.
        proposeMissing();
        // Once the screen is painted, as the cashier reads it: the work tells of its progress over the sale's name on
        // the status line.
        if (meanwhile)
            panel_.onOpen([this, meanwhile] { till_.person.afterPainting(meanwhile); });
    }

    /// Empty when it is left with something still to pay.
    std::optional<PaymentResult> run() {
        panel_.status(statusText());
        panel_.run();
        // Closing the panel without a command still counts as paid when nothing is missing or the
        // change is already on show, since the payments are stored by then. With 50 still missing,
        // result_ is empty and the caller starts again.
        if (!result_ && (!collecting_() || payment_.missing().isZero()))
            return PaymentResult::Paid;
        return result_;
    }

private:
    QString statusText() const { return "Venta " + documentName(payment_.ticket()); }

    // Gives a function instead of a text, so that the figure follows both the amount and the
    // currency when either changes.
    ui::Words current(std::function<Decimal()> amount) {
        return [this, amount = std::move(amount)] { return money_(amount(), payment_.currency()); };
    }

    ui::Item amounts() {
        const auto covered = [this] { return payment_.missing().isZero(); };
        return ui::Column{
            ui::total("Total a pagar", current([this] { return payment_.total(); })).large(),
            cashEntry(),
            ui::Group{
                ui::gap(), ui::figure("Pagado", current([this] { return payment_.total() - payment_.missing(); })),
                ui::figure("Falta", current([this] { return payment_.missing(); })).large().when(std::not_fn(covered)),
                ui::badge("La venta ya está paga: Esc la confirma").when(covered), ui::gap()},
        };
    }

    ui::Item cashEntry() {
        const auto symbol = [this] { return money_.symbol(payment_.currency()); };
        const auto reminder = [this] {
            return "Ya hay " + money_(payment_.cashTaken(), payment_.currency()) + " cobrados en efectivo.";
        };
        return ui::Group{
            ui::Row{ui::heading(cash_.label()), ui::gap(),
                    ui::badge("Mayor entrega autorizada").when([this] { return payment_.acceptsLargerDelivery(); })}
                .height(34),
            ui::Row{ui::heading(symbol).large(), ui::Item(cash_).withoutLabel().large().stretch()},
            ui::note(reminder).when([this] { return payment_.cashTaken() > 0; }),
        };
    }

    ui::Item otherMeans() {
        std::vector<ui::Item> buttons;
        // The first four instruments get a button. Those beyond are reached through F12, which
        // lists them all.
        for (size_t place = 0; place < std::min(papers_.size(), paperKeys.size()); ++place)
            buttons.push_back(ui::keyButton(paperKeys.at(place), papers_[place].description));
        buttons.push_back(ui::keyButton(ui::F12, "OTROS..."));
        const DayRates& rates = payment_.rates();
        // The rates are written out as the layout is built, unlike the amounts, because they stay
        // the same for the life of this Payment.
        return ui::Column{
            ui::Group("Cotización del dólar", {ui::figure("Venta", money_(rates.selling, nationalCurrency)),
                                               ui::figure("Compra", money_(rates.buying, nationalCurrency))}),
            ui::Group("Otras formas de pago", buttons).stretch(),
        };
    }

    ui::Item changeDisplay() {
        // Change carries its own currency, which need not be the one the screen is showing.
        const auto change = [this] { return money_(payment_.change().amount, payment_.change().currency); };
        const auto howToGoOn = [this] {
            const int times = payment_.acknowledgmentsDue();
            return times == 1 ? QString("Enter para continuar") : QString("Enter %1 veces para continuar").arg(times);
        };
        return ui::Column{ui::gap(), ui::payout("Devolver", change).large().width(760).centred(),
                          ui::label(howToGoOn).large().centred(), ui::gap()};
    }

    void declareCommands() {
        const auto deliveryCaption = [this] {
            return QString(payment_.acceptsLargerDelivery() ? "Entrega justa" : "Mayor entrega");
        };
        const auto enterCaption = [this] { return QString(collecting_() ? "Cobrar efectivo" : "Continuar"); };
        // Bound without the collecting condition that command adds, because the same key
        // acknowledges the change afterwards.
        panel_.key(ui::Enter, enterCaption, [this] { enter(); });
        panel_.key(ui::Tab, [this] { enter(); }).when(collecting_);
        command(ui::F2, "Cambiar moneda", [this] { switchCurrency(); });
        command(ui::F3, "Anular la venta", [this] { voidSale(); });
        command(ui::F4, "Ver todo el pago", [this] { review(); });
        command(ui::F6, deliveryCaption, [this] { payment_.toggleLargerDelivery(); });
        if (till_.options.mayLeaveSalePending())
            command(ui::F7, "Venta pendiente", [this] { leavePending(); });
        else
            panel_.key(ui::F7, [this] { till_.person.warn("No se Permite Dejar la Venta Pendiente", title); })
                .refusing();
        // All four keys are bound even when there are fewer instruments; the spare ones are marked
        // as refusing.
        for (size_t place = 0; place < paperKeys.size(); ++place) {
            ui::Command& paper = command(paperKeys.at(place), "", [this, place] { payWithPaperAt(place); });
            if (place >= papers_.size())
                paper.refusing();
        }
        command(ui::F12, "", [this] { payWithOtherPaper(); });
    }

    // Ties a command to the collecting stage, so that no payment, void or review can start while
    // change is on show.
    ui::Command& command(ui::Key key, ui::Words caption, ui::Action action) {
        return panel_.key(key, std::move(caption), std::move(action)).onlyWhen(collecting_);
    }

    void enter() {
        // Checked before anything is read from the field, so a malformed amount never reaches
        // payCash.
        if (collecting_() && !cash_.flaw().isEmpty())
            return till_.desk().notify(cash_.flaw());
        if (!collecting_())
            payment_.acknowledgeChange();
        else if (const std::optional<Decimal> cash = wholeCash(cash_.value()))
            payment_.payCash(*cash);
        // Also runs when the question about earlier cash was withdrawn: nothing was paid, and the
        // field goes back to proposing what is missing.
        follow();
    }

    /// A cash payment replaces the one before, while the field proposes only what is missing. So a second amount may
    /// mean more money or a correction, and only the cashier knows which. Empty when he withdraws it.
    std::optional<Decimal> wholeCash(Decimal entered) {
        const Decimal taken = payment_.cashTaken();
        // There is no question without earlier cash. Zero or less passes through as well, and
        // payCash ignores it.
        if (taken <= 0 || entered <= 0)
            return entered;
        const auto said = [this](Decimal amount) { return money_(amount, payment_.currency()); };
        const std::optional<int> choice =
            till_.desk().choose("¿Cuánto efectivo recibió en total?",
                                {QString("%1, contando los %2 de antes").arg(said(taken + entered), said(taken)),
                                 QString("%1, en lugar de los %2 de antes").arg(said(entered), said(taken))});
        if (!choice)
            return std::nullopt;
        // With 300 taken and 200 entered, the first choice pays 500 and the second 200. Either
        // becomes the ticket's whole cash in this currency.
        return *choice == 0 ? taken + entered : entered;
    }

    void switchCurrency() {
        payment_.switchCurrency();
        follow();
    }

    void review() {
        editPayments(till_, payment_);
        follow();
    }

    void voidSale() {
        // Nothing is voided here: the caller learns of the decision from the result.
        if (payment_.authoriseVoid())
            leave(PaymentResult::Void);
    }

    void leavePending() {
        if (till_.person.confirm("Dejar la Venta Pendiente ?", title, Answer::No))
            leave(PaymentResult::LeftPending);
    }

    void payWithPaperAt(size_t place) {
        if (place < papers_.size())
            payWith(papers_[place].code);
        else
            till_.person.tell("Opción no válida");
    }

    void payWithOtherPaper() {
        if (const std::optional<QString> type = choosePaperType(till_))
            payWith(*type);
    }

    void payWith(const QString& type) {
        const std::optional<PaymentRow> instrument =
            askPaper(till_, payment_.ticket(), payment_.missingInBoth(),
                     {.type = type, .currency = payment_.currency()}, PaperEntry::New);
        // When the dialog is left, nothing is stored and the cash field keeps what was typed.
        if (instrument) {
            payment_.payWith(*instrument);
            follow();
        }
    }

    /// Catches up with the payment after anything that may have moved it.
    void follow() {
        // While change is being given neither branch applies, so the panel stays open until Enter
        // has been pressed often enough to reach Paid.
        proposeMissing();
        if (collecting_())
            panel_.focus(cash_);
        else if (payment_.stage() == Stage::Paid)
            panel_.accept();
    }

    void proposeMissing() { cash_.set(payment_.missing()); }

    void leave(PaymentResult result) {
        // Set before closing, since run reads it as soon as the panel returns.
        result_ = result;
        panel_.close();
    }

    Till& till_;
    Payment& payment_;
    const MoneyText money_;
    const std::vector<PaperType> papers_;
    // Asks the payment for its stage at each use, so layout and keys follow it without being told.
    const ui::Condition collecting_ = [this] { return payment_.stage() == Stage::Collecting; };
    ui::NumberField cash_{"Pago efectivo", 9, 2};
    ui::Panel panel_;
    std::optional<PaymentResult> result_;
};

} // namespace

PaymentResult runPaymentScreen(Till& till, const DocumentKey& ticket, const AmountsDue& due,
                               const std::function<void()>& meanwhile) {
    const std::optional<SaleHeader> header = headerOf(till, ticket);
    // A sale that is absent or no longer pending is turned away before a Payment is built, as its
    // constructor may already store a refund.
    if (!header || header->status != SaleStatus::Pending) {
        till.person.warn(notPending);
        return PaymentResult::LeftPending;
    }
    // Esc is no way out of a debt: it only starts the screen afresh.
    while (true) {
        // A new Payment each round keeps the stored rows but drops what lived only in memory, such
        // as the permission for a larger delivery.
        Payment payment(till, ticket, due, [&till](Decimal tendered) { return askRecordedDelivery(till, tendered); });
        // A total of zero needs no screen. A refund does open one, to show the money to hand back.
        if (payment.stage() == Stage::Paid)
            return PaymentResult::Paid;
        if (payment.stage() == Stage::WithoutRates) {
            till.person.error(refusalText(Refusal::NationalCurrencyOnly));
            return PaymentResult::LeftPending;
        }
        // The screen is new each round too, and so `meanwhile` can run more than once.
        if (const std::optional<PaymentResult> result = PaymentScreen(till, payment, meanwhile).run())
            return *result;
    }
}

} // namespace pos
