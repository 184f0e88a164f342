/*
 * Asks for the additional data of a medical or a restaurant sale. ServiceScreen supplies the
 * panel, the buyer's heading and the way to complain; each derived screen adds three fields, their
 * checks and the keys F8 to F10. The checks serve both as field rules and as the last gate in
 * finish, which alone accepts the panel. Names, dates and the chosen table are kept in members
 * that the checks and picks update and the captions read. A screen lives for one question, and its
 * ask builds the Service from the fields after run succeeds.
 */
#include "pos/sale/buyer/screens/service_screens.hpp"

#include "ground/core/clock.hpp"
#include "ground/core/dates.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/buyer/screens/pick_lists.hpp"
#include "schema/customers.hpp"

namespace pos {
namespace {

/// A field, and beside it what its check has found.
ui::Row entry(ui::Field& field, const ui::Item& found = ui::gap()) {
    return {ui::Item(field).large().width(280), ui::Item(found).stretch()};
}

/// What both screens are: the buyer, and below him three fields that must pass their checks before F10 goes on.
class ServiceScreen {
protected:
    ServiceScreen(Context& context, const QString& title) : context_(context), panel_(context, title) {
        panel_.setHeading("Seleccionar Datos Adicionales de Facturación");
    }

    // Shared by both screens: shows the buyer above the given fields and tells whether finish
    // accepted the panel. The strip is cleared either way.
    bool run(int customer, const QString& name, const ui::Form& fields) {
        const ui::Form buyer{ui::value("Nro. de Cliente :", panel_.amount(customer, 0)),
                             ui::value("Nombre :", name.trimmed().toUpper())};
        panel_.content(ui::Column{ui::Group{buyer}, ui::Group{fields, ui::gap()}.stretch()});
        const bool accepted = panel_.run();
        panel_.desk().clearStrip();
        return accepted;
    }

    /// Unless the condition holds, complains and puts the cursor in the field.
    bool require(bool condition, ui::Field& field, const QString& complaint) {
        if (!condition) {
            context_.person.warn(complaint);
            panel_.focus(field);
        }
        return condition;
    }

    Context& context_;
    ui::Panel panel_;
};

class MedicalScreen : ServiceScreen {
public:
    MedicalScreen(Context& context, int customer) : ServiceScreen(context, "Médico y Paciente"), customer_(customer) {
        // The rules and keys capture this, so the screen must stay where it is while the panel
        // runs. It is a temporary that lasts until ask has returned.
        patient_.blankZero().rule([this] { return checkPatient(); });
        doctor_.blankZero().rule([this] { return checkDoctor(); });
        card_.blankZero().rule([this] { return checkCard(); });
        panel_.key(ui::F8, "Paciente", [this] { pickPatient(); });
        panel_.key(ui::F9, "Médico", [this] { pickDoctor(); });
        panel_.key(ui::F10, "Continuar", [this] { finish(); });
    }

    Service ask(const QString& name) {
        // The captions are lambdas because the names are still blank here; the checks and picks
        // fill them in later.
        const ui::Form fields{entry(patient_, ui::heading([this] { return patientName_.toUpper(); })),
                              entry(doctor_, ui::heading([this] { return doctorName_.toUpper(); })),
                              entry(card_, ui::value("Vigencia", [this] { return dates::formatLong(validity_); }))};
        if (!run(customer_, name, fields))
            return {};
        return {.doctor = doctor_.integer(), .patient = patient_.integer(), .slipNumber = card_.integer()};
    }

private:
    bool checkPatient() {
        const std::optional<AcceptedPatient> found = checkPatientOfAccount(context_, customer_, patient_.integer());
        // A failed check shows a blank patient, so the name, TRM and validity of the one before do
        // not remain beside a wrong number.
        const AcceptedPatient shown = found.value_or(AcceptedPatient{});
        // Remembers which number passed, for finish to compare. A failure empties it, and an empty
        // optional equals no number.
        acceptedPatient_ = found ? std::optional(shown.patient.number) : std::nullopt;
        patientName_ = shown.patient.name;
        card_.set(shown.card.number);
        validity_ = shown.card.validThrough;
        return require(found.has_value(), patient_, "Verificar paciente");
    }

    bool checkDoctor() {
        const std::optional<QString> name = doctorName(context_, doctor_.integer());
        doctorName_ = name.value_or(QString());
        return require(name.has_value(), doctor_, "Verificar médico");
    }

    bool checkCard() {
        // The number comes from the field, but the validity is the one found with the patient by
        // checkPatient, which therefore has to run first.
        const PrescriptionCard card{card_.integer(), validity_};
        if (!require(!card.hasExpired(today_), card_, "La TRM no esta Vigente"))
            return false;
        // A TRM due for renewal only brings a warning and still passes; an expired one has already
        // been refused above.
        if (card.needsRenewal(today_))
            context_.person.warn("Debe presentar constancias médicas para renovar su TRM");
        return true;
    }

