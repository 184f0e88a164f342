#pragma once
#include "daemon/books/known_numbers.hpp"
#include "daemon/books/locked_customers.hpp"
#include "daemon/books/missing_price.hpp"
#include "daemon/books/number_ranges.hpp"
#include "daemon/books/read_ahead.hpp"
#include "daemon/books/reference_rows.hpp"
#include "daemon/books/write_behind.hpp"
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"
#include "shop/company/audit_trail.hpp"
#include "shop/costs/source.hpp"

#include <span>

namespace noctar {

class OpenEntries;

/// The rows whose key begins with one of these documents' keys; none when there are none.
db::Condition keyIsOneOf(const db::Table& table, std::span<const DocumentKey> documents);

/// Whether a batch holds the rows of the new documents that its sales issue for its end (Books::holdIssuedRows()).
enum class NewDocuments {
    /// Each is written as it is posted: a sale posted alone, so that a taken key falls on it, and every batch on
    /// SQLite, where a statement costs no round trip.
    WrittenAsPosted,
    /// Written together when the batch ends, to spare a server the round trips.
    HeldForTheEnd,
};

/// What the posting of a batch of sales works with: the rows that it reads once and remembers, those that it locks,
/// the number ranges that it draws from, the rows that it holds for its end and those that it reads ahead. It belongs
/// to one batch, and must not outlive its transaction: the next batch has to see what was changed meanwhile. What the
/// batch's postings write of the customers' balances, the ranges' counters, the reservation, the sales' status, the
/// instruments' movements, the audit events and the journal (`entries`) is held until the batch writes it, once for
/// all its sales, as each would write over what the sale before it had written. It is also where the batch's cost
/// searches read (costs::Source): its invoices' movements held unwritten, the costs searched ahead and the searches
/// that found none.
class Books final : public costs::Source {
public:
    /// Without a source, a missing price is 0.
    Books(Context& context, OpenEntries& entries, NewDocuments newDocuments, MissingPriceSource missingPrices = {});

    Context& context;
    /// Held for the batch's end. Two events of one sale may fall in one millisecond, which is the trail's key.
    company::AuditTrail auditTrail{context};

    /// Where the batch keeps its journal entries until it ends.
    OpenEntries& openEntries() { return entries_; }
    /// Whether the batch writes its new documents' rows when it ends (holdIssuedRows()).
    [[nodiscard]] bool defersIssuedRows() const { return newDocuments_ == NewDocuments::HeldForTheEnd; }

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

    // Rows that postings write, but only the batch can while it holds them: the first posting locks the row, and the
    // others of the batch take it as the last one left it. A sale that is taken back to its savepoint takes back what
    // it changed of them too: keepHeldRows() when it begins, takeBackHeldRows() when it is taken back.

    void stampBranch(int branch) { customers_.stampBranch(branch); }
    /// The customer's row, locked, as the batch's postings have left it: what they change in it is written by
    /// storeHeldRows(), once for all the batch's sales.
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

