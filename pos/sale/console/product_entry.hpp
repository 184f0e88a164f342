#pragma once
#include "pos/sale/codes/interpretation.hpp"
#include "pos/sale/lines/line_changes.hpp"
#include "pos/sale/orders/order_pick_up.hpp"

namespace pos {

/// What the entry of products asks the cashier midway.
struct EntryDialogs {
    CodeDialogs code;
    ChangeDialogs change;
};

/// The entry of one sale's products, without widgets.
///
/// The product charged last is the current line. It is held in memory, where its price and quantity can still change,
/// and is stored when the next one comes, before any command that works on stored lines, and at the end.
class ProductEntry {
public:
    ProductEntry(Till& till, Sale& sale, EntryDialogs dialogs);

    /// A scanned or typed code. A blank one only stores the current line.
    void enterCode(const QString& code);
    void enterProduct(qint64 internalCode);
    void changePrice();
    void changeQuantity();
    /// Has every further product converted into a currency, or stops that when it is the one already set.
    void toggleSingleCurrency(int currency);
    /// `edit` works on the stored lines.
    void editLines(const std::function<void()>& edit);
    /// `choose` gives the currency of the order that the cashier picks, if any; `take` adds its lines to the sale.
    void pickUpOrder(const std::function<std::optional<int>()>& choose, const std::function<PickUp()>& take);
    void voidSale();
    /// Whether the cashier may end the entry to go on to the payment: the sale paid at once under the buyer's policy,
    /// its surcharge included, must fit what a sale's totals hold, or the cashier is told so, as of a line, and stays.
    /// Stores the current line first.
    bool mayGoOn();
    /// Ends the entry, storing the current line even of a sale that is to be voided.
    StepResult finish();

    /// Runs for each line stored from here, with the line as it is stored, before its statement: should the storing
    /// fail, `takenBack` of commitLater() runs.
    void onStored(std::function<void(const ListedLine&)> action) { onStored_ = std::move(action); }
    /// Has the commit of a line stored by a new code handed to `later`, which is to run it before the next key. Until
    /// then the line is counted and shown, and it is inserted only then, by a statement that commits on its own: the
    /// first line has drawn the sale's number by then, in a transaction of its own. Should the insert fail,
    /// `takenBack` runs, the entry forgets the line, and the error goes on as every database error does.
    void commitLater(std::function<void(std::function<void()>)> later, std::function<void()> takenBack) {
        commitLater_ = std::move(later);
        takenBack_ = std::move(takenBack);
    }

    /// No more products can be entered: the sale is to be voided, or it is full.
    bool isOver() const { return over_; }
    const std::optional<Candidate>& current() const { return current_; }
    /// The code entered, from the moment it is entered until its product is found or refused: while the server is slow
    /// to answer, the cashier sees it taken. Empty otherwise.
    const QString& codeBeingTaken() const { return codeBeingTaken_; }
    Decimal subtotal() const { return storedAmount_ + currentAmount_; }
    /// That of the first product; 0 until then.
    int subtotalCurrency() const { return subtotalCurrency_; }
    /// 0 while each product keeps its own.
    int singleCurrency() const { return singleCurrency_; }

private:
    bool storeCurrent();
    void storeLine(std::function<void()>* insertLater = nullptr);
    bool goesOn();
    bool storeCurrentBeforeCommit();
    void charge(const OrRefusal<Candidate>& read);
    std::optional<Refusal> admit(SaleLine& line);
    void valueCurrent();
    void countLinesAfter(int lineNumber);
    bool canHold(const SaleLine& line);
    bool sellsIn(int currency);
    bool mayChangeCurrent(const QString& refusal);
    void refuse(Refusal refusal);
    void endUnnumbered();
    void endWhenFull();

    Till& till_;
    Sale& sale_;
    EntryDialogs ask_;
    /// Read when the sale opens, not at every scan nor at its first, which the cashier waits for: they are edited from
    /// the till's menu, outside any sale, and what another workstation changes meanwhile counts from the next sale.
    /// Empty where the till takes codes as plain numbers.
    std::optional<BarcodeTemplates> templates_;
    std::function<void(const ListedLine&)> onStored_;
    std::function<void(std::function<void()>)> commitLater_;
    std::function<void()> takenBack_;
    int lineLimit_;
    std::optional<Candidate> current_;
    QString codeBeingTaken_;
    Decimal storedAmount_;
    Decimal currentAmount_;
    int subtotalCurrency_ = 0;
    int singleCurrency_ = 0;
    bool hasStoredLines_ = false;
    bool over_ = false;
    StepResult result_ = StepResult::Continue;
};

} // namespace pos