    // Leaving the list changes nothing. A pick only fills in the field: a number other than the
    // accepted one still goes through checkPatient at F10.
    void pickPatient() {
        if (const std::optional<Patient> picked = chooseListedPatient(context_, customer_)) {
            patient_.set(picked->number);
            patientName_ = picked->name;
        }
    }

    void pickDoctor() {
        // Unlike pickPatient, leaving this list sets the code to 0, while the name on display
        // stays until the next check.
        const Professional picked = chooseListedDoctor(context_).value_or(Professional{0, doctorName_});
        doctor_.set(picked.code);
        doctorName_ = picked.name;
    }

    void finish() {
        // Checking the same patient again would overwrite a TRM number typed by hand.
        if ((acceptedPatient_ == patient_.integer() || checkPatient()) && checkDoctor() && checkCard())
            panel_.accept();
    }

    int customer_;
    // Read once, through the context_ that the base class has already set. A screen left open past
    // midnight goes on judging the TRM by the day it was opened.
    QDate today_ = context_.clock.today();
    ui::NumberField patient_{"Paciente :", CREPMED.RepMedPaci};
    ui::NumberField doctor_{"Médico :", MEDICO.MediCod};
    ui::NumberField card_{"T.R.M :", CREPMED.RepMedNroC};
    std::optional<int> acceptedPatient_;
    QString patientName_;
    QString doctorName_;
    QDate validity_;
};

class RestaurantScreen : ServiceScreen {
public:
    explicit RestaurantScreen(Context& context) : ServiceScreen(context, "Minuta") {
        waiter_.blankZero().rule([this] { return checkWaiter(); });
        tableCode_.rule([this] { return checkTable(); });
        slipNumber_.blankZero().rule([this] { return checkSlipNumber(); });
        panel_.key(ui::F8, "Mozo", [this] { pickWaiter(); });
        panel_.key(ui::F9, "Mesa", [this] { pickTable(); });
        panel_.key(ui::F10, "Continuar", [this] { finish(); });
    }

    Service ask(int customer, const QString& name) {
        const ui::Form fields{entry(waiter_, ui::heading([this] { return waiterName_.toUpper(); })),
                              entry(tableCode_, ui::heading([this] { return table_.description; })),
                              entry(slipNumber_)};
        if (!run(customer, name, fields))
            return {};
        // The cashier types the table's code, but the sale takes its number, so it comes from
        // table_ and not from the field.
        return {.waiter = waiter_.integer(), .table = table_.number, .slipNumber = slipNumber_.integer()};
    }

private:
    bool checkWaiter() {
        const std::optional<QString> name = waiterName(context_, waiter_.integer());
        waiterName_ = name.value_or(QString());
        return require(name.has_value(), waiter_, "Verificar mozo");
    }

    bool checkTable() {
        // Looking a picked table up again could find another that shares its code.
        if (tableCode_.value() != table_.code.toUpper())
            table_ = restaurantTableByCode(context_, tableCode_.value()).value_or(RestaurantTable{});
        return require(!table_.code.isEmpty(), tableCode_, "Verificar mesa");
    }

    bool checkSlipNumber() { return require(slipNumber_.integer() > 0, slipNumber_, "Verificar minuta"); }

    void pickWaiter() {
        const Professional picked = chooseListedWaiter(context_).value_or(Professional{0, waiterName_});
        waiter_.set(picked.code);
        waiterName_ = picked.name;
    }

    void pickTable() {
        // Leaving the list drops the code and number but keeps the description on display. Field
        // and table_ then both have a blank code, so checkTable looks nothing up and complains.
        table_ = chooseListedTable(context_).value_or(RestaurantTable{.description = table_.description});
        tableCode_.set(table_.code);
    }

    void finish() {
        // The checks run again here because F10 may be pressed before the cursor has passed
        // through every field.
        if (checkWaiter() && checkTable() && checkSlipNumber())
            panel_.accept();
    }

    ui::NumberField waiter_{"Mozo :", MOZO.MozoCod};
    ui::TextField tableCode_{"Mesa :", MESAS.MesaObj, ui::Letters::Capitals};
    ui::NumberField slipNumber_{"Minuta :", KVENTA1.kvenminuta};
    QString waiterName_;
    RestaurantTable table_; ///< the last one accepted or picked
};

} // namespace

Service askMedicalService(Context& context, int customer, const QString& name) {
    return MedicalScreen(context, customer).ask(name);
}

Service askRestaurantService(Context& context, int customer, const QString& name) {
    return RestaurantScreen(context).ask(customer, name);
}

} // namespace pos
