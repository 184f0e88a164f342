#pragma once
#include "daemon/books/known_numbers.hpp"
#include "daemon/books/missing_price.hpp"
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"
#include "schema/ledger.hpp"
#include "shop/company/audit_trail.hpp"
#include "shop/costs/source.hpp"
#include "shop/numbering/ranges.hpp"
#include "shop/prices/currency.hpp"
#include "shop/prices/vat.hpp"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace noctar {

class OpenEntries;

/// What a product takes from its subfamily; all blank when that is missing.
struct Subfamily {
    bool stocked = false;
    bool traded = false; ///< bought or sold
    bool costed = false;
    bool byLots = false; ///< kept by lots or by piece
    QString type;
    QString priority;
    int vatCode = 0;
    Decimal stockAccount;
    Decimal salesAccount;
    Decimal costAccount;

    bool isReturnableCrate() const { return type == u"CJ"; }
    /// What is sold on behalf of others, and financial operations, never were our goods.
    bool hasCostOfSales() const { return type != u"CT" && type != u"OF"; }
};

struct Product {
    bool exists = false;
    QString description;
    qint64 multipleOf = 0; ///< one unit of this product is `factor` units of that one
    Decimal factor;
    Subfamily subfamily;
};

struct CostCentre {
    int sector = 0;
    int section = 0;
};

struct AutomaticPosting {
    Decimal account; ///< 0 when the item is not set up
    CostCentre centre;
};

/// The rows whose key begins with one of these documents' keys; none when there are none.
db::Condition keyIsOneOf(const db::Table& table, std::span<const DocumentKey> documents);

/// What the posting of a sale begins with.
struct SaleRows {
    std::optional<db::Row> header; ///< locked, with what the posting reads with it; none when there is no such sale
    std::vector<db::Row> lines;    ///< of a document, those that it takes, in their order
    std::vector<db::Row> payments; ///< of a ticket, in their order
    /// Of a ticket, the keys of the sales that name it, in their order; their rows, unlocked, may change meanwhile.
    std::vector<DocumentKey> documents;
};

/// What the posting of a batch of sales works with. It reads each reference row once and remembers it, so it must not
/// outlive the batch's transaction: the next batch has to see what was changed meanwhile.
/// What posting reads and holds for a batch of sales. It is also where a batch's cost searches read (costs::Source):
/// its invoices' movements held unwritten, the costs searched ahead and the searches that found none.
class Books final : public costs::Source {
public:
    /// Without a source, a missing price is 0.
    explicit Books(Context& context, MissingPriceSource missingPrices = {});

    Context& context;
    /// Two events of one sale may fall in one millisecond, which is the trail's key.
    company::AuditTrail auditTrail{context};
    /// Where a batch of sales keeps its journal entries until it ends; without it each posting writes them at once.
    OpenEntries* openEntries = nullptr;

    db::Database& database() override { return context.db; }
    const costs::StockPreferences& stockPreferences() override;
    /// The installation's cost criterion, as its four letters.
    QString pgetcrit();
    /// Whether costs are replayed from the last inventory instead of read from the movements.
    bool recomputesCosts();

    const Product& product(qint64 code);
    /// Reads in one statement those of the products that are not known yet, with their rows in the price lists: a
    /// document names several, and a statement for each is most of what reading them costs.
    void readProducts(const std::vector<qint64>& codes);
    /// A product's rows in the price lists, in the lists' order, each with its list's kind and currency; a list that is
    /// missing reads as code 0. `readPriceLists` reads those of several products in one statement.
    const std::vector<db::Row>& priceListsOf(qint64 product);
    void readPriceLists(const std::vector<qint64>& products);

    /// The currency of the account that carries a product's stock; 0 when there is none.
    int ownCurrency(qint64 productCode) override;

    /// The currency of the account behind an imputation code; 0 when either is missing.
    int pgetmone(Decimal imputation);
    /// Reads in one statement the currencies of those of the accounts that are not known yet: an entry's lines post to
    /// several, and a statement for each was a round trip on a server.
    void readCurrencies(const std::vector<Decimal>& accounts);
    AutomaticPosting automaticPosting(AutomaticItem item);
    /// Entries dated before it are locked.
    QDate pfecbloq();
    /// The user bound to this workstation; 0 when there is none.
    int workstationUser();

