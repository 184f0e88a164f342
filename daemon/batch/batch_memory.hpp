#pragma once
#include "daemon/batch/documents_at_hand.hpp"
#include "daemon/batch/known_numbers.hpp"
#include "daemon/batch/locked_customers.hpp"
#include "daemon/batch/missing_price.hpp"
#include "daemon/batch/number_ranges.hpp"
#include "daemon/batch/read_ahead.hpp"
#include "daemon/batch/reference_rows.hpp"
#include "ground/core/context.hpp"
#include "ground/db/database.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"
#include "shop/company/audit_trail.hpp"
#include "shop/costs/source.hpp"

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

namespace noctar {

class OpenEntries;

/// The rows whose key begins with one of these documents' keys; none when there are none.
db::Condition keyIsOneOf(const db::Table& table, std::span<const DocumentKey> documents);

/// What the posting of a batch of sales works with: the rows that it reads once and remembers, those that it locks,
/// the number ranges that it draws from, copies of the documents that it has written and the rows that it reads ahead.
/// It belongs to one batch, and must not outlive its transaction: the next batch has to see what was changed meanwhile.
///
/// Each document, due date, stock movement, instrument and movement of one, and each sale's posted status, is written
/// as the sale is posted, so that every statement of the batch finds what the sales before it wrote. Only the rows that
/// every sale rewrites wait for the batch's end, written once for all its sales (storeAtBatchEnd()): the customers'
/// balances, the ranges' counters, the workstation's reservation of a number, the journal (`entries`) and the audit
/// events. Nothing inside the batch reads them from the database: each is read once, locked, and then only through
/// here (lockedCustomer(), lockedRanges(), openEntries(), auditTrail), where it stands as the batch's postings left it.
/// It is also where the batch's cost searches read (costs::Source): the costs searched ahead and the searches that
/// found none.
class BatchMemory final : public costs::Source {
public:
    /// How a sale's rows are written: Sent, without waiting for the answers, in a batch whose sales are posted again
    /// each alone should one of them fail; Awaited when each failure must fall on its sale.
    enum class SaleWrites { Awaited, Sent };

    /// Without a source, a missing price is 0.
    BatchMemory(Context& context, OpenEntries& entries, MissingPriceSource missingPrices = {},
                SaleWrites saleWrites = SaleWrites::Awaited);

    Context& context;
    /// Written when the batch ends. Two events of one sale may fall in one millisecond, which is the trail's key.
    company::AuditTrail auditTrail{context, [this] { return reference_.currentUser(); }};

    /// Where the batch keeps its journal entries until it ends.
    OpenEntries& openEntries() { return entries_; }

    // What postings read and never write (ReferenceRows).

    db::Database& database() override { return context.db; }
    const costs::StockPreferences& stockPreferences() override { return reference_.stockPreferences(); }
    QString costCriterionLetters() { return reference_.costCriterionLetters(); }
    bool recomputesCosts() { return reference_.recomputesCosts(); }
    const Product& product(qint64 code) { return reference_.product(code); }
    void readProducts(const std::vector<qint64>& codes) { reference_.readProducts(codes); }
    const std::vector<db::Row>& priceListsOf(qint64 product) { return reference_.priceListsOf(product); }
    void readPriceLists(const std::vector<qint64>& products) { reference_.readPriceLists(products); }
    int ownCurrency(qint64 productCode) override { return reference_.ownCurrency(productCode); }
    int imputationCurrency(Decimal imputation) { return reference_.imputationCurrency(imputation); }
    void readCurrencies(const std::vector<Decimal>& accounts) { reference_.readCurrencies(accounts); }
    AutomaticPosting automaticPosting(AutomaticItem item) { return reference_.automaticPosting(item); }
    QDate lockDate() { return reference_.lockDate(); }
    int workstationUser() { return reference_.workstationUser(); }
    int currentBranch() { return reference_.currentBranch(); }
    DocumentReference documentReference(const QString& type, QDate statedDay, const std::vector<qint64>& products) {
        return reference_.documentReference(type, statedDay, products);
    }
    /// A row of a table that postings only read, by its whole key, as db::Database::find() gives it: every sale of a
    /// batch asks for the same preferences, branches' systems, document types and own accounts.
    template <class... Parts>
    const std::optional<db::Row>& find(const db::Table& table, const Parts&... key) {
        return reference_.findByKey(table, {db::toValue(key)...});
    }
    /// Reads such rows by their whole keys, those not known yet in one statement, for find() to give.
    void readByKeys(const db::Table& table, std::vector<std::vector<Value>> keys) {
        reference_.readByKeys(table, std::move(keys));
    }
    /// The rows of such a table under the first parts of its key, in the key's order: a payment profile's terms.
    template <class... Parts>
    const std::vector<db::Row>& findAll(const db::Table& table, const Parts&... key) {
        return reference_.findAllByKey(table, {db::toValue(key)...});
    }
    Decimal vatRate(int vatCode, QDate date) { return reference_.vatRate(vatCode, date); }
    Decimal ledgerVatRate(int vatCode, QDate date) { return reference_.ledgerVatRate(vatCode, date); }
    const prices::VatClasses& vatClasses(QDate date) { return reference_.vatClasses(date); }
    Decimal convert(Decimal amount, int from, int to, QDate date, prices::RateCriterion criterion) {
        return reference_.convert(amount, from, to, date, criterion);
    }
    Decimal convert(Decimal amount, int from, int to, QDate date) override {
        return convert(amount, from, to, date, prices::latestOfficial);
    }

