#include "daemon/books/books.hpp"

#include "schema/preferences.hpp"
#include "schema/products.hpp"
#include "schema/users.hpp"
#include "shared/company/identity.hpp"
#include "shared/db/database.hpp"

#include <algorithm>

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

} // namespace

Books::Books(Context& world, MissingPriceSource missingPrices)
    : context(world), missingPrices_(std::move(missingPrices)), exchange_(world) {}

const Books::StockPreferences& Books::stockPreferences() {
    if (!stockPreferences_) {
        const db::Row row = context.db.findOrBlank(SPRF, ownRow);
        stockPreferences_ = {row[SPRF.PrefCriter], row[SPRF.SPrfAbrDsc] == u"X"};
    }
    return *stockPreferences_;
}

QString Books::pgetcrit() {
    const QString& stored = stockPreferences().criterion;
    return stored.isEmpty() ? "POND" : stored;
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
    for (const db::Row& found : productQuery(context.db).where(db::in(PRODUC.Cod_prod, unknown)).all())
        products_.emplace(found[PRODUC.Cod_prod], productOf(found));
    // A code that no row answered stays missing, without a second look.
    for (const qint64 code : unknown)
        products_.try_emplace(code);
}

int Books::ownCurrency(qint64 productCode) {
    return pgetmone(product(productCode).subfamily.stockAccount);
}

int Books::pgetmone(Decimal imputation) {
    if (const auto known = accountCurrencies_.find(imputation); known != accountCurrencies_.end())
        return known->second;
    return accountCurrencies_[imputation] = context.db.from(IMPUTA)
                                                .key(imputation)
                                                .join(RUBROS, RUBROS.Cod_rubro == IMPUTA.Cod_rubro)
                                                .value(RUBROS.Cod_moneda);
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

Decimal Books::convert(Decimal amount, int from, int to, QDate date, prices::RateCriterion criterion) {
    return exchange_.convert(amount, from, to, date, criterion);
}

UnitPrice Books::askPrice(const MissingPrice& question) const {
    return missingPrices_ ? missingPrices_(question) : UnitPrice{};
}

} // namespace noctar
