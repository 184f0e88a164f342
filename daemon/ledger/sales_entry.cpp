/*
 * Turns one sales document into accounting lines: income, customer, VAT and rounding in the sales
 * entry, and stock against cost in the cost-of-sales entry. The constructor of DocumentEntries
 * settles what the lines share, and post() then gathers them in a fixed order, since VAT needs the
 * taxable bases left by the income step and rounding needs the sum of both. The functions at the
 * end wrap this in a transaction and set the entry's number on the header, where a positive number
 * marks a document as posted. Stored costs can be searched beforehand for many documents, grouped
 * by day.
 */
#include "daemon/ledger/sales_entry.hpp"

#include "daemon/batch/document_text.hpp"
#include "daemon/ledger/accounts.hpp"
#include "daemon/stock/cost.hpp"
#include "daemon/stock/movement_cost.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/code_tables.hpp"
#include "schema/customers.hpp"
#include "schema/documents.hpp"
#include "schema/preferences.hpp"
#include "shop/company/audit_trail.hpp"
#include "shop/prices/line_value.hpp"

namespace noctar {
namespace {

// The folder types, whole or by their first letters, that change how a document is posted.
constexpr char workOrderFolder[] = "ORDT";
constexpr char unnumberedFolders[] = "GE";
constexpr char ownAccountFolders[] = "CO";
constexpr char uncostedFolders[] = "CE";
constexpr char adjustmentFolder[] = "IFIV";
constexpr char customerFolder[] = "CLIE";
/// Where this folder type exists, a credit note is valued at its own date instead of its invoice's.
constexpr char ownDateFolderType[] = "COAC";

// A header with a VAT code above this leaves no taxable base in addWholeAmount(), so addVat() adds
// no line for it.
constexpr int lastHeaderVatCode = 15;

// Turns two percentages, applied one after the other, into the factor that remains: 10 and 5 give
// 90 * 95 / 10000 = 0.855, not 0.85. Two zeros give 1.
Decimal afterDiscounts(Decimal first, Decimal second) {
    return (100 - first) * (100 - second) / 10'000;
}

QString referenceTo(const db::Row& document, int width) {
    return spaced({document[DOCUME.DocuTip], document[DOCUME.DocuNro]}, width) + ' ' +
           text::number(document[DOCUME.Nro_deudor], 6);
}

/// The date of the rates, the VAT and the costs.
QDate accountingDate(db::Database& db, const db::Row& document) {
    // A credit note that carries no invoice date falls through to its own date of issue.
    const bool corrects = document[DOCUME.DocuTip].startsWith(u'N') && !document[DOCUME.DocuAfcFch].isNull();
    return corrects && !db.from(CARPTI).key(QString(ownDateFolderType)).exists() ? document[DOCUME.DocuAfcFch]
                                                                                 : document[DOCUME.DocuFchEmi];
}

// The result also steers the posting: folderType() reads it, so a work order is tested for costs
// and adjustments by the type of its associated folder. With no folder, that type reads as empty
// and neither case applies.
std::optional<Folder> folderOfLines(Context& context, const Folder& folder) {
    if (folder.type == workOrderFolder)
        return associatedFolder(context, folder);
    if (folder.type.startsWith(unnumberedFolders))
        return Folder{folder.type};
    if (folder.type.startsWith(ownAccountFolders))
        return {};
    return folder;
}

// When the batch holds no locked row for the customer, the name stays empty, the price list 0 and
// the folder unset.
struct Customer {
    QString name;
    int priceList = 0;
    Decimal account;
    std::optional<Folder> folder;
};

// The account is settled in steps, each handed the one found so far: the customer's imputation,
// then the customer's own account for the currency, then that of the folder's subject.
Customer customerOf(BatchMemory& memory, const db::Row& document) {
    Context& context = memory.context;
    const int number = document[DOCUME.Nro_deudor];
    Customer customer;
    // The batch has locked the customer's row, whose balance the document has just moved; its account's heading is a
    // reference row.
    if (const db::Row* row = memory.lockedCustomer(number)) {
        QString folderType;
        // If either the imputation or its heading is missing, the folder type stays empty.
        if (const std::optional<db::Row>& imputation = memory.find(IMPUTA, (*row)[DEUDOR.Cod_imputa])) {
            if (const std::optional<db::Row>& heading = memory.find(RUBROS, (*imputation)[IMPUTA.Cod_rubro]))
                folderType = (*heading)[RUBROS.CarpTip];
        }
        // Only the type CLIE takes the customer's number: customer 123 gives folder CLIE 123,
        // while another type gives number 0.
        customer = {(*row)[DEUDOR.Nom_deudor], (*row)[DEUDOR.Cod_lista], (*row)[DEUDOR.Cod_imputa],
                    Folder{folderType, folderType == customerFolder ? number : 0}};
    }
    const int currency = document[DOCUME.DocuMoneda];
    customer.account = subjectOwnAccount(memory, customerAccounts, number, currency, customer.account);
    // Comes last, so that the account of the folder's subject prevails over the customer's. The
    // lookup drops the first letter of the folder type, so COXX asks for OXX.
    if (const QString type = document[DOCUME.CarpTipo]; type.startsWith(ownAccountFolders)) {
        const int subject = context.db.from(FOLDER).key(type, document[DOCUME.CarpNro]).value(FOLDER.CarpDepo);
        customer.account = subjectOwnAccount(memory, type.mid(1), subject, currency, customer.account);
    }
    return customer;
}

std::vector<qint64> productsOf(const std::vector<db::Row>& items) {
    std::vector<qint64> products;
    products.reserve(items.size());
    for (const db::Row& item : items)
        products.push_back(item[DOCULI.Cod_prod]);
    return products;
}

// The entry follows the date of issue, not accountingDate(): a credit note issued today enters
// today's entry even when its rates are those of its invoice's day.
Entry entryOfDocument(BatchMemory& memory, Journal journal, const db::Row& document) {
    return entryOfDay(memory, journal, document[DOCUME.DocuFchEmi], document[DOCUME.SucuCod]);
}

/// Invoices and credit notes for goods post each line, with its cost; the others their whole amount.
bool postsItems(const QString& type) {
    const DocumentKey document{type};
    return document.isOneOf(invoices) || (document.isCreditNote() && !document.isCreditForEither());
}

/// What a document credits to sales, as a sale does; the others debit them, as a credit note does.
bool creditsSales(const QString& type) {
    const DocumentKey document{type};
    return document.isOneOf(invoices) || document.is(DocumentKind::DebitDocument);
}

/// What one document posts to the sales journal, and to the cost of sales for its goods.
class DocumentEntries {
public:
    /// `items` are the document's lines as just stored, when they are at hand.
    DocumentEntries(BatchMemory& memory, const db::Row& document, std::optional<std::vector<db::Row>> items = {},
                    const prices::DocumentTotals* stated = nullptr)
        : memory_(memory), db_(memory.context.db), document_(document), items_(std::move(items)), stated_(stated),
          type_(document[DOCUME.DocuTip]), preferences_(memory.find(PREFVE, ownRow).value_or(db::Row(PREFVE))),
          customer_(customerOf(memory, document)), entry_(entryOf(Journal::Sales)),
          side_(creditsSales(type_) ? Side::Credit : Side::Debit),
          common_{.currency = document[DOCUME.DocuMoneda],
                  .rateDate = accountingDate(db_, document),
                  .caption = customer_.name,
                  .reference = referenceTo(document, numberWidth),
                  .branch = postingBranch(memory, document[DOCUME.SucuCod]),
                  .folder = folderOfLines(memory.context, {document[DOCUME.CarpTipo], document[DOCUME.CarpNro]}),
                  .centre = {document[DOCUME.Cod_sector], document[DOCUME.Cod_seccio]},
                  .summarised = preferences_[PREFVE.PrefAsient] == u"R"} {}