    UnitPrice askPrice(const MissingPrice& question) const;

    /// Writes rows of a sale as db::Database::writeTogether() does, or sends them (db::Database::sendTogether()): for
    /// rows that go in unless something is amiss, and updates of rows that are there. Where one does not go in, the
    /// batch fails whole at its next wait (db::SentWriteFailed), and its sales are posted again each alone, which
    /// write as they wait and handle a taken key as its sale must.
    std::vector<int> writeSaleRows(std::span<const std::span<db::Row>> inserts, std::span<db::Row* const> updates);
    /// Remembers an instrument that a posting of the batch writes under its number, or under a variant if taken.
    void noteInstrument(const db::Row& instrument) { instrumentKeys_.push_back(instrument.key()); }
    /// Whether the batch has written an instrument with this one's number: the number is then taken, whatever reading
    /// its payment said.
    [[nodiscard]] bool hasInstrumentLike(const db::Row& instrument) const {
        return std::ranges::find(instrumentKeys_, instrument.key()) != instrumentKeys_.end();
    }

    // Rows that every sale rewrites: the first posting locks the row, and the others of the batch take it as the last
    // one left it; they are written when the batch ends. A sale that is taken back to its savepoint takes back what it
    // changed of them too: beginSale() when it begins, takeBackSale() when it is taken back.

    void stampBranch(int branch) { customers_.stampBranch(branch); }
    /// The customer's row, locked, as the batch's postings have left it: what they change in it is written by
    /// storeAtBatchEnd(), once for all the batch's sales.
    db::Row* lockedCustomer(int customer) { return customers_.lockedCustomer(customer); }
    /// Makes a number the last one used of a range that lockedRanges() gave, when the batch ends.
    void countNumber(numbering::Range& range, int number) { ranges_.countNumber(range, number); }
    /// Records on this workstation's row in LOGIN the number that it is issuing, so that the draws of others pass over
    /// it: the last one once, when the batch ends, as nobody else sees it before the batch's documents anyway.
    void reserveNumber(const DocumentKey& document) { ranges_.reserveNumber(document); }
    /// The number ranges of a document type at a branch that are valid on a day, locked, with their counters as the
    /// batch's postings have left them: a collection's number is drawn from them and then counted in them.
    std::vector<numbering::Range>& lockedRanges(const QString& type, int branch, QDate day) {
        return ranges_.lockedRanges(type, branch, day);
    }
    /// What the batch knows of the numbers of a type with its series, for its draws to add to. A sale taken back has it
    /// as the sale found it.
    KnownNumbers& knownNumbers(const QString& type) { return ranges_.knownNumbers(type); }
    /// Writes rows to update, and updates of their own, as db::Database::writeTogether() writes them.
    using EndWrite = std::function<void(std::span<db::Row* const> rows, std::span<const db::Database::Update> more)>;
    /// Writes the customers' rows, the ranges' counters and the reservation that the batch's postings have changed,
    /// through `write`: the journal's, which takes them into its statement (OpenEntries::store()), as on a server
    /// each statement is a round trip. A write that fails then cannot be pinned on one sale, and the batch is taken
    /// back as when its journal cannot be written.
    void storeAtBatchEnd(const EndWrite& write);
    void beginSale();
    void takeBackSale();

