#include "pos/sale/buyer/screens/customer_screen.hpp"

#include "ground/ui/kit.hpp"
#include "pos/sale/buyer/buyer.hpp"
#include "pos/sale/buyer/screens/invoice_dialog.hpp"
#include "pos/sale/customer/screens/account_panels.hpp"
#include "pos/till/permission.hpp"
#include "pos/till/till.hpp"
#include "schema/customers.hpp"

#include <array>

namespace pos {
namespace {

enum class Outcome { Nobody, Identified, Void };

struct BuyerAnswer {
    Outcome outcome = Outcome::Nobody;
    Buyer buyer;
};

class CustomerScreen {
public:
    explicit CustomerScreen(Till& till) : till_(till) {
        number_.grouped().blankZero();
        collectionNumber_.blankZero();
        personCard_.blankZero();
        layOut();
        bindSearches();
        bindKeys();
    }

    /// Leaving with Esc answers whatever has been found by then.
    BuyerAnswer run() {
        panel_.run();
        return {outcome_, buyer_};
    }

private:
    void layOut() {
        const auto code = [](const int& value) { return [&value] { return QString::number(value); }; };
        const auto amount = [this](const Decimal& value) { return [this, &value] { return panel_.amount(value); }; };
        const ui::Group searches{ui::Form{ui::Item(number_).large(), document_, name_, collectionNumber_, personCard_}};
        const ui::Column terms{ui::total("Créd. autorizado", amount(buyer_.creditWindow)),
                               ui::Group{ui::figure("Crédito global", amount(buyer_.globalCredit)),
                                         ui::figure("Política", code(buyer_.policy)),
                                         ui::figure("Lista", code(buyer_.priceList))}};
        const auto name = [this] { return identified() ? buyer_.invoiceData.name : QString("¿Quién compra?"); };
        const ui::Group who{ui::gap(), ui::headline(name).centred(),
                            ui::label([this] { return buyer_.invoiceData.address; }).centred(), ui::gap()};
        panel_.setHeading([this] { return QString(identified() ? "Cliente seleccionado" : "Seleccionar cliente :"); });
        panel_.content(ui::Column{ui::Row{searches, ui::Item(terms).width(340)}, ui::Item(who).stretch()});
    }

    void bindSearches() {
        const auto searches = [this](ui::Field& field, void (CustomerScreen::*search)()) {
            field.enabledWhen([this] { return !identified(); });
            field.onLeave([this, search] { (this->*search)(); });
        };
        searches(number_, &CustomerScreen::findByNumber);
        searches(document_, &CustomerScreen::findByDocument);
        searches(name_, &CustomerScreen::findByName);
        searches(collectionNumber_, &CustomerScreen::findByCollectionNumber);
        searches(personCard_, &CustomerScreen::findByAuthorisedPerson);
    }

    void bindKeys() {
        const auto found = [this] { return identified(); };
        const auto searching = [this] { return !identified(); };
        panel_.key(ui::F3, "Anular venta", [this] { voidSale(); });
        panel_.key(ui::F5, "Seleccionar cliente", [this] { searchAgain(); });
        panel_.key(ui::F7, "Público  (simple)", [this] { sellTo(quickBuyer(till_.user, buyer_.priceList)); })
            .when(searching);
        panel_.key(ui::F8, "Público  (común)", [this] { sellTo(publicBuyer(buyer_.priceList)); }).when(searching);
        panel_.key(ui::F9, "Autorizados", [this] { chooseAuthorisedPerson(); }).when(found);
        panel_.key(ui::F10, "Continuar", [this] { panel_.accept(); }).when(found);
        panel_.key(ui::F11, "Alternar Lista", [this] { buyer_.priceList = alternateList(till_, buyer_.priceList); });
    }

    void findByNumber() {
        if (number_.integer() <= 0)
            return;
        lastSearch_ = &number_;
        recognise(number_.integer());
    }

    void findByDocument() {
        if (document_.value().isEmpty())
            return;
        lastSearch_ = &document_;
        const DocumentMatch match = findAccountByDocument(till_, document_.value());
        if (!match.known)
            tell("No existe deudor con esa C.I./ RUT");
        else if (match.customer > 0)
            recognise(match.customer);
    }

    void findByName() {
        if (name_.value().isEmpty())
            return;
        lastSearch_ = &name_;
        if (const std::optional<int> customer = chooseAccountByName(till_, name_.value()))
            recognise(*customer);
    }