    /// A row of a table that postings only read, by its whole key, as db::Database::find() gives it: every sale of a
    /// batch asks for the same preferences, branches' systems, document types and own accounts.
    template <class... Parts>
    const std::optional<db::Row>& find(const db::Table& table, const Parts&... key) {
        return findByKey(table, {db::toValue(key)...});
    }

    /// The rows of such a table under the first parts of its key, in the key's order: a payment profile's terms.
    template <class... Parts>
    const std::vector<db::Row>& findAll(const db::Table& table, const Parts&... key) {
        return findAllByKey(table, {db::toValue(key)...});
    }

    /// As prices::vatRate and prices::pcargar: each line of a document asks for the rates of the same few codes.
    Decimal vatRate(int vatCode, QDate date);
    /// As prices::ledgerVatRate, which each sales entry asks for its few codes.
    Decimal ledgerVatRate(int vatCode, QDate date);
    const prices::VatClasses& vatClasses(QDate date);

    /// As prices::pxchange: unrounded, and 0 when a rate is missing.
    Decimal convert(Decimal amount, int from, int to, QDate date, prices::RateCriterion criterion);
    Decimal convert(Decimal amount, int from, int to, QDate date) override {
        return convert(amount, from, to, date, prices::latestOfficial);
    }

    UnitPrice askPrice(const MissingPrice& question) const;

    // Rows that postings write, but only the batch can while it holds them: the first posting locks the row, and the
    // others of the batch take it as the last one left it. A sale that is taken back to its savepoint takes back what
    // it changed of them too: keepHeldRows() when it begins, takeBackHeldRows() when it is taken back.