    // Copies of documents that the batch has written or locked (DocumentsAtHand): a sale's ticket settles the
    // documents that the sale has just issued, and most of a batch's tickets pay an invoice of their own.

    /// Keeps the header of a document that the batch's posting has just written or locked, for its ticket's
    /// settlement. Whoever writes the header otherwise forgets it first; a sale taken back forgets them all.
    void keepHeader(db::Row header) { documents_.keepHeader(std::move(header)); }
    /// The header as kept, to be kept up to date by whoever writes it; none when it is not at hand.
    db::Row* headerAtHand(const DocumentKey& document) { return documents_.header(document); }
    /// Keeps the headers, as locked, and the due dates of documents stored before the batch, which its coming tickets
    /// settle, as it keeps those that it issues.
    void keepStoredDocuments(std::vector<db::Row> headers, std::vector<db::Row> dueRows) {
        documents_.keepStoredDocuments(std::move(headers), std::move(dueRows));
    }
    void forgetHeader(const DocumentKey& document) { documents_.forgetHeader(document); }
    /// A sale reads its invoice's due dates to find the closing window, again to see what falls due on the day and
    /// again to pay it.
    const std::vector<db::Row>& dueRowsOf(const DocumentKey& document) { return documents_.dueRowsOf(document); }
    std::vector<db::Row>* dueRowsAtHand(const DocumentKey& document) { return documents_.dueRows(document); }
    /// A document that no due date names yet has those that its posting writes, which spares reading them back.
    void startDueRows(const DocumentKey& document) { documents_.startDueRows(document); }
    /// A document that the batch has just issued under a number just drawn is named by no row of VENCIM yet.
    void startRowsNaming(const DocumentKey& document) { documents_.startRowsNaming(document); }
    std::vector<db::Row>* rowsNamingAtHand(const DocumentKey& document) { return documents_.rowsNaming(document); }
    void forgetDueRows() { documents_.forgetDueRows(); }

    // The rows that the sales a batch is about to post begin with, read for several of them at once (ReadAhead).

    void keepAhead(const DocumentKey& sale, SaleRows rows) { ahead_.keepAhead(sale, std::move(rows)); }
    [[nodiscard]] bool hasReadAhead(const DocumentKey& sale) const { return ahead_.hasReadAhead(sale); }
    std::optional<SaleRows> takeAhead(const DocumentKey& sale) { return ahead_.takeAhead(sale); }
    [[nodiscard]] const SaleRows* ahead(const DocumentKey& sale) const { return ahead_.ahead(sale); }
    void forgetAhead(const DocumentKey& sale) { ahead_.forgetAhead(sale); }
    void keepCostMovementsAhead(qint64 product, QDate day, std::vector<db::Row> movements) {
        ahead_.keepCostMovementsAhead(product, day, std::move(movements));
    }
    [[nodiscard]] const std::vector<db::Row>* costMovementsAhead(qint64 product, QDate day) const override {
        return ahead_.costMovementsAhead(product, day);
    }

    using CostlessSearches = ReadAhead::CostlessSearches;
    [[nodiscard]] bool searchedWithoutCost(qint64 product, QDate day, costs::CostCriterion criterion) const override {
        return ahead_.searchedWithoutCost(product, day, static_cast<int>(criterion));
    }
    void rememberSearchWithoutCost(qint64 product, QDate day, costs::CostCriterion criterion) override {
        ahead_.rememberSearchWithoutCost(product, day, static_cast<int>(criterion));
    }
    void forgetSearchesWithoutCost(qint64 product) { ahead_.forgetSearchesWithoutCost(product); }
    [[nodiscard]] CostlessSearches costlessSearches(bool committed) const { return ahead_.costlessSearches(committed); }
    void startFrom(CostlessSearches remembered) { ahead_.startFrom(std::move(remembered)); }

private:
    OpenEntries& entries_;
    SaleWrites saleWrites_;
    std::vector<std::vector<Value>>
        instrumentKeys_; ///< of the instruments that the batch has written (noteInstrument())
    MissingPriceSource missingPrices_;
    ReferenceRows reference_{context};
    LockedCustomers customers_{context};
    NumberRanges ranges_{context};
    DocumentsAtHand documents_{context};
    ReadAhead ahead_;
};

} // namespace noctar