    /// Gives the number of the sales entry.
    int post() {
        if (postsItems(type_))
            addItems();
        else
            addWholeAmount();
        addCustomer();
        addVat();
        // Must come last: it compares the document's total with the income, VAT included, and then
        // levels the lines gathered so far.
        addRounding();
        postLines(memory_, entry_, lines_);
        return entry_.number;
    }

private:
    Entry entryOf(Journal journal) const { return entryOfDocument(memory_, journal, document_); }
    Decimal accountFor(AutomaticItem item) const { return memory_.automaticPosting(item).account; }
    QString folderType() const { return common_.folder.value_or(Folder{}).type; }

    /// Adds a line to what the customer's line has to balance. A negative amount lands on the customer's side.
    JournalLine& addIncome(Decimal account, Decimal amount) {
        // VAT passes through here too, so income_ ends as everything that faces the customer's
        // line. The returned reference holds only until the next line is added to lines_, so
        // callers adjust the line at once.
        income_ += amount;
        return lines_.emplace_back(common_.posting(account, side_, amount));
    }

    void addItems() {
        // Costs need both the preference and a folder whose type does not begin with CE. Without
        // them no cost-of-sales entry is asked for.
        const bool costed = preferences_[PREFVE.PrefCstVta] && !folderType().startsWith(uncostedFolders);
        std::vector<JournalLine> costLines;
        // Lines given to the constructor are moved out, so this can run only once per object.
        // Otherwise they are read for update, because a FIFO cost may be written back to them.
        std::vector<db::Row> items =
            items_ ? std::move(*items_)
                   : db_.from(DOCULI).key(type_, document_[DOCUME.DocuNro]).orderByKey().forUpdate().all();
        memory_.readPriceLists(productsOf(items));
        if (costed)
            searchCosts(items);
        for (db::Row& item : items) {
            addSale(item);
            if (costed)
                addCost(item, costLines);
        }
        if (costed)
            postLines(memory_, entryOf(Journal::CostOfSales), costLines);
    }