    /// Stamps a branch in SUCU, which locks its row: the postings of one branch take turns, one batch after another.
    void stampBranch(int branch);
    /// The customer's row, locked, with the balance as the batch's postings have left it; none when there is no such
    /// customer. Only the balance and the closing window are kept up to date in it.
    db::Row* lockedCustomer(int customer);
    /// To be called once a posting has moved the balance in a customer's row. Within a batch that keeps its held rows
    /// (`keepsHeldRows`) the row is written by storeHeldRows(), once for all the batch's sales; else at once.
    void balanceMoved(db::Row& customer);
    /// Makes a number the last one used of a range that lockedRanges() gave, at once or, in a batch that keeps its held
    /// rows, when it ends: each collection wrote its range's counter, over what the sale before had written.
    void countNumber(numbering::Range& range, int number);
    /// Records on this workstation's row in LOGIN the number that it is issuing, so that the draws of others pass over
    /// it; in a batch that keeps its held rows, the last one once, when it ends. Inside the batch's transaction nobody
    /// else sees the reservation before the document itself, so each sale's write of it was seen by none.
    void reserveNumber(const DocumentKey& document);
    /// Marks a sale's header in KVENTA posted, with what its posting set on it besides (a ticket's observation): at
    /// once or, in a batch that keeps its held rows, when it ends, together with every other sale's. On a server each
    /// sale's status was a round trip of its own, and nothing in the batch reads a status that its own posting wrote
    /// but through isPosted().
    void markPosted(db::Row header);
    /// Whether the batch has posted the sale, whose header it may not have written yet.
    [[nodiscard]] bool isPosted(const DocumentKey& sale) const;
    /// Keeps the header of a document that the batch's posting has just stored in DOCUME, which nobody else can see
    /// before the batch ends: settling it against its ticket's collection locked and read it again, a round trip on a
    /// server. What writes the header otherwise forgets it first; a sale taken back forgets them all.
    void holdIssuedHeader(db::Row header);
    /// The header as held, kept up to date by whoever writes it through here; none when the batch holds none.
    db::Row* issuedHeader(const DocumentKey& document);
    /// For a write of a document's header that does not go through issuedHeader(). The new documents' rows that the
    /// batch holds are written first, as that write may be of one of them.
    void forgetIssuedHeader(const DocumentKey& document);
    /// Writes what a settlement changed on the header of the document that a ticket is issuing (its collection), at
    /// once or, in a batch that defers its new documents' rows, when it ends: into the held header when the batch
    /// holds the document's rows (holdIssuedRows()), else with the customers' rows. Each collection's new pending
    /// amount and status was a statement of its own, and nobody else sees the header before the commit. Until then
    /// issuedHeader() gives the header as changed, and writeIssuedRows() writes the change for whoever reads it by SQL.
    /// The header itself then counts as stored.
    void headerChanged(db::Row& header);
    /// Holds a new document's rows, in a batch that defers them (`defersIssuedRows`), to be written with those of
    /// every other new document of the batch when it ends, each table's rows in one statement, all of them in one
    /// where the database takes one, where each document wrote its own: an invoice's header, stock movements and
    /// lines, a collection's header and the instrument of its first payment. Its due dates are those that accumulate()
    /// gives it afterwards, as a document just issued has no others; its header is issuedHeader(), and its ticket's
    /// settlement changes both in memory. Whatever reads or writes such rows by SQL before the end has them written
    /// first, with writeIssuedRows().
    void holdIssuedRows(db::Row header, std::vector<db::Row> movements, std::vector<db::Row> lines,
                        std::vector<db::Row> instruments = {});
    /// Whether the batch holds the document's rows, which are not written yet.
    [[nodiscard]] bool holdsUnwritten(const DocumentKey& document) const;
    /// Whether an instrument that a collection of the batch holds for its end, or held and has written since, has the
    /// key of this one, which would then not go in under it.
    [[nodiscard]] bool holdsInstrumentLike(const db::Row& instrument) const;
    /// How many stock movements of the product the batch holds unwritten, dated from `from` (from any day, when null)
    /// to `to`.
    [[nodiscard]] int unwrittenMovementsOf(qint64 product, QDate from, QDate to) const override;
    /// Writes the rows that the batch holds of its new documents, and the changes that it holds of issued headers
    /// (headerChanged()). A row whose key is taken meanwhile, which no single sale can be blamed for, is refused, and
    /// the batch is taken back as when its journal cannot be written.
    void writeIssuedRows() override;
    /// Records an instrument's movement in OFMOV: at once or, in a batch that keeps its held rows, when it ends,
    /// together with every other sale's. Each movement was a round trip of its own on a server, and only a refund
    /// reads them back in the batch, after writeMovements().
    void recordMovement(db::Row movement);
    /// Writes the movements that the batch holds, for a read of OFMOV to find them, and first the new documents' rows,
    /// as such a read finds the movements' instruments in OPFI.
    void writeMovements();
    /// Writes the movements, the customers' rows, the sales' headers, the issued headers, the ranges' counters and the
    /// reservation that the batch's postings have changed, the rows in one statement where the database takes one. A
    /// write that fails then cannot be pinned on one sale, and the batch is taken back as when its journal cannot be
    /// written.
    void storeHeldRows();
    void keepHeldRows();
    void takeBackHeldRows();
    /// The number ranges of a document type at a branch that are valid on a day, locked, with their counters as the
    /// batch's postings have left them: a collection's number is drawn from them and then counted in them. A sale
    /// taken back has them read again.
    std::vector<numbering::Range>& lockedRanges(const QString& type, int branch, QDate day);
    /// What the batch knows of the numbers of a type with its series, for its draws to add to; none outside a batch
    /// that keeps its held rows, where each draw reads anew. A sale taken back has it as the sale found it.
    KnownNumbers* knownNumbers(const QString& type);

    /// A document's rows in VENCIM, in the order of their key, read once a batch and then kept as the batch's
    /// postings change them: a sale reads its invoice's due dates to find the closing window, again to see what falls
    /// due on the day and again to pay it.
    const std::vector<db::Row>& dueRowsOf(const DocumentKey& document);
    /// Where a row of VENCIM that a posting has just written is to be kept, in the order of the key; none when the
    /// batch does not hold its document's rows.
    std::vector<db::Row>* heldDueRows(const DocumentKey& document);
    /// A document that has no rows of VENCIM yet: from here the batch holds those that its postings write, which are
    /// all that there are.
    void holdDueRows(const DocumentKey& document);
    /// A document that the batch has just issued under a number just drawn is named by no row of VENCIM yet: from
    /// here the batch holds those that its postings write, which are all that there are.
    void holdRowsNaming(const DocumentKey& document);
    /// The rows that name the document as the associated one, in the order of the key; none when they are not held.
    std::vector<db::Row>* heldRowsNaming(const DocumentKey& document);
    /// For a write that changed rows of VENCIM otherwise: they are read again when asked for.
    void forgetDueRows();

