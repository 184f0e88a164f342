/*
 * Asks the cashier for the kind and the data of a payment instrument and hands them back as a
 * PaymentRow, without storing it. askPaper is the way in: a new card goes to the terminal first
 * when the till has one, and everything else opens PaperDialog straight away. The amounts still
 * missing travel along in both currencies, to propose an amount and to notice one that exceeds
 * them.
 */
#include "pos/sale/payment/screens/paper_dialog.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/payment/instruments.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/card_terminal.hpp"
#include "pos/till/till.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

/// For an instrument that has no number of its own.
QString numberAfter(const DocumentKey& ticket) {
    return auditedDocument(ticket);
}

// Serves a new instrument, a recorded one being corrected and a card already charged; they differ
// in the starting row and in which fields are enabled. It keeps a reference to the ticket, which
// must outlive it.
class PaperDialog {
public:
    PaperDialog(Till& till, const DocumentKey& ticket, const Equivalents& missing, const PaymentRow& start)
        : till_(till), ticket_(ticket), missing_(missing), start_(start), dialog_(till, "Pide datos de papel") {
        // The lists are filled before the fields are set, so that the starting currency is there
        // to be selected.
        loadChoices();
        number_.set(start.number);
        currency_.set(start.currency);
        amount_.set(start.amount);
        dueDate_.set(start.dueDate);

        // Cash has its number made from the ticket and the currency, so neither number nor issuer
        // is open to change.
        number_.enable(!start.isCash());
        issuer_.enable(!start.isCash());
        dueDate_.enable(!start.isCash() && !start.isCheque());
        number_.onLeave([this] { recogniseMealVoucher(); });
        // Leaving or changing the currency overwrites the amount with what is missing in that
        // currency, including an amount typed earlier.
        currency_.onLeave([this] { proposeMissing(); });
        currency_.onChange([this] { proposeMissing(); });

        const QString description = till.db.from(OFTIP).key(start.type).value(OFTIP.OpFiDesc);
        dialog_.setHeading(("Datos de papel de pago " + description).trimmed());
        dialog_.content(ui::Form{ui::Item(number_).stretch(), ui::Item(issuer_).stretch(),
                                 ui::Item(currency_).stretch(), amount_, dueDate_});
        dialog_.onConfirm([this] { return isAcceptable(); });
        dialog_.hint(ui::Enter, "Siguiente");
        // Offered only in the due date, or anywhere when that field is disabled.
        dialog_.key(ui::F10, "Confirmar", [this] { confirmFromHere(); }).when([this] {
            return !dueDate_.enabled() || dialog_.hasFocus(dueDate_);
        });
        dialog_.hint(ui::Esc, "Cerrar");
        dialog_.key(ui::F7, [] {});
        dialog_.key(ui::F8, [] {});
    }

    /// An issuer that is no bank of the list is shown by its code, rather than taken for another.
    void showIssuer(int code) {
        // Reading the field back shows whether the list had the code. An unlisted 97 gets an entry
        // "97" of its own, and an unlisted 0 a blank one.
        issuer_.set(code);
        if (issuer_.integer() == code)
            return;
        issuer_.add({code, code == 0 ? QString() : QString::number(code)});
        issuer_.set(code);
    }

    std::optional<PaymentRow> ask() {
        // Lives until the function returns, so the scanner is on while the dialog runs, and only
        // if the number can be edited.
        std::optional<ScannerOn> scanner;
        if (number_.enabled()) {
            scanner.emplace(*till_.devices);
            dialog_.takesScans();
        }
        return dialog_.run() ? std::optional(entered()) : std::nullopt;
    }

    /// The money has been taken, so only the issuer and the due date are left to say, and leaving loses nothing.
    PaymentRow completeCharge() {
        number_.enable(false);
        currency_.enable(false);
        amount_.enable(false);
        // Leaving skips isAcceptable, so a date typed by then is dropped for the starting one. The
        // issuer is kept as it stands.
        if (!ask())
            dueDate_.set(start_.dueDate);
        return entered();
    }

private:
    void loadChoices() {
        for (const db::Row& bank : till_.db.from(DBBANC).orderBy(DBBANC.Bco_des).orderByKey().all())
            issuer_.add({bank[DBBANC.Bco_cod], bank[DBBANC.Bco_des]});
        currency_.add({nationalCurrency, prices::currencyName(till_, nationalCurrency)});
        if (dollarsAccepted(till_))
            currency_.add({dollarCurrency, prices::currencyName(till_, dollarCurrency)});
    }

    PaymentRow entered() const {
        // The type comes from the starting row, as no field edits it.
        return {.type = start_.type,
                .number = number_.value(),
                .issuer = issuer_.integer(),
                .currency = currency_.integer(),
                .amount = amount_.value(),
                .dueDate = dueDate_.value()};
    }

