#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"
#include "schema/ledger.hpp"
#include "shop/costs/source.hpp"
#include "shop/prices/currency.hpp"
#include "shop/prices/vat.hpp"

#include <map>
#include <optional>
#include <vector>

namespace noctar {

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

/// What the lines of a document of the tills read of the reference tables, all of them alike.
struct DocumentReference {
    int cfeType = 0;               ///< the tax authority's type of the document's CFE; 0 when its type is missing
    prices::VatClasses vatClasses; ///< the rates in force on the day that its CFE states
    QString costCriterion;         ///< the installation's, as its four letters, which each line records
};

struct AutomaticPosting {
    Decimal account; ///< 0 when the item is not set up
    CostCentre centre;
};

/// The rows that postings read and never write: products, price lists, accounts' currencies, VAT rates, exchange rates,
/// the preferences and whatever else is looked up by its key. Each is read once and then remembered, for every sale of
/// a batch asks for the same few; the whole is dropped with the batch, as the next one has to see what was changed
/// meanwhile.
class ReferenceRows {
public:
    explicit ReferenceRows(Context& context);

    /// The installation's cost criterion, as its four letters.
    const costs::StockPreferences& stockPreferences();
    QString costCriterionLetters();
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
    int ownCurrency(qint64 productCode);
    /// The currency of the account behind an imputation code; 0 when either is missing.
    int imputationCurrency(Decimal imputation);
    /// Reads in one statement the currencies of those of the accounts that are not known yet, which an entry's lines
    /// post to several of.
    void readCurrencies(const std::vector<Decimal>& accounts);
    AutomaticPosting automaticPosting(AutomaticItem item);
    /// Entries dated before it are locked.
    QDate lockDate();
    /// This workstation's row of LOGIN, blank when it has none: found among those that readByKeys() read, where the
    /// batch reads the workstations of its sales.
    const db::Row& ownWorkstation();
    /// The user bound to this workstation, as company::boundUser gives it; 0 when there is none.
    int workstationUser();
    /// The user that the audit trail records for this workstation, as company::currentUserCode gives it.
    int currentUser();
    /// This workstation's branch, as company::currentBranch gives it: each sale's documents are numbered and posted
    /// under it when they name none.
    int currentBranch();

    /// What a document of a type, whose CFE states a day, reads before its lines are worked out: read together, with
    /// the products that its lines name (readProducts()), as its lines would each ask for them again.
    DocumentReference documentReference(const QString& type, QDate statedDay, const std::vector<qint64>& products);

    /// A row by its whole key, as db::Database::find() gives it.
    const std::optional<db::Row>& findByKey(const db::Table& table, std::vector<Value> key);
    /// Reads in one statement those of the rows by these whole keys that are not known yet, to be found by
    /// findByKey(): the sales of a batch come from many tills, and each looked its own session and workstation up.
    void readByKeys(const db::Table& table, std::vector<std::vector<Value>> keys);
    /// The rows under the first parts of a key, in the key's order.
    const std::vector<db::Row>& findAllByKey(const db::Table& table, std::vector<Value> key);

    /// As prices::vatRate and prices::standardVatClasses: each line of a document asks for the rates of the same few
    /// codes.
    Decimal vatRate(int vatCode, QDate date);
    /// As prices::ledgerVatRate, which each sales entry asks for its few codes.
    Decimal ledgerVatRate(int vatCode, QDate date);
    const prices::VatClasses& vatClasses(QDate date);

    /// As prices::convertCurrency: unrounded, and 0 when a rate is missing.
    Decimal convert(Decimal amount, int from, int to, QDate date, prices::RateCriterion criterion);

private:
    Context& context_;
    prices::Exchange exchange_;
    std::optional<costs::StockPreferences> stockPreferences_;
    std::map<qint64, Product> products_;
    std::map<qint64, std::vector<db::Row>> priceLists_;
    std::map<Decimal, int> accountCurrencies_;
    std::optional<std::map<AutomaticItem, AutomaticPosting>> automaticPostings_;
    std::optional<QDate> lockDate_;
    std::optional<db::Row> ownWorkstation_;
    std::optional<int> currentBranch_;
    std::map<std::pair<int, QDate>, Decimal> vatRates_;
    std::map<std::pair<int, QDate>, Decimal> ledgerVatRates_;
    std::map<QDate, prices::VatClasses> vatClasses_;
    /// By the key's values, which compare as the database compares them, texts without their trailing blanks: a
    /// posting looks a few dozen rows up a sale, and writing each key out as a text to find it cost more than the look.
    std::map<std::pair<const db::Table*, std::vector<Value>>, std::optional<db::Row>> rows_;
    std::map<std::pair<const db::Table*, std::vector<Value>>, std::vector<db::Row>> rowSets_;
};

} // namespace noctar