    void addSale(const db::Row& item) {
        const qint64 product = item[DOCULI.Cod_prod];
        const QString& description = memory_.product(product).description;
        const SalesAccount sales = salesAccountOf(memory_, {.product = product,
                                                            .list = item[DOCULI.DLinList],
                                                            .customerList = customer_.priceList,
                                                            .currency = common_.currency,
                                                            .vatRate = item[DOCULI.Por_iva],
                                                            .date = common_.rateDate});
        // A doubtful account is only noted in the audit trail; the line is still posted to it.
        if (sales.doubtful)
            company::recordEvent(memory_.context, company::currentUser,
                                 "Impu dudosa: " + text::number(product, 15) + " en " + text::number(entry_.number, 6));

        // The discounts of the header are spread over the lines: a line net of 200 under a header
        // discount of 10 counts as 180.
        const Decimal headerFactor = afterDiscounts(document_[DOCUME.DocuDto1], document_[DOCUME.DocuDto2]);
        const Decimal net = item[DOCULI.DocuNetoLi] * headerFactor;
        // The base gathers under the line's VAT code whether or not discounts are posted apart, so
        // the VAT is the same either way.
        taxable_[sales.vatCode] += net;
        if (!preferences_[PREFVE.PrefSepDes]) {
            addIncome(sales.account, net).caption = description;
            return;
        }
        // With discounts apart, sales take the full price and a second line takes the difference.
        // For 2 units at 50, with 10 off in the header and 5 off in the line, sales get 100 and
        // the discount is 100 * (1 - 0.9 * 0.95) = 14.5, which leaves 85.5.
        const Decimal gross = item[DOCULI.DocuCantid] * item[DOCULI.Precio];
        const Decimal discount =
            gross * (1 - headerFactor * afterDiscounts(item[DOCULI.DocuDescLi], item[DOCULI.DocuBoniLi]));
        addIncome(sales.account, gross).caption = description;
        // Negated, a discount lands on the side opposite to sales. A negative discount is a
        // surcharge and lands on the side of sales; a zero one adds a line of zero to the
        // surcharges account.
        addIncome(accountFor(discount > 0 ? AutomaticItem::Discounts : AutomaticItem::Surcharges), -discount).caption =
            description;
    }