    // The rows that the sales a batch is about to post begin with, read for several of them at once: each sale began
    // with five statements of its own, and on a server each is a round trip. Each sale takes its rows once; they
    // belong to the savepoint that read them, and go with it or with the batch.

    void holdAhead(const DocumentKey& sale, SaleRows rows);
    /// Whether the batch has read its rows ahead, whether it has taken them since or not.
    [[nodiscard]] bool hasReadAhead(const DocumentKey& sale) const;
    /// None when they were not read ahead, or have been taken or forgotten: the sale reads them itself.
    std::optional<SaleRows> takeAhead(const DocumentKey& sale);
    /// As takeAhead(), leaving them where they are.
    [[nodiscard]] const SaleRows* ahead(const DocumentKey& sale) const;
    /// For a write that may have changed what was read with its header: its due dates.
    void forgetAhead(const DocumentKey& sale);

    /// The movements among which a product's stored cost on a day is searched first, under the batch's criterion, read
    /// ahead for the documents to come (searchCostsAhead() in daemon/stock); none when they were not.
    void holdCostMovementsAhead(qint64 product, QDate day, std::vector<db::Row> movements);
    [[nodiscard]] const std::vector<db::Row>* costMovementsAhead(qint64 product, QDate day) const override;

    /// The products whose stored cost on a day a search gave up on in the last month, where it met none among more
    /// movements than it looks through, under a criterion by its number. The same search over the same movements and
    /// any more that give no cost gives up again, so it is not done again while none that can give one is written:
    /// every sale of a best seller without a recent purchase counted its month of sales once more. The daemon keeps
    /// them from one batch and pass to the next, and forgets a product's when it writes a movement that can give it a
    /// cost; one that another program writes, dated on or after the product's newest movement that enters stock, is
    /// found by the search of that date, which comes first. Those found in a batch count from its commit; the batch's
    /// savepoints taken back forget them, as the movements that they counted may have gone with them.
    struct CostlessSearches {
        std::set<std::tuple<qint64, QDate, int>> searches;
    };
    [[nodiscard]] bool searchedWithoutCost(qint64 product, QDate day, costs::CostCriterion criterion) const override;
    void rememberSearchWithoutCost(qint64 product, QDate day, costs::CostCriterion criterion) override;
    /// For a movement being written that can give the product a cost.
    void forgetSearchesWithoutCost(qint64 product);
    /// What the next batch starts from: those that this one started from, with those that it found when it committed.
    [[nodiscard]] CostlessSearches costlessSearches(bool committed) const;
    /// Those that a batch before this one left.
    void startFrom(CostlessSearches remembered) { costless_ = std::move(remembered); }

    /// Set by a batch that writes its customers' balances, its ranges' counters and its reservation when it ends:
    /// every sale of a batch for the same customer moved them with a statement of its own, which wrote over what the
    /// sale before had written.
    bool keepsHeldRows = false;
    /// Set by a batch that writes its new documents' rows when it ends (holdIssuedRows()); a sale posted alone writes
    /// them at once, so that a taken key falls on it as it always has.
    bool defersIssuedRows = false;

private:
    const std::optional<db::Row>& findByKey(const db::Table& table, std::vector<Value> key);
    const std::vector<db::Row>& findAllByKey(const db::Table& table, std::vector<Value> key);

