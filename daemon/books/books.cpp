#include "daemon/books/books.hpp"

#include "daemon/books/refusal.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/customers.hpp"
#include "schema/documents.hpp"
#include "schema/preferences.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "schema/receivables.hpp"
#include "schema/sales.hpp"
#include "schema/stock.hpp"
#include "schema/users.hpp"
#include "shop/company/identity.hpp"

#include <algorithm>
#include <array>

namespace noctar {
namespace {

/// Each of the codes that a map of what was read does not hold, once.
template <class Known>
std::vector<qint64> unknownAmong(const Known& known, const std::vector<qint64>& codes) {
    std::vector<qint64> unknown;
    for (const qint64 code : codes) {
        if (!known.contains(code) && std::ranges::find(unknown, code) == unknown.end())
            unknown.push_back(code);
    }
    return unknown;
}

db::Database::Update reservationUpdate(Context& context, const DocumentKey& document) {
    return {context.db.from(LOGIN).key(context.workstation),
            {{LOGIN.WkstDTip, document.type}, {LOGIN.WkstDNro, document.number}}};
}

void writeReservation(Context& context, const DocumentKey& document) {
    const db::Database::Update update = reservationUpdate(context, document);
    update.rows.update(update.assignments);
}

db::Query productQuery(db::Database& db) {
    db::Query query = db.from(PRODUC);
    query.leftJoin(SUBFAM, SUBFAM.Cod_famili == PRODUC.Cod_famili && SUBFAM.SFamCod == PRODUC.SFamCod)
        .select(PRODUC.Cod_prod, PRODUC.Des_prod, PRODUC.ProdMult, PRODUC.ProdFactor, SUBFAM.StkActua, SUBFAM.ComActua,
                SUBFAM.VenActua, SUBFAM.CstActua, SUBFAM.LoteActua, SUBFAM.PiezActua, SUBFAM.SFamTipo, SUBFAM.SFamPrior,
                SUBFAM.ProdIva, SUBFAM.Com_imputa, SUBFAM.Ven_Imputa, SUBFAM.Cst_Imputa);
    return query;
}

Product productOf(const db::Row& found) {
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
    query.leftJoin(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
        .select(PRODPR.Cod_lista, PRODPR.Cod_prod, PRODPR.Lista_impu, PRODPR.Pcod_iva, LISTA.Cod_lista, LISTA.ListaTipo,
                LISTA.Cod_moneda)
        .orderBy(PRODPR.Cod_lista);
    return query;
}

/// Text keys compare without their trailing blanks, and a document's type may come with them from one table and
/// without them from another.
std::pair<QString, int> heldKey(const DocumentKey& document) {
    return {text::withoutTrailingBlanks(document.type), document.number};
}

} // namespace

db::Condition keyIsOneOf(const db::Table& table, std::span<const DocumentKey> documents) {
    if (documents.empty())
        return db::inValues(*table.columns().front(), {});
    db::Condition any;
    for (const DocumentKey& document : documents)
        any = any || db::hasKey(table, {db::toValue(document.type), db::toValue(document.number)});
    return any;
}

Books::Books(Context& world, MissingPriceSource missingPrices)
    : context(world), missingPrices_(std::move(missingPrices)), exchange_(world) {}

const costs::StockPreferences& Books::stockPreferences() {
    if (!stockPreferences_)
        stockPreferences_ = costs::readStockPreferences(context.db);
    return *stockPreferences_;
}

QString Books::pgetcrit() {
    return stockPreferences().criterionLetters();
}

bool Books::recomputesCosts() {
    return stockPreferences().recomputes;
}

const Product& Books::product(qint64 code) {
    auto known = products_.find(code);
    if (known == products_.end()) {
        const std::optional<db::Row> found = productQuery(context.db).key(code).first();
        known = products_.emplace(code, found ? productOf(*found) : Product{}).first;
    }
    return known->second;
}

void Books::readProducts(const std::vector<qint64>& codes) {
    const std::vector<qint64> unknown = unknownAmong(products_, codes);
    if (unknown.size() < 2)
        return; // one alone is read when it is asked for
    // Each row of a product in the price lists comes with it, as the sales entry asks for those of every product sold:
    // reading them apart was another statement for every document.
    db::Query query = productQuery(context.db);
    query.leftJoin(PRODPR, PRODPR.Cod_prod == PRODUC.Cod_prod)
        .leftJoin(LISTA, LISTA.Cod_lista == PRODPR.Cod_lista)
        .with(PRODPR.Cod_lista, PRODPR.Cod_prod, PRODPR.Lista_impu, PRODPR.Pcod_iva, LISTA.Cod_lista, LISTA.ListaTipo,
              LISTA.Cod_moneda)
        .where(db::in(PRODUC.Cod_prod, unknown))
        .orderBy(PRODUC.Cod_prod, PRODPR.Cod_lista);
    std::set<qint64> listed; ///< whose rows in the lists this gives, as they had not been read
    for (db::Row& found : query.all()) {
        const qint64 code = found[PRODUC.Cod_prod];
        if (products_.emplace(code, productOf(found)).second && priceLists_.try_emplace(code).second)
            listed.insert(code);
        if (listed.contains(code) && found[PRODPR.Cod_prod] == code)
            priceLists_[code].push_back(std::move(found));
    }
    // A code that no row answered stays missing, without a second look.
    for (const qint64 code : unknown)
        products_.try_emplace(code);
}

const std::vector<db::Row>& Books::priceListsOf(qint64 product) {
    auto known = priceLists_.find(product);
    if (known == priceLists_.end())
        known = priceLists_.emplace(product, priceListQuery(context.db).where(PRODPR.Cod_prod == product).all()).first;
    return known->second;
}

void Books::readPriceLists(const std::vector<qint64>& products) {
    const std::vector<qint64> unread = unknownAmong(priceLists_, products);
    if (unread.size() < 2)
        return; // one alone is read when it is asked for
    for (const qint64 product : unread)
        priceLists_[product];
    for (db::Row& listed : priceListQuery(context.db).where(db::in(PRODPR.Cod_prod, unread)).all())
        priceLists_[listed[PRODPR.Cod_prod]].push_back(std::move(listed));
}

int Books::ownCurrency(qint64 productCode) {
    return pgetmone(product(productCode).subfamily.stockAccount);
}

int Books::pgetmone(Decimal imputation) {
    if (const auto known = accountCurrencies_.find(imputation); known != accountCurrencies_.end())
        return known->second;
    return accountCurrencies_[imputation] = costs::accountCurrency(context.db, imputation);
}

void Books::readCurrencies(const std::vector<Decimal>& accounts) {
    std::vector<Decimal> unknown;
    for (const Decimal& account : accounts) {
        if (!accountCurrencies_.contains(account) && std::ranges::find(unknown, account) == unknown.end())
            unknown.push_back(account);
    }
    if (unknown.size() < 2)
        return; // one alone is read when it is asked for
    for (const db::Row& found : context.db.from(IMPUTA)
                                    .join(RUBROS, RUBROS.Cod_rubro == IMPUTA.Cod_rubro)
                                    .where(db::in(IMPUTA.Cod_imputa, unknown))
                                    .select(IMPUTA.Cod_imputa, RUBROS.Cod_moneda)
                                    .all())
        accountCurrencies_.try_emplace(found[IMPUTA.Cod_imputa], found[RUBROS.Cod_moneda]);
    // An account that no row answered has none, without a second look.
    for (const Decimal& account : unknown)
        accountCurrencies_.try_emplace(account, 0);
}

AutomaticPosting Books::automaticPosting(AutomaticItem item) {
    if (!automaticPostings_) {
        automaticPostings_.emplace();
        for (const db::Row& row : context.db.from(CONAUT).key(ownRow).all())
            (*automaticPostings_)[row[CONAUT.ConNroPant]] = {row[CONAUT.Cod_imputa],
                                                             {row[CONAUT.Cod_sector], row[CONAUT.Cod_seccio]}};
    }
    return (*automaticPostings_)[item];
}

QDate Books::pfecbloq() {
    if (!lockDate_)
        lockDate_ = context.db.from(CONPRE).key(ownRow).value(CONPRE.DeFecAS);
    return *lockDate_;
}

int Books::workstationUser() {
    if (!workstationUser_)
        workstationUser_ = company::boundUser(context);
    return *workstationUser_;
}

// The key is taken by value and moved into the map's own: a posting looks up dozens of reference rows a sale, nearly
// all of them known, and a copy of the key for each look was a block taken and given back.
const std::optional<db::Row>& Books::findByKey(const db::Table& table, std::vector<Value> key) {
    const auto [known, isNew] = referenceRows_.try_emplace({&table, std::move(key)});
    if (isNew)
        known->second = context.db.findByKey(table, known->first.second);
    return known->second;
}

const std::vector<db::Row>& Books::findAllByKey(const db::Table& table, std::vector<Value> key) {
    const auto [known, isNew] = referenceRowSets_.try_emplace({&table, std::move(key)});
    if (isNew)
        known->second = context.db.from(table).where(db::hasKey(table, known->first.second)).orderByKey().all();
    return known->second;
}

Decimal Books::vatRate(int vatCode, QDate date) {
    const auto [known, isNew] = vatRates_.try_emplace({vatCode, date});
    if (isNew)
        known->second = prices::vatRate(context, vatCode, date);
    return known->second;
}

Decimal Books::ledgerVatRate(int vatCode, QDate date) {
    const auto [known, isNew] = ledgerVatRates_.try_emplace({vatCode, date});
    if (isNew)
        known->second = prices::ledgerVatRate(context, vatCode, date);
    return known->second;
}

const prices::VatClasses& Books::vatClasses(QDate date) {
    auto known = vatClasses_.find(date);
    if (known == vatClasses_.end())
        known = vatClasses_.emplace(date, prices::pcargar(context, date)).first;
    return known->second;
}

Decimal Books::convert(Decimal amount, int from, int to, QDate date, prices::RateCriterion criterion) {
    return exchange_.convert(amount, from, to, date, criterion);
}

void Books::stampBranch(int branch) {
    if (stampedBranches_.insert(branch).second)
        context.db.from(SUCU).key(branch).update({{SUCU.SucuTime, context.clock.now()}});
}

db::Row* Books::lockedCustomer(int customer) {
    auto [held, isNew] = lockedCustomers_.try_emplace(customer);
    // Whoever asks for the row may change it: kept once a sale, as the sale found it.
    if (kept_.customers.try_emplace(customer).second && !isNew)
        kept_.customers[customer] = held->second;
    if (isNew)
        held->second = context.db.findForUpdate(DEUDOR, customer);
    return held->second ? &*held->second : nullptr;
}

void Books::balanceMoved(db::Row& customer) {
    if (!keepsHeldRows)
        context.db.update(customer);
}

void Books::countNumber(numbering::Range& range, int number) {
    range.lastUsed = number;
    if (!keepsHeldRows) {
        numbering::setLastUsed(context, range, number);
        return;
    }
    // The ranges asked for on another day may hold the same one.
    const RangeKey key{range.type, range.branch, range.validFrom};
    countedRanges_[key] = number;
    for (auto& [asked, ranges] : lockedRanges_) {
        for (numbering::Range& each : ranges) {
            if (RangeKey{each.type, each.branch, each.validFrom} == key)
                each.lastUsed = number;
        }
    }
}

void Books::reserveNumber(const DocumentKey& document) {
    if (keepsHeldRows)
        reservation_ = document;
    else
        writeReservation(context, document);
}

void Books::markPosted(db::Row header) {
    header.set(KVENTA.kvenstatus, SaleStatus::Posted);
    if (keepsHeldRows)
        postedSales_.push_back(std::move(header));
    else
        context.db.update(header);
}

bool Books::isPosted(const DocumentKey& sale) const {
    const auto key = heldKey(sale);
    return std::ranges::any_of(postedSales_, [&key](const db::Row& header) {
        return heldKey({header[KVENTA.kventip], header[KVENTA.kvennro]}) == key;
    });
}

void Books::holdIssuedHeader(db::Row header) {
    if (keepsHeldRows)
        issuedHeaders_.insert_or_assign(heldKey({header[DOCUME.DocuTip], header[DOCUME.DocuNro]}), std::move(header));
}

db::Row* Books::issuedHeader(const DocumentKey& document) {
    if (IssuedRows* rows = unwritten(document))
        return &rows->header;
    const auto key = heldKey(document);
    if (const auto changed = changedHeaders_.find(key); changed != changedHeaders_.end()) {
        keepChangedHeader(key);
        return &changed->second;
    }
    const auto held = issuedHeaders_.find(key);
    return held == issuedHeaders_.end() ? nullptr : &held->second;
}

void Books::headerChanged(db::Row& header) {
    // Held where the batch holds its new documents, on a server, for the reason that it holds them.
    if (!defersIssuedRows) {
        context.db.update(header);
        return;
    }
    const DocumentKey document{header[DOCUME.DocuTip], header[DOCUME.DocuNro]};
    // A document whose rows are not written yet goes in as changed.
    if (IssuedRows* rows = unwritten(document)) {
        if (&rows->header != &header)
            rows->header.set(header.changes());
        header.markStored();
        return;
    }
    const auto key = heldKey(document);
    keepChangedHeader(key);
    auto [held, isNew] = changedHeaders_.try_emplace(key, header);
    if (&held->second == &header)
        return;
    if (!isNew)
        held->second.set(header.changes());
    header.markStored();
}

void Books::keepChangedHeader(const std::pair<QString, int>& key) {
    if (kept_.changedHeaders.contains(key))
        return;
    const auto changed = changedHeaders_.find(key);
    kept_.changedHeaders.emplace(key, changed == changedHeaders_.end() ? std::nullopt
                                                                       : std::optional<db::Row>(changed->second));
}

void Books::writeChangedHeaders() {
    if (changedHeaders_.empty())
        return;
    std::vector<db::Row*> rows;
    for (auto& [key, header] : changedHeaders_) {
        keepChangedHeader(key);
        rows.push_back(&header);
    }
    context.db.updateTogether(rows);
    changedHeaders_.clear();
}

void Books::forgetIssuedHeader(const DocumentKey& document) {
    writeIssuedRows();
    issuedHeaders_.erase(heldKey(document));
}

Books::IssuedRows* Books::unwritten(const DocumentKey& document) {
    if (issuedWritten_ == issued_.size())
        return nullptr;
    const auto key = heldKey(document);
    for (std::size_t place = issuedWritten_; place < issued_.size(); ++place) {
        IssuedRows& rows = issued_[place];
        if (rows.key != key)
            continue;
        if (place < kept_.issued)
            kept_.touched.try_emplace(place, rows.header, rows.dueRows);
        return &rows;
    }
    return nullptr;
}

void Books::holdIssuedRows(db::Row header, std::vector<db::Row> movements, std::vector<db::Row> lines,
                           std::vector<db::Row> instruments) {
    auto key = heldKey({header[DOCUME.DocuTip], header[DOCUME.DocuNro]});
    dueRows_.erase(key);
    issued_.push_back({.key = std::move(key),
                       .header = std::move(header),
                       .movements = std::move(movements),
                       .lines = std::move(lines),
                       .dueRows = {},
                       .instruments = std::move(instruments)});
}

bool Books::holdsUnwritten(const DocumentKey& document) const {
    const auto key = heldKey(document);
    return std::any_of(issued_.begin() + static_cast<std::ptrdiff_t>(issuedWritten_), issued_.end(),
                       [&key](const IssuedRows& rows) { return rows.key == key; });
}

bool Books::holdsInstrumentLike(const db::Row& instrument) const {
    const std::vector<Value> key = instrument.key();
    return std::ranges::any_of(issued_, [&key](const IssuedRows& rows) {
        return std::ranges::any_of(rows.instruments, [&key](const db::Row& held) { return held.key() == key; });
    });
}

int Books::unwrittenMovementsOf(qint64 product, QDate from, QDate to) const {
    const auto counted = [&](const db::Row& movement) {
        const QDate date = movement[STKMOV.StkMFech];
        return movement[STKMOV.Cod_prod] == product && (from.isNull() || date >= from) && date <= to;
    };
    std::ptrdiff_t count = 0;
    for (const IssuedRows& rows : std::span(issued_).subspan(issuedWritten_))
        count += std::ranges::count_if(rows.movements, counted);
    return static_cast<int>(count);
}

void Books::writeIssuedRows() {
    writeNewDocuments();
    writeChangedHeaders();
}

void Books::writeNewDocuments() {
    if (issuedWritten_ == issued_.size())
        return;
    UnwrittenRows rows = unwrittenRows();
    const std::vector<std::span<db::Row>> parts{rows.movements, rows.lines, rows.dueRows, rows.headers,
                                                rows.instruments};
    documentsWritten(rows, context.db.insertTogether(parts));
}

Books::UnwrittenRows Books::unwrittenRows() const {
    // Copies: should the sale being posted be taken back, the rows are to be written again.
    UnwrittenRows copies;
    for (const IssuedRows& rows : std::span(issued_).subspan(issuedWritten_)) {
        copies.movements.insert(copies.movements.end(), rows.movements.begin(), rows.movements.end());
        copies.lines.insert(copies.lines.end(), rows.lines.begin(), rows.lines.end());
        copies.dueRows.insert(copies.dueRows.end(), rows.dueRows.begin(), rows.dueRows.end());
        copies.headers.push_back(rows.header);
        copies.instruments.insert(copies.instruments.end(), rows.instruments.begin(), rows.instruments.end());
    }
    return copies;
}

void Books::documentsWritten(const UnwrittenRows& rows, std::span<const int> written) {
    const std::array<const std::vector<db::Row>*, 5> parts{&rows.movements, &rows.lines, &rows.dueRows, &rows.headers,
                                                           &rows.instruments};
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (std::cmp_not_equal(written[part], parts[part]->size()))
            throw Refusal(QString("Clave duplicada en %1").arg(parts[part]->front().table().tableName()));
    }
    // From here they are held as any header and due dates that the batch has written.
    const std::span<IssuedRows> unwritten = std::span(issued_).subspan(issuedWritten_);
    for (std::size_t place = 0; place < unwritten.size(); ++place) {
        issuedHeaders_.insert_or_assign(unwritten[place].key, rows.headers[place]);
        dueRows_.insert_or_assign(unwritten[place].key, unwritten[place].dueRows);
        for (db::Row& row : dueRows_[unwritten[place].key])
            row.markStored();
    }
    issuedWritten_ = issued_.size();
}

void Books::recordMovement(db::Row movement) {
    if (keepsHeldRows)
        movements_.push_back(std::move(movement));
    else
        context.db.insert(movement);
}

void Books::writeMovements() {
    writeNewDocuments();
    if (movementsWritten_ == movements_.size())
        return;
    context.db.insert(std::span(movements_).subspan(movementsWritten_));
    movementsWritten_ = movements_.size();
}

void Books::storeHeldRows() {
    UnwrittenRows documents = unwrittenRows();
    const std::span<db::Row> movements = std::span(movements_).subspan(movementsWritten_);
    std::vector<db::Row*> rows;
    for (auto& [number, customer] : lockedCustomers_) {
        if (customer)
            rows.push_back(&*customer);
    }
    for (db::Row& header : postedSales_)
        rows.push_back(&header);
    for (auto& [key, header] : changedHeaders_)
        rows.push_back(&header);
    std::vector<db::Database::Update> counters;
    for (const auto& [range, number] : countedRanges_) {
        const auto& [type, branch, validFrom] = range;
        counters.push_back(
            numbering::lastUsedUpdate(context, {.type = type, .branch = branch, .validFrom = validFrom}, number));
    }
    if (reservation_)
        counters.push_back(reservationUpdate(context, *reservation_));
    // All of them in one statement on a server, or in two when their values are too many for one, where the new
    // documents, the instruments' movements, the rows, the counters and the reservation were five statements at least.
    const std::vector<std::span<db::Row>> inserts{documents.movements, documents.lines,       documents.dueRows,
                                                  documents.headers,   documents.instruments, movements};
    const std::vector<int> written = context.db.writeTogether(inserts, rows, counters);
    if (!documents.headers.empty())
        documentsWritten(documents, written);
    movementsWritten_ = movements_.size();
    changedHeaders_.clear();
    countedRanges_.clear();
    reservation_.reset();
}

const std::vector<db::Row>& Books::dueRowsOf(const DocumentKey& document) {
    if (const IssuedRows* rows = unwritten(document))
        return rows->dueRows;
    auto [held, isNew] = dueRows_.try_emplace(heldKey(document));
    if (isNew)
        held->second = context.db.from(VENCIM).key(document.type, document.number).orderByKey().all();
    return held->second;
}

std::vector<db::Row>* Books::heldDueRows(const DocumentKey& document) {
    if (IssuedRows* rows = unwritten(document))
        return &rows->dueRows;
    const auto held = dueRows_.find(heldKey(document));
    return held == dueRows_.end() ? nullptr : &held->second;
}

void Books::holdDueRows(const DocumentKey& document) {
    dueRows_[heldKey(document)].clear();
}

void Books::holdRowsNaming(const DocumentKey& document) {
    rowsNaming_[heldKey(document)].clear();
}

std::vector<db::Row>* Books::heldRowsNaming(const DocumentKey& document) {
    const auto held = rowsNaming_.find(heldKey(document));
    return held == rowsNaming_.end() ? nullptr : &held->second;
}

void Books::forgetDueRows() {
    dueRows_.clear();
    rowsNaming_.clear();
}

void Books::holdAhead(const DocumentKey& sale, SaleRows rows) {
    ahead_[heldKey(sale)] = std::move(rows);
}

bool Books::hasReadAhead(const DocumentKey& sale) const {
    return ahead_.contains(heldKey(sale));
}

std::optional<SaleRows> Books::takeAhead(const DocumentKey& sale) {
    const auto held = ahead_.find(heldKey(sale));
    return held == ahead_.end() ? std::nullopt : std::exchange(held->second, std::nullopt);
}

const SaleRows* Books::ahead(const DocumentKey& sale) const {
    const auto held = ahead_.find(heldKey(sale));
    return held == ahead_.end() || !held->second ? nullptr : &*held->second;
}

void Books::forgetAhead(const DocumentKey& sale) {
    if (const auto held = ahead_.find(heldKey(sale)); held != ahead_.end())
        held->second.reset();
}

void Books::holdCostMovementsAhead(qint64 product, QDate day, std::vector<db::Row> movements) {
    costMovementsAhead_[{product, day}] = std::move(movements);
}

const std::vector<db::Row>* Books::costMovementsAhead(qint64 product, QDate day) const {
    const auto held = costMovementsAhead_.find({product, day});
    return held == costMovementsAhead_.end() ? nullptr : &held->second;
}

bool Books::searchedWithoutCost(qint64 product, QDate day, costs::CostCriterion criterion) const {
    const auto search = std::tuple(product, day, static_cast<int>(criterion));
    return costless_.searches.contains(search) || costlessFound_.searches.contains(search);
}

void Books::rememberSearchWithoutCost(qint64 product, QDate day, costs::CostCriterion criterion) {
    costlessFound_.searches.emplace(product, day, static_cast<int>(criterion));
}

void Books::forgetSearchesWithoutCost(qint64 product) {
    for (CostlessSearches* searches : {&costless_, &costlessFound_}) {
        std::erase_if(searches->searches, [product](const auto& search) { return std::get<0>(search) == product; });
    }
}

Books::CostlessSearches Books::costlessSearches(bool committed) const {
    CostlessSearches next = costless_;
    if (committed)
        next.searches.insert(costlessFound_.searches.begin(), costlessFound_.searches.end());
    return next;
}

void Books::keepHeldRows() {
    kept_ = {.stampedBranches = stampedBranches_,
             .customers = {},
             .lockedRanges = lockedRanges_,
             .countedRanges = countedRanges_,
             .reservation = reservation_,
             .knownNumbers = {},
             .postedSales = postedSales_.size(),
             .movements = movements_.size(),
             .movementsWritten = movementsWritten_,
             .issued = issued_.size(),
             .issuedWritten = issuedWritten_,
             .touched = {},
             .changedHeaders = {}};
}

// The sale's writes are taken back with its savepoint, and those of the sales before it stay: a stamp that it wrote is
// to be written again, and the due dates are read again. What it changed of the customers, the ranges' counters and
// the reservation had not been written; a range that it locked first it no longer holds, nor the sales' headers that it
// read ahead, nor the costs that it searched ahead or found none of, nor the headers that the batch issued as it held
// them. Its instruments' movements had not been written either, unless a refund had them written, and so with the new
// documents' rows and the issued headers' changes that the batch holds: its own go, and those of the sales before it
// are held again as they were, to be written at the end. The numbers that it drew are free again, and a page of stored
// numbers that it read may show one that it stored: what the batch knows of the numbers is as the sale found it.
void Books::takeBackHeldRows() {
    ahead_.clear();
    costMovementsAhead_.clear();
    costlessFound_.searches.clear();
    issuedHeaders_.clear();
    stampedBranches_ = std::move(kept_.stampedBranches);
    for (auto& [number, before] : kept_.customers) {
        if (before)
            lockedCustomers_[number] = std::move(*before);
        else
            lockedCustomers_.erase(number);
    }
    forgetDueRows();
    lockedRanges_ = std::move(kept_.lockedRanges);
    countedRanges_ = std::move(kept_.countedRanges);
    reservation_ = std::move(kept_.reservation);
    for (auto& [type, before] : kept_.knownNumbers) {
        if (before)
            knownNumbers_[type] = std::move(*before);
        else
            knownNumbers_.erase(type);
    }
    postedSales_.erase(postedSales_.begin() + static_cast<std::ptrdiff_t>(kept_.postedSales), postedSales_.end());
    // Those of the sales before it that were written within its savepoint went back with it, and are to be written
    // again.
    movements_.erase(movements_.begin() + static_cast<std::ptrdiff_t>(kept_.movements), movements_.end());
    movementsWritten_ = kept_.movementsWritten;
    issued_.erase(issued_.begin() + static_cast<std::ptrdiff_t>(kept_.issued), issued_.end());
    for (auto& [place, before] : kept_.touched) {
        issued_[place].header = std::move(before.first);
        issued_[place].dueRows = std::move(before.second);
    }
    issuedWritten_ = kept_.issuedWritten;
    // Those that it had written went back with its savepoint too.
    for (auto& [key, before] : kept_.changedHeaders) {
        if (before)
            changedHeaders_.insert_or_assign(key, std::move(*before));
        else
            changedHeaders_.erase(key);
    }
    kept_ = {};
}

std::vector<numbering::Range>& Books::lockedRanges(const QString& type, int branch, QDate day) {
    auto [held, isNew] = lockedRanges_.try_emplace({type, branch, day});
    if (isNew) {
        held->second = numbering::validRanges(context, type, branch, day, numbering::Access::Update);
        for (numbering::Range& range : held->second) {
            if (const auto counted = countedRanges_.find({range.type, range.branch, range.validFrom});
                counted != countedRanges_.end())
                range.lastUsed = counted->second;
        }
    }
    return held->second;
}

KnownNumbers* Books::knownNumbers(const QString& type) {
    if (!keepsHeldRows)
        return nullptr;
    auto [known, isNew] = knownNumbers_.try_emplace(type);
    // Whoever asks may add to it: kept once a sale, as the sale found it.
    if (kept_.knownNumbers.try_emplace(type).second && !isNew)
        kept_.knownNumbers[type] = known->second;
    return &known->second;
}

UnitPrice Books::askPrice(const MissingPrice& question) const {
    return missingPrices_ ? missingPrices_(question) : UnitPrice{};
}

} // namespace noctar