    void addCost(db::Row& item, std::vector<JournalLine>& costLines) {
        const Product& product = memory_.product(item[DOCULI.Cod_prod]);
        if (!product.subfamily.hasCostOfSales())
            return;
        const costs::UnitCost unit = unitCostOf(item);
        // A negative cost in either currency leaves the line without cost postings. A cost of zero
        // still posts.
        if (unit.national < 0 || unit.dollars < 0)
            return;
        JournalLine line = common_;
        line.caption = product.description;
        // The value is set here in both currencies, so the amount passed to posting() below is 0.
        // For 3 units at 10 national and 0.25 dollars it is 30 and 0.75.
        line.value = {unit.national * item[DOCULI.DocuCantid], unit.dollars * item[DOCULI.DocuCantid]};
        // Stock goes on the side of sales and cost on the other: an invoice credits stock and
        // debits cost, and a credit note does the reverse.
        costLines.push_back(line.posting(product.subfamily.stockAccount, side_, 0));
        costLines.push_back(line.posting(product.subfamily.costAccount, opposite(side_), 0));
    }

    /// No line's cost follows from what another line of the document writes, and the stock rows of them all are
    /// written by now: the stored costs of all their products are searched together.
    void searchCosts(const std::vector<db::Row>& items) {
        const costs::CostCriterion criterion =
            costs::costCriterion(memory_.costCriterionLetters()).value_or(costs::CostCriterion::Unknown);
        // Only these two criteria are searched together. A FIFO cost depends on the quantity of
        // each line, and the rest are left to unitCostOf().
        if (criterion != costs::CostCriterion::LastPurchase && criterion != costs::CostCriterion::Average)
            return;
        std::vector<qint64> products;
        for (const db::Row& item : items) {
            const qint64 product = item[DOCULI.Cod_prod];
            // Skips what unitCostOf() would not look up: products without cost of sales and lines
            // that already hold a positive cost. A product on several lines is searched once.
            if (memory_.product(product).subfamily.hasCostOfSales() && item[DOCULI.LogCosMN] <= 0 &&
                std::ranges::find(products, product) == products.end())
                products.push_back(product);
        }
        searchedCosts_ = costByCriterion(memory_, products, criterion, common_.rateDate);
    }

    /// A FIFO cost cannot be told again later, so the line keeps it.
    costs::UnitCost unitCostOf(db::Row& item) {
        // The order of the sources matters: FIFO is worked out first and ignores any cost stored
        // in the line; then come the line's own cost, the costs searched together and, last, a
        // search for this product alone.
        const qint64 product = item[DOCULI.Cod_prod];
        const costs::CostCriterion criterion =
            costs::costCriterion(memory_.costCriterionLetters()).value_or(costs::CostCriterion::Unknown);
        if (criterion == costs::CostCriterion::Fifo) {
            const costs::UnitCost cost =
                costs::newestPurchasesCost(memory_, product, common_.rateDate, item[DOCULI.DocuCantid]);
            // Writes only a positive cost, and only where the line holds none, so a cost kept
            // earlier is not overwritten.
            if (cost.national > 0 && item[DOCULI.Precio2] <= 0)
                db_.update(item.set(DOCULI.Precio2, cost.national));
            return cost;
        }
        if (item[DOCULI.LogCosMN] > 0)
            return {.national = item[DOCULI.LogCosMN], .dollars = item[DOCULI.LogCosUS]};
        if (const auto searched = searchedCosts_.find(product); searched != searchedCosts_.end())
            return searched->second;
        return unitCostUnder(memory_, {.product = product, .date = common_.rateDate, .criterion = criterion});
    }