    void findByCollectionNumber() {
        if (collectionNumber_.bigInteger() <= 0)
            return;
        lastSearch_ = &collectionNumber_;
        if (const std::optional<int> customer = chooseAccountByCollectionNumber(till_, collectionNumber_.bigInteger()))
            recognise(*customer);
    }

    void findByAuthorisedPerson() {
        if (personCard_.integer() == 0)
            return;
        lastSearch_ = &personCard_;
        if (const std::optional<AuthorisedPerson> person =
                chooseAccountOfAuthorisedPerson(till_, personCard_.integer()))
            recognise(person->customer, person->number);
    }

    /// A refusal shows as a blank account, and leaves the cashier where he last searched.
    void recognise(int customer, int subCustomer = 0) {
        const std::optional<Account> recognised = recogniseAccount(till_, customer, subCustomer);
        const Account account = recognised.value_or(Account{});
        outcome_ = recognised ? Outcome::Identified : Outcome::Nobody;
        buyer_ = buyerOn(account, recognised ? subCustomer : 0);
        hasAuthorisedPersons_ = account.hasAuthorisedPersons;
        number_.set(account.number);
        document_.set(account.identityCard);
        name_.set(account.name);
        collectionNumber_.set(account.collectionNumber);
        if (!recognised)
            returnToLastSearch();
    }

    void searchAgain() {
        outcome_ = Outcome::Nobody;
        buyer_ = {};
        for (ui::Field* field :
             std::array<ui::Field*, 5>{&number_, &document_, &name_, &collectionNumber_, &personCard_}) {
            if (field != lastSearch_)
                field->clear();
        }
        returnToLastSearch();
    }

    void returnToLastSearch() {
        panel_.focus(lastSearch_ ? *lastSearch_ : number_);
        lastSearch_ = nullptr;
    }

    void chooseAuthorisedPerson() {
        AuthorisedPerson person;
        if (hasAuthorisedPersons_) {
            person = chooseFromAuthorisedPersons(till_, buyer_.customer).value_or(person);
            personCard_.set(person.identityCard);
        } else {
            tell("El cliente seleccionado no tiene autorizados");
        }
        recognise(buyer_.customer, person.number);
    }

    void sellTo(const Buyer& buyer) {
        buyer_ = buyer;
        outcome_ = Outcome::Identified;
        panel_.accept();
    }

    void voidSale() {
        if (!askSupervisor(till_, Permission::VoidSale))
            return;
        outcome_ = Outcome::Void;
        panel_.close();
    }

    bool identified() const { return outcome_ == Outcome::Identified; }
    void tell(const QString& text) { till_.person.tell(text, till_.desk().banner().company); }

    Till& till_;
    Outcome outcome_ = Outcome::Nobody;
    Buyer buyer_;
    bool hasAuthorisedPersons_ = false;
    ui::NumberField number_{"Nro. de Cliente :", DEUDOR.Nro_deudor};
    ui::TextField document_{"C.I. / RUT :", DEUDOR.Ruc_deudor};
    ui::TextField name_{"Nombre / Empresa :", DEUDOR.Nom_deudor, ui::Letters::Capitals};
    ui::NumberField collectionNumber_{"Nro. de Cobro :", DEUDOR.DeudCobNro};
    ui::NumberField personCard_{"C.I. Autorizado :", 7};
    ui::Field* lastSearch_ = nullptr;
    ui::Panel panel_{till_, "El Cliente"};
};

/// The customer screen, and after it the invoice data when every sale is invoiced. Refusing those names nobody.
BuyerAnswer askBuyerAndInvoiceData(Till& till) {
    BuyerAnswer answer = CustomerScreen(till).run();
    till.desk().clearStrip();
    if (answer.outcome != Outcome::Identified || !till.options.invoicesEverySale() || till.mode == TillMode::Vendor)
        return answer;
    const std::optional<InvoiceData> confirmed = confirmInvoiceData(till, answer.buyer.invoiceData);
    if (!confirmed)
        return {};
    answer.buyer.invoiceData = *confirmed;
    return answer;
}

} // namespace

std::optional<Buyer> askBuyer(Till& till) {
    for (;;) {
        const BuyerAnswer answer = askBuyerAndInvoiceData(till);
        if (answer.outcome == Outcome::Void)
            return std::nullopt;
        if (answer.outcome == Outcome::Identified)
            return settled(till, answer.buyer);
        till.person.tell("Se debe identificar al cliente", "Trae datos del cliente");
    }
}

} // namespace pos