    /// Marks a sale's header in KVENTA posted, with what its posting set on it besides (a ticket's observation), when
    /// the batch ends, together with every other sale's. Inside the batch a posted status is read through isPosted()
    /// alone.
    void markPosted(db::Row header) { writeBehind_.markPosted(std::move(header)); }
    [[nodiscard]] bool isPosted(const DocumentKey& sale) const { return writeBehind_.isPosted(sale); }
    /// Keeps the header of a document that the batch's posting has just stored in DOCUME, which nobody else can see
    /// before the batch ends, for its ticket's settlement. What writes the header otherwise forgets it first; a sale
    /// taken back forgets them all.
    void holdIssuedHeader(db::Row header) { writeBehind_.holdIssuedHeader(std::move(header)); }
    db::Row* issuedHeader(const DocumentKey& document) { return writeBehind_.issuedHeader(document); }
    /// Keeps the headers, as locked, and the due dates of documents stored before the batch, which its coming tickets
    /// settle, as it keeps those that it issues (issuedHeader(), dueRowsOf()).
    void holdStoredDocuments(std::vector<db::Row> headers, std::vector<db::Row> dueRows) {
        writeBehind_.holdStoredDocuments(std::move(headers), std::move(dueRows));
    }
    void forgetIssuedHeader(const DocumentKey& document) { writeBehind_.forgetIssuedHeader(document); }
    /// Writes what a settlement changed on the header of the document that a ticket is issuing (its collection), at
    /// once or, in a batch that defers its new documents' rows, when it ends: into the held header when the batch
    /// holds the document's rows (holdIssuedRows()), else with the customers' rows, as nobody else sees the header
    /// before the commit. Until then
    /// issuedHeader() gives the header as changed, and a reader that must find it has the change written first
    /// (writeHeldDocuments()). The header itself then counts as stored. Held where the batch holds its new documents,
    /// on a server, for the reason that it holds them.
    void headerChanged(db::Row& header) { writeBehind_.headerChanged(header, defersIssuedRows()); }
    /// Holds a new document's rows, in a batch that defers them (defersIssuedRows()), to be written with those of
    /// every other new document of the batch when it ends, each table's rows in one statement, all of them in one
    /// where the database takes one: an invoice's header, stock movements and lines, a collection's header and the
    /// instrument of its first payment. Its due dates are those that accumulate()
    /// gives it afterwards, as a document just issued has no others; its header is issuedHeader(), and its ticket's
    /// settlement changes both in memory. A reader that must find such rows before the end has them all written first
    /// (writeHeldDocuments()), and a row whose key is taken meanwhile is then refused (Refusal).
    void holdIssuedRows(db::Row header, std::vector<db::Row> movements, std::vector<db::Row> lines,
                        std::vector<db::Row> instruments = {}) {
        writeBehind_.holdIssuedRows(std::move(header), std::move(movements), std::move(lines), std::move(instruments));
    }
    /// For a statement that must find the new documents' rows and the issued headers' changes that the batch holds: a
    /// developer's build stops at one that may touch them while they are held.
    void writeHeldDocuments() { writeBehind_.writeHeldDocuments(); }
    /// For a query that must find what the batch holds: writes what it may meet of it, the documents' rows and the
    /// headers' changes together, and the instruments' movements.
    void writeHeldRowsMetBy(const db::Query& query) { writeBehind_.writeHeldRowsMetBy(query); }
    [[nodiscard]] bool holdsUnwritten(const DocumentKey& document) const {
        return writeBehind_.holdsUnwritten(document);
    }
    [[nodiscard]] bool holdsDocumentOf(const DocumentKey& ticket) const { return writeBehind_.holdsDocumentOf(ticket); }
    [[nodiscard]] bool holdsInstrumentLike(const db::Row& instrument) const {
        return writeBehind_.holdsInstrumentLike(instrument);
    }
    [[nodiscard]] int unwrittenMovementsOf(qint64 product, QDate from, QDate to) const override {
        return writeBehind_.unwrittenMovementsOf(product, from, to);
    }
    /// Records an instrument's movement in OFMOV when the batch ends, together with every other sale's. A reader of
    /// them in the batch has them written first (writeHeldRowsMetBy()).
    void recordMovement(db::Row movement) { writeBehind_.recordMovement(std::move(movement)); }
    /// Writes the movements, the customers' rows, the sales' headers, the issued headers, the ranges' counters and the
    /// reservation that the batch's postings have changed, the rows in one statement where the database takes one. A
    /// write that fails then cannot be pinned on one sale, and the batch is taken back as when its journal cannot be
    /// written.
    void storeHeldRows();
    void keepHeldRows();
    void takeBackHeldRows();

    /// A sale reads its invoice's due dates to find the closing window, again to see what falls due on the day and
    /// again to pay it.
    const std::vector<db::Row>& dueRowsOf(const DocumentKey& document) { return writeBehind_.dueRowsOf(document); }
    std::vector<db::Row>* heldDueRows(const DocumentKey& document) { return writeBehind_.heldDueRows(document); }
    void holdDueRows(const DocumentKey& document) { writeBehind_.holdDueRows(document); }
    /// A document that the batch has just issued under a number just drawn is named by no row of VENCIM yet.
    void holdRowsNaming(const DocumentKey& document) { writeBehind_.holdRowsNaming(document); }
    std::vector<db::Row>* heldRowsNaming(const DocumentKey& document) { return writeBehind_.heldRowsNaming(document); }
    void forgetDueRows() { writeBehind_.forgetDueRows(); }

    // The rows that the sales a batch is about to post begin with, read for several of them at once (ReadAhead).

    void holdAhead(const DocumentKey& sale, SaleRows rows) { ahead_.holdAhead(sale, std::move(rows)); }
    [[nodiscard]] bool hasReadAhead(const DocumentKey& sale) const { return ahead_.hasReadAhead(sale); }
    std::optional<SaleRows> takeAhead(const DocumentKey& sale) { return ahead_.takeAhead(sale); }
    [[nodiscard]] const SaleRows* ahead(const DocumentKey& sale) const { return ahead_.ahead(sale); }
    void forgetAhead(const DocumentKey& sale) { ahead_.forgetAhead(sale); }
    void holdCostMovementsAhead(qint64 product, QDate day, std::vector<db::Row> movements) {
        ahead_.holdCostMovementsAhead(product, day, std::move(movements));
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
    NewDocuments newDocuments_;
    MissingPriceSource missingPrices_;
    ReferenceRows reference_{context};
    LockedCustomers customers_{context};
    NumberRanges ranges_{context};
    WriteBehind writeBehind_{context};
    ReadAhead ahead_;
};

} // namespace noctar