    MissingPriceSource missingPrices_;
    prices::Exchange exchange_;
    std::optional<costs::StockPreferences> stockPreferences_;
    std::map<qint64, Product> products_;
    std::map<qint64, std::vector<db::Row>> priceLists_;
    std::map<Decimal, int> accountCurrencies_;
    std::optional<std::map<AutomaticItem, AutomaticPosting>> automaticPostings_;
    std::optional<QDate> lockDate_;
    std::optional<int> workstationUser_;
    std::map<std::pair<int, QDate>, Decimal> vatRates_;
    std::map<std::pair<int, QDate>, Decimal> ledgerVatRates_;
    std::map<QDate, prices::VatClasses> vatClasses_;
    /// By the key's values, which compare as the database compares them, texts without their trailing blanks: a
    /// posting looks a few dozen rows up a sale, and writing each key out as a text to find it cost more than the look.
    std::map<std::pair<const db::Table*, std::vector<Value>>, std::optional<db::Row>> referenceRows_;
    std::map<std::pair<const db::Table*, std::vector<Value>>, std::vector<db::Row>> referenceRowSets_;
    std::set<int> stampedBranches_;
    std::map<int, std::optional<db::Row>> lockedCustomers_;
    std::vector<db::Row> postedSales_;                          ///< their headers, to be written
    std::map<std::pair<QString, int>, db::Row> issuedHeaders_;  ///< by the document's key, without blanks
    std::map<std::pair<QString, int>, db::Row> changedHeaders_; ///< with their changes, not written yet
    std::vector<db::Row> movements_;                            ///< of instruments, the first ones written
    std::size_t movementsWritten_ = 0;
    std::map<std::pair<QString, int>, std::vector<db::Row>> dueRows_; ///< by the document's key, without blanks
    std::map<std::pair<QString, int>, std::vector<db::Row>> rowsNaming_;
    std::map<std::pair<QString, int>, std::optional<SaleRows>> ahead_; ///< none once taken or forgotten
    /// A new document's rows, held until the batch writes them.
    struct IssuedRows {
        std::pair<QString, int> key;
        db::Row header;
        std::vector<db::Row> movements;
        std::vector<db::Row> lines;
        std::vector<db::Row> dueRows; ///< all that name it as their owner
        std::vector<db::Row> instruments;
    };
    /// Those from `issuedWritten_` on are not written yet.
    std::vector<IssuedRows> issued_;
    std::size_t issuedWritten_ = 0;
    /// The unwritten rows of the document, kept as they were for the sale being posted before it changes them.
    IssuedRows* unwritten(const DocumentKey& document);
    void writeNewDocuments();
    /// Copies of the new documents' rows that the batch has not written, each table's together.
    struct UnwrittenRows {
        std::vector<db::Row> movements;
        std::vector<db::Row> lines;
        std::vector<db::Row> dueRows;
        std::vector<db::Row> headers;
        std::vector<db::Row> instruments;
    };
    [[nodiscard]] UnwrittenRows unwrittenRows() const;
    /// Once the rows have been written, with how many of each table were: a taken key refuses them all.
    void documentsWritten(const UnwrittenRows& rows, std::span<const int> written);
    /// Keeps the changed header, or that there was none, as it was for the sale being posted before it touches it.
    void keepChangedHeader(const std::pair<QString, int>& key);
    void writeChangedHeaders();
    std::map<std::pair<qint64, QDate>, std::vector<db::Row>> costMovementsAhead_;
    CostlessSearches costless_;      ///< as the batch started, less those forgotten since
    CostlessSearches costlessFound_; ///< by this batch
    /// A type, a branch and a day.
    using RangeKey = std::tuple<QString, int, QDate>;
    /// By their key in VTIPSUC, whose day is the first that they are valid on.
    using CountedRanges = std::map<RangeKey, int>;

    std::map<RangeKey, std::vector<numbering::Range>> lockedRanges_; ///< by the day that they were asked for
    CountedRanges countedRanges_;                                    ///< the counters to be written
    std::optional<DocumentKey> reservation_;                         ///< to be written
    std::map<QString, KnownNumbers> knownNumbers_;                   ///< by the type with its series
    /// As they were when the sale being posted began: the stamps, each customer that it has asked for, if the batch
    /// held it then, and the ranges with their counters and the reservation, which the batch had not written.
    struct Kept {
        std::set<int> stampedBranches;
        std::map<int, std::optional<std::optional<db::Row>>> customers;
        std::map<RangeKey, std::vector<numbering::Range>> lockedRanges;
        CountedRanges countedRanges;
        std::optional<DocumentKey> reservation;
        /// What was known of each type that the sale asked for; none for one that the batch knew nothing of.
        std::map<QString, std::optional<KnownNumbers>> knownNumbers;
        std::size_t postedSales = 0;
        std::size_t movements = 0;
        std::size_t movementsWritten = 0;
        std::size_t issued = 0;
        std::size_t issuedWritten = 0;
        /// The header and due dates of an earlier sale's invoice that this one changed, by its place in `issued_`.
        std::map<std::size_t, std::pair<db::Row, std::vector<db::Row>>> touched;
        /// The changed headers that this one touched, as they were; none for one that it changed first.
        std::map<std::pair<QString, int>, std::optional<db::Row>> changedHeaders;
    } kept_;
};

} // namespace noctar
