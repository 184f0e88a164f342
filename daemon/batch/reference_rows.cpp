/*
 * Answers lookups of reference data from maps and optionals that a first request fills from the
 * database. A lookup by one key and its bulk counterpart share a map, so calling the bulk reader
 * first spares the later lookups their statements. Absence is remembered too, as a blank product,
 * an empty list, a zero currency or an empty optional. Nothing here erases or refreshes an entry,
 * so a row changed after its first read goes unseen while the object lives. References handed out
 * stay valid while more is read, as std::map does not move its elements.
 */
#include "daemon/batch/reference_rows.hpp"

#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/numbering.hpp"
#include "schema/preferences.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "schema/users.hpp"
#include "shop/company/identity.hpp"

#include <algorithm>
#include <set>

namespace noctar {
namespace {

/// Each of the codes that a map of what was read does not hold, once.
template <class Known>
std::vector<qint64> unknownAmong(const Known& known, const std::vector<qint64>& codes) {
    // Keeps the order of first appearance: codes 7, 3, 7, 5 with 3 already known give 7, 5. The
    // search for repeats is linear, which suits the short lists that a document names.
    std::vector<qint64> unknown;
    for (const qint64 code : codes) {
        if (!known.contains(code) && std::ranges::find(unknown, code) == unknown.end())
            unknown.push_back(code);
    }
    return unknown;
}

db::Query productQuery(db::Database& db) {
    db::Query query = db.from(PRODUC);
    // A left join, so that a product whose subfamily is missing still gives a row. A subfamily is
    // matched by family and code together. productOf() reads these columns by name, so a column
    // added there has to be selected here.
    query.leftJoin(SUBFAM, SUBFAM.Cod_famili == PRODUC.Cod_famili && SUBFAM.SFamCod == PRODUC.SFamCod)
        .select(PRODUC.Cod_prod, PRODUC.Des_prod, PRODUC.ProdMult, PRODUC.ProdFactor, SUBFAM.StkActua, SUBFAM.ComActua,
                SUBFAM.VenActua, SUBFAM.CstActua, SUBFAM.LoteActua, SUBFAM.PiezActua, SUBFAM.SFamTipo, SUBFAM.SFamPrior,
                SUBFAM.ProdIva, SUBFAM.Com_imputa, SUBFAM.Ven_Imputa, SUBFAM.Cst_Imputa);
    return query;
}

Product productOf(const db::Row& found) {
    // Called with a row in hand, so the product exists; a code without a row gets a default
    // Product instead, whose `exists` is false. Two pairs of columns collapse into one flag each:
    // either of buying and selling makes it traded, and either the lots flag or a piece column of
    // "S" makes it kept by lots.
    return {.exists = true,
            .description = found[PRODUC.Des_prod],
            .multipleOf = found[PRODUC.ProdMult],
            .factor = found[PRODUC.ProdFactor],
            .subfamily = {.stocked = found[SUBFAM.StkActua],
                          .traded = found[SUBFAM.ComActua] || found[SUBFAM.VenActua],
                          .costed = found[SUBFAM.CstActua],
                          .byLots = found[SUBFAM.LoteActua] || found[SUBFAM.PiezActua] == u"S",
                          .type = found[SUBFAM.SFamTipo],
                          .priority = found[SUBFAM.SFamPrior],
                          .vatCode = found[SUBFAM.ProdIva],
                          .stockAccount = found[SUBFAM.Com_imputa],
                          .salesAccount = found[SUBFAM.Ven_Imputa],
                          .costAccount = found[SUBFAM.Cst_Imputa]}};
}

db::Query priceListQuery(db::Database& db) {
    db::Query query = db.from(PRODPR);
    // The list's own code is selected beside the one in PRODPR, which is how a reader tells that
    // the list is missing. readProducts() attaches the same columns in the same order of lists, so
    // that priceListsOf() gives like rows whichever way they were read; change both together.
    query.leftJoin(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
        .select(PRODPR.Cod_lista, PRODPR.Cod_prod, PRODPR.Lista_impu, PRODPR.Pcod_iva, LISTA.Cod_lista, LISTA.ListaTipo,
                LISTA.Cod_moneda)
        .orderBy(PRODPR.Cod_lista);
    return query;
}

} // namespace

ReferenceRows::ReferenceRows(Context& context) : context_(context), exchange_(context) {}

const costs::StockPreferences& ReferenceRows::stockPreferences() {
    if (!stockPreferences_)
        stockPreferences_ = costs::readStockPreferences(context_.db);
    return *stockPreferences_;
}

QString ReferenceRows::costCriterionLetters() {
    return stockPreferences().criterionLetters();
}

bool ReferenceRows::recomputesCosts() {
    return stockPreferences().recomputes;
}

const Product& ReferenceRows::product(qint64 code) {
    auto known = products_.find(code);
    if (known == products_.end()) {
        // A code without a row is stored as a blank product, so asking again costs no second
        // statement.
        const std::optional<db::Row> found = productQuery(context_.db).key(code).first();
        known = products_.emplace(code, found ? productOf(*found) : Product{}).first;
    }
    return known->second;
}

// Fills two maps, products_ and priceLists_. A code that turns out to have no product is
// remembered in the first alone, so priceListsOf() would still query for it.
void ReferenceRows::readProducts(const std::vector<qint64>& codes) {
    const std::vector<qint64> unknown = unknownAmong(products_, codes);
    if (unknown.size() < 2)
        return; // one alone is read when it is asked for
    // Each row of a product in the price lists comes with it, as the sales entry asks for those of every product sold:
    // reading them apart was another statement for every document.
    db::Query query = productQuery(context_.db);
    // The join repeats a product's row for each list that has it: three lists give three rows, and
    // no list gives one row with the PRODPR columns blank.
    query.leftJoin(PRODPR, PRODPR.Cod_prod == PRODUC.Cod_prod)
        .leftJoin(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
        .with(PRODPR.Cod_lista, PRODPR.Cod_prod, PRODPR.Lista_impu, PRODPR.Pcod_iva, LISTA.Cod_lista, LISTA.ListaTipo,
              LISTA.Cod_moneda)
        .where(db::in(PRODUC.Cod_prod, unknown))
        .orderBy(PRODUC.Cod_prod, PRODPR.Cod_lista);
    std::set<qint64> listed; ///< whose rows in the lists this gives, as they had not been read
    for (db::Row& found : query.all()) {
        const qint64 code = found[PRODUC.Cod_prod];
        // The first row of a product creates both entries; on its later rows the first emplace
        // fails and the second is not tried. If priceListsOf() had already read the lists of
        // product 12, its code does not enter `listed`, and its rows are not appended a second
        // time.
        if (products_.emplace(code, productOf(found)).second && priceLists_.try_emplace(code).second)
            listed.insert(code);
        // The blank row of a product in no list fails the second test, which leaves its entry an
        // empty vector that counts as read. The row is moved away here, so whatever needs it has
        // to come before.
        if (listed.contains(code) && found[PRODPR.Cod_prod] == code)
            priceLists_[code].push_back(std::move(found));
    }
    // A code that no row answered stays missing, without a second look.
    for (const qint64 code : unknown)
        products_.try_emplace(code);
}

const std::vector<db::Row>& ReferenceRows::priceListsOf(qint64 product) {
    auto known = priceLists_.find(product);
    if (known == priceLists_.end())
        known = priceLists_.emplace(product, priceListQuery(context_.db).where(PRODPR.Cod_prod == product).all()).first;
    return known->second;
}

void ReferenceRows::readPriceLists(const std::vector<qint64>& products) {
    const std::vector<qint64> unread = unknownAmong(priceLists_, products);
    if (unread.size() < 2)
        return; // one alone is read when it is asked for
    // Creates the entries before the query, so that a product without rows is remembered as having
    // none.
    for (const qint64 product : unread)
        priceLists_[product];
    // Rows come ordered by list across all the products, and dealing them out keeps that order
    // within each: list 1 of A, list 1 of B, list 2 of A leave A with 1, 2.
    for (db::Row& listed : priceListQuery(context_.db).where(db::in(PRODPR.Cod_prod, unread)).all())
        priceLists_[listed[PRODPR.Cod_prod]].push_back(std::move(listed));
}

int ReferenceRows::ownCurrency(qint64 productCode) {
    // A missing product has a blank subfamily, so its default account is what gets looked up.
    return imputationCurrency(product(productCode).subfamily.stockAccount);
}

int ReferenceRows::imputationCurrency(Decimal imputation) {
    if (const auto known = accountCurrencies_.find(imputation); known != accountCurrencies_.end())
        return known->second;
    // The right side is evaluated first, so a read that throws leaves no entry behind to pass for
    // a known currency.
    return accountCurrencies_[imputation] = costs::accountCurrency(context_.db, imputation);
}

void ReferenceRows::readCurrencies(const std::vector<Decimal>& accounts) {
    std::vector<Decimal> unknown;
    for (const Decimal& account : accounts) {
        if (!accountCurrencies_.contains(account) && std::ranges::find(unknown, account) == unknown.end())
            unknown.push_back(account);
    }
    if (unknown.size() < 2)
        return; // one alone is read when it is asked for
    // Both joins must match: an account whose RUBROS row is missing gives no row here, and gets
    // its 0 from the loop below.
    for (const db::Row& found : context_.db.from(IMPUTA)
                                    .join(RUBROS, RUBROS.Cod_rubro == IMPUTA.Cod_rubro)
                                    .where(db::in(IMPUTA.Cod_imputa, unknown))
                                    .select(IMPUTA.Cod_imputa, RUBROS.Cod_moneda)
                                    .all())
        accountCurrencies_.try_emplace(found[IMPUTA.Cod_imputa], found[RUBROS.Cod_moneda]);
    // An account that no row answered has none, without a second look.
    for (const Decimal& account : unknown)
        accountCurrencies_.try_emplace(account, 0);
}

AutomaticPosting ReferenceRows::automaticPosting(AutomaticItem item) {
    if (!automaticPostings_) {
        // Engaged before the rows are read, so an installation with no CONAUT rows has an empty
        // map and is not queried for each item.
        automaticPostings_.emplace();
        for (const db::Row& row : context_.db.from(CONAUT).key(ownRow).all())
            (*automaticPostings_)[row[CONAUT.ConNroPant]] = {row[CONAUT.Cod_imputa],
                                                             {row[CONAUT.Cod_sector], row[CONAUT.Cod_seccio]}};
    }
    // An item without a row gets a blank posting inserted by the index, hence account 0.
    return (*automaticPostings_)[item];
}

QDate ReferenceRows::lockDate() {
    // Whether the optional is engaged, not the date in it, tells that it was read.
    if (!lockDate_)
        lockDate_ = context_.db.from(CONPRE).key(ownRow).value(CONPRE.DeFecAS);
    return *lockDate_;
}

const db::Row& ReferenceRows::ownWorkstation() {
    if (!ownWorkstation_) {
        // Goes through findByKey() so as to use a row that readByKeys() fetched. The result is
        // then kept apart, blank if need be, so that callers can read its columns without testing
        // for a row.
        const std::optional<db::Row>& found = findByKey(LOGIN, {db::toValue(context_.workstation)});
        ownWorkstation_ = found ? *found : db::Row(LOGIN);
    }
    return *ownWorkstation_;
}

int ReferenceRows::workstationUser() {
    return ownWorkstation()[LOGIN.WkstUsua];
}

int ReferenceRows::currentUser() {
    // Worked out at each call, unlike the branch below; just the workstation's row is remembered.
    return company::currentUserCode(context_, ownWorkstation());
}

int ReferenceRows::currentBranch() {
    if (!currentBranch_)
        currentBranch_ = company::currentBranch(context_, ownWorkstation());
    return *currentBranch_;
}

DocumentReference ReferenceRows::documentReference(const QString& type, QDate statedDay,
                                                   const std::vector<qint64>& products) {
    // This reference and the next survive readProducts(), as they point into maps that it does not
    // touch. The products are not part of the result: the lines find them through product().
    const std::optional<db::Row>& typeRow = findByKey(VDTIPO, {db::toValue(type)});
    const prices::VatClasses& rates = vatClasses(statedDay);
    readProducts(products);
    return {.cfeType = typeRow ? (*typeRow)[VDTIPO.VDocuDGI] : 0,
            .vatClasses = rates,
            .costCriterion = costCriterionLetters()};
}

// Expects whole keys: a partial one could match several rows, which would be filed under their own
// full keys, while the partial key itself would be remembered as missing.
void ReferenceRows::readByKeys(const db::Table& table, std::vector<std::vector<Value>> keys) {
    std::vector<std::vector<Value>> unknown;
    for (std::vector<Value>& key : keys) {
        if (!rows_.contains({&table, key}) && std::ranges::find(unknown, key) == unknown.end())
            unknown.push_back(std::move(key));
    }
    if (unknown.size() < 2)
        return; // one alone is read when it is asked for
    db::Condition any;
    for (const std::vector<Value>& key : unknown)
        any = any || db::hasKey(table, key);
    for (db::Row& found : context_.db.from(table).where(any).all()) {
        // The key has to be taken from the row before the row is moved into the map.
        std::vector<Value> key = found.key();
        rows_.insert_or_assign({&table, std::move(key)}, std::move(found));
    }
    // A key that no row answered stays missing, without a second look.
    for (std::vector<Value>& key : unknown)
        rows_.try_emplace({&table, std::move(key)});
}

// The key is taken by value and moved into the map's own: a posting looks up dozens of reference rows a sale, nearly
// all of them known, and each look needs no copy of it.
const std::optional<db::Row>& ReferenceRows::findByKey(const db::Table& table, std::vector<Value> key) {
    // The map's key holds the address of the table, so a lookup must name the same db::Table
    // object to meet a remembered row. By the next step `key` has been moved from, which is why
    // the query reads it back from the entry.
    const auto [known, isNew] = rows_.try_emplace({&table, std::move(key)});
    if (isNew)
        known->second = context_.db.findByKey(table, known->first.second);
    return known->second;
}

const std::vector<db::Row>& ReferenceRows::findAllByKey(const db::Table& table, std::vector<Value> key) {
    // Kept apart from rows_, as one key may be asked for both as a single row and as a set. An
    // empty set is remembered like any other.
    const auto [known, isNew] = rowSets_.try_emplace({&table, std::move(key)});
    if (isNew)
        known->second = context_.db.from(table).where(db::hasKey(table, known->first.second)).orderByKey().all();
    return known->second;
}

Decimal ReferenceRows::vatRate(int vatCode, QDate date) {
    const auto [known, isNew] = vatRates_.try_emplace({vatCode, date});
    if (isNew)
        known->second = prices::vatRate(context_, vatCode, date);
    return known->second;
}

Decimal ReferenceRows::ledgerVatRate(int vatCode, QDate date) {
    // Has its own map, as the same code and day may have another rate here than in vatRate().
    const auto [known, isNew] = ledgerVatRates_.try_emplace({vatCode, date});
    if (isNew)
        known->second = prices::ledgerVatRate(context_, vatCode, date);
    return known->second;
}

const prices::VatClasses& ReferenceRows::vatClasses(QDate date) {
    auto known = vatClasses_.find(date);
    if (known == vatClasses_.end())
        known = vatClasses_.emplace(date, prices::standardVatClasses(context_, date)).first;
    return known->second;
}

Decimal ReferenceRows::convert(Decimal amount, int from, int to, QDate date, prices::RateCriterion criterion) {
    return exchange_.convert(amount, from, to, date, criterion);
}

} // namespace noctar