    void proposeMissing() { amount_.set(missing_.in(currency_.integer())); }

    void recogniseMealVoucher() {
        const std::optional<MealVoucher> voucher = readMealVoucher(number_.value());
        if (!voucher)
            return;
        number_.set(voucher->number);
        showIssuer(till_.options.mealVoucherIssuer());
        currency_.set(nationalCurrency);
        currency_.enable(false);
        // Set after the currency, because proposeMissing, which is tied to that field, would
        // overwrite the voucher's amount.
        amount_.set(voucher->amount);
    }

    /// The fields further on are not passed over: the currency's rule would undo the amount.
    void confirmFromHere() {
        // Outside the due date the dialog is accepted directly, so the check has to be made here
        // first.
        if (dialog_.hasFocus(dueDate_))
            dialog_.confirm();
        else if (isAcceptable())
            dialog_.accept();
    }

    bool isAcceptable() {
        const PaymentRow row = entered();
        if (dueDate_.enabled() && row.dueDate.isValid() && row.dueDate < till_.clock.today()) {
            till_.person.tell("No puede tener fecha de vencimiento anterior a hoy");
            return false;
        }
        if (text::isBlank(row.number)) {
            till_.person.tell("Debe indicar el número del papel de pago");
            // The refusal fills in a number made from the ticket, so confirming again gets past
            // this check.
            number_.set(numberAfter(ticket_));
            dialog_.focus(issuer_);
            return false;
        }
        if (row.amount <= 0) {
            till_.person.tell("No puede tener importe cero");
            dialog_.focus(amount_);
            return false;
        }
        // Cash may exceed what is missing, since it gives change. For other instruments with 250
        // missing, 250 passes unasked and 250.01 needs a yes.
        return row.isCash() || row.amount <= missing_.in(row.currency) ||
               till_.person.confirm(
                   "Ha indicado una cifra mayor al monto restante, no se devolverá el sobrante. ¿ Desea continuar ?",
                   {}, Answer::No);
    }

    Till& till_;
    const DocumentKey& ticket_;
    const Equivalents missing_;
    const PaymentRow start_;
    ui::TextField number_{"Número", 22};
    ui::ChoiceField issuer_{"Emisor"};
    ui::ChoiceField currency_{"Moneda"};
    ui::NumberField amount_{"Importe", 9, 2};
    ui::DateField dueDate_{"Vencimiento", ui::Year::FourDigits};
    ui::Dialog dialog_;
};

std::optional<PaymentRow> chargeCard(Till& till, const DocumentKey& ticket, const Equivalents& missing,
                                     PaymentRow card) {
    // The charge comes before the dialog, and the row then takes the currency and amount that the
    // terminal reports, not those requested. From approval on a row is always returned, so the
    // charge can be recorded.
    const CardPayment charge = payByCard(*till.cardTerminal, card.currency, card.amount, ticket);
    if (!charge.approved) {
        till.person.notify("El pago con tarjeta no fue aprobado");
        return std::nullopt;
    }
    card.number = text::isBlank(charge.authorisation) ? numberAfter(ticket) : charge.authorisation;
    card.currency = charge.currency;
    card.amount = charge.amount;
    return PaperDialog(till, ticket, missing, card).completeCharge();
}

} // namespace

// The cashier picks by description; the code returned becomes the type of the payment row.
std::optional<QString> choosePaperType(Till& till) {
    ui::List<PaperType> list;
    list.source([&] { return paperTypes(till); });
    list.column(" Papel de pago ", &PaperType::description).width(OFTIP.OpFiDesc.width()).upperCase();

    ui::Dialog dialog(till, "Seleccionar papel de pago");
    dialog.setHeading("Selección de papel de pago");
    dialog.content(list);
    dialog.hint(ui::Enter, "Confirmar");
    dialog.hint(ui::Esc, "Cerrar");
    dialog.onConfirm([&] { return list.empty(); });
    const std::optional<PaperType> chosen = ui::pick(dialog, list);
    return chosen ? std::optional(chosen->code) : std::nullopt;
}

std::optional<PaymentRow> askPaper(Till& till, const DocumentKey& ticket, const Equivalents& missing,
                                   PaymentRow instrument, PaperEntry entry) {
    if (entry == PaperEntry::New) {
        instrument.amount = missing.in(instrument.currency);
        instrument.dueDate = till.clock.today();
        // Only a new card is charged. Correcting a recorded one opens the dialog without calling
        // the terminal again.
        if (instrument.isCard() && till.cardTerminal != nullptr)
            return chargeCard(till, ticket, missing, instrument);
    }
    PaperDialog dialog(till, ticket, missing, instrument);
    // The constructor leaves the issuer alone, so a recorded one is put in here.
    if (entry == PaperEntry::Change)
        dialog.showIssuer(instrument.issuer);
    return dialog.ask();
}

} // namespace pos