    /// Debit notes and the like, which other programs write, have an amount but no goods.
    void addWholeAmount() {
        AutomaticItem item = side_ == Side::Credit ? AutomaticItem::Surcharges : AutomaticItem::Discounts;
        // The adjustment folder overrides the account for either side.
        if (folderType() == adjustmentFolder)
            item = AutomaticItem::FinancialAdjustments;
        // A total of 122 with 22 of VAT posts 100 here; addVat() adds the VAT from the base kept
        // below.
        const Decimal net = document_[DOCUME.DocuTotal] - document_[DOCUME.DocuIva];
        addIncome(accountFor(item), net);
        if (document_[DOCUME.DocuCodIva] <= lastHeaderVatCode)
            taxable_[document_[DOCUME.DocuCodIva]] = net;
    }

    // Added directly and not through addIncome(), so that income_ holds just the opposite side: an
    // invoice of 122 debits the customer 122 against 100 of sales and 22 of VAT.
    void addCustomer() {
        JournalLine& line =
            lines_.emplace_back(common_.posting(customer_.account, opposite(side_), document_[DOCUME.DocuTotal]));
        // The customer's line carries the customer's folder and no cost centre, in place of those
        // that the document's other lines share.
        line.folder = customer_.folder;
        line.centre = {};
    }

    void addVat() {
        std::map<int, VatPosting> postings;
        std::map<Decimal, int> codesOfRate;
        for (const auto& [code, base] : taxable_) {
            // A code whose base nets to zero or less gets no VAT line, nor does one whose posting
            // has no account.
            const VatPosting vat = base > 0 ? vatPostingOn(memory_, code, common_.rateDate) : VatPosting{};
            if (!vat.account.isZero()) {
                postings[code] = vat;
                ++codesOfRate[vat.rate];
            }
        }
        for (const auto& [code, vat] : postings) {
            // The CFE states one amount per rate. When two codes share a rate, posting that amount
            // for each would count it twice, so each is worked out from its own base and rounded
            // to 2 decimals.
            const std::optional<Decimal> stated = codesOfRate[vat.rate] == 1 ? statedVat(vat.rate) : std::nullopt;
            JournalLine& line =
                addIncome(vat.account, stated.value_or(prices::vatOn(taxable_[code], vat.rate).rounded(2)));
            line.folder.reset();
            line.centre = {};
        }
    }

    /// The VAT that the CFE declares at a standard rate, where it states what the customer was charged.
    std::optional<Decimal> statedVat(Decimal rate) const {
        if (!stated_ || !stated_->statesWhatWasCharged() || rate <= 0)
            return std::nullopt;
        const prices::VatClasses& rates = stated_->rates();
        // When the basic and minimum rates are equal, the rate cannot tell which amount applies,
        // so neither is used and the VAT is calculated.
        if (rate == rates.basic.rate && rate != rates.minimum.rate)
            return stated_->basicVat();
        if (rate == rates.minimum.rate && rate != rates.basic.rate)
            return stated_->minimumVat();
        return std::nullopt;
    }

    void addRounding() {
        const Decimal account = accountFor(AutomaticItem::Rounding);
        // Without a rounding account nothing is added, neither the difference in the total nor the
        // levelling lines.
        if (account <= 0)
            return;
        // Takes what the income lacks to reach the total: 122.00 against 121.99 posts 0.01 on the
        // side of sales, and an excess lands on the other side.
        JournalLine line = common_.posting(account, side_, document_[DOCUME.DocuTotal] - income_.rounded(2));
        line.caption = "Redondeo";
        line.summarised = true;
        lines_.push_back(line);

        // The line above is already in the list when the missing debit is measured. The copies
        // reuse its account and caption, each with one part of that debit as its value.
        line.side = Side::Debit;
        for (const KnownValue& part : levellingParts(missingDebit(memory_, lines_))) {
            line.value = part;
            lines_.push_back(line);
        }
    }

    // Members are initialised in this order, and some depend on it: entry_ uses memory_ and
    // document_, side_ uses type_, and common_ uses db_, preferences_ and customer_.
    BatchMemory& memory_;
    db::Database& db_;
    // Held by reference: the header must outlive this object.
    const db::Row& document_;
    std::optional<std::vector<db::Row>> items_;
    const prices::DocumentTotals* stated_; ///< the money of its CFE, when it has just been posted from its sale
    QString type_;
    db::Row preferences_;
    Customer customer_;
    Entry entry_;
    Side side_;          ///< of the sales; the customer takes the other
    JournalLine common_; ///< what most of the document's lines share
    std::vector<JournalLine> lines_;
    // Kept unrounded while lines are added; addRounding() rounds the sum once.
    Decimal income_;
    std::map<int, Decimal> taxable_; ///< by VAT code
    std::map<qint64, costs::UnitCost> searchedCosts_;
};

} // namespace

void postToSalesEntry(BatchMemory& memory, const DocumentKey& document) {
    db::Database& db = memory.context.db;
    db::Transaction transaction(db);
    // Any header kept in memory is dropped first, since the row is read again from the database
    // and changed below. If the document does not exist, nothing is posted.
    memory.forgetHeader(document);
    if (auto row = db.findForUpdate(DOCUME, document.type, document.number))
        postToSalesEntry(memory, *row);
    transaction.commit();
}

void postToSalesEntry(BatchMemory& memory, db::Row& header) {
    db::Database& db = memory.context.db;
    db::Transaction transaction(db);
    // Guards against posting twice: a header that already names an entry only leaves an event in
    // the audit trail.
    if (header[DOCUME.DocuNAsie] > 0)
        company::recordEvent(memory.context, company::currentUser, "(V)Asiento Existente: " + referenceTo(header, 6));
    else
        db.update(header.set(DOCUME.DocuNAsie, DocumentEntries(memory, header).post()));
    transaction.commit();
}

// Finds the entry through the same function as DocumentEntries, from the date of issue and the
// branch, so the header must have both before this is called.
int salesEntryOf(BatchMemory& memory, const db::Row& header) {
    return entryOfDocument(memory, Journal::Sales, header).number;
}

// Does not test for an existing entry number, as the header arrives with one. A second call for
// the same document would post it again.
void postNewDocument(BatchMemory& memory, db::Row& header, std::optional<std::vector<db::Row>> lines,
                     const prices::DocumentTotals* stated) {
    db::Database& db = memory.context.db;
    db::Transaction transaction(db);
    // The header was stored naming the entry already, and is not written again.
    header.set(DOCUME.DocuNAsie, DocumentEntries(memory, header, std::move(lines), stated).post());
    db.update(header);
    transaction.commit();
}

void searchCostsOfSalesAhead(BatchMemory& memory, std::span<const ComingDocument> documents) {
    if (!memory.find(PREFVE, ownRow).value_or(db::Row(PREFVE))[PREFVE.PrefCstVta])
        return;
    // Grouped by day because a cost is searched as of a date; a product sold on two days is
    // searched for each.
    std::map<QDate, std::vector<qint64>> productsByDay;
    for (const ComingDocument& document : documents) {
        if (!postsItems(document.type))
            continue;
        std::vector<qint64>& products = productsByDay[document.date];
        for (const qint64 product : document.products) {
            // Its line is new, and knows no cost of its own.
            if (memory.product(product).subfamily.hasCostOfSales() &&
                std::ranges::find(products, product) == products.end())
                products.push_back(product);
        }
    }
    for (const auto& [day, products] : productsByDay)
        searchCostsAhead(memory, products, day);
}

} // namespace noctar
