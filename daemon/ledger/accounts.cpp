/*
 * Chooses the account, branch, VAT posting or associated folder for an amount, mostly from rows
 * looked up through BatchMemory. A missing row or a zero leads to a fallback, such as the usual
 * account or the first branch. The longest chain is salesAccountOf(), which tries the list that
 * priced the sale, then a lone sales list, and only then compares the candidates with scoreOf().
 */
#include "daemon/ledger/accounts.hpp"

#include "ground/db/database.hpp"
#include "schema/prices.hpp"
#include "shop/prices/list_price.hpp"
#include "shop/prices/vat.hpp"

#include <algorithm>
#include <iterator>

namespace noctar {
namespace {

constexpr int lastPostedVatCode = 20;
constexpr char salesVatItem[] = "IV";
constexpr int firstBranch = 1;

// What speaks for a list being the one that a product was sold from.
constexpr int expectedListPoints = 3;
constexpr int currencyPoints = 2;
constexpr int vatRatePoints = 2;
constexpr int pricePoints = 1;
// Expected list and currency reach it (3 + 2), and so do currency, VAT rate and price without the
// list (2 + 2 + 1); expected list and price alone do not (3 + 1).
constexpr int convincingScore = 5;

SalesAccount accountIn(const db::Row& listed) {
    return {listed[PRODPR.Lista_impu], listed[PRODPR.Pcod_iva]};
}

int scoreOf(BatchMemory& memory, const db::Row& listed, const SoldProduct& sold) {
    const int list = listed[PRODPR.Cod_lista];
    int score = 0;
    // When the sale names its list, salesAccountOf() has already returned if the product is in it,
    // so these points are in practice won through the customer's list.
    if (list == (sold.list != 0 ? sold.list : sold.customerList))
        score += expectedListPoints;
    if (listed[LISTA.Cod_moneda] == sold.currency)
        score += currencyPoints;
    if (memory.vatRate(listed[PRODPR.Pcod_iva], sold.date) == sold.vatRate)
        score += vatRatePoints;
    if (prices::listPriceOn(memory.context, list, sold.product, sold.date).value_or(0) > 0)
        score += pricePoints;
    return score;
}

} // namespace

Decimal subjectOwnAccount(BatchMemory& memory, const QString& kind, int subject, int currency, Decimal usual) {
    // A blank row stands in for a missing one and yields 0, so no row and a row without a positive
    // account both give `usual`.
    const Decimal own = memory.find(AUXRUB, kind, subject, currency).value_or(db::Row(AUXRUB))[AUXRUB.AuxRImputa];
    return own > 0 ? own : usual;
}

void readCustomersOwnAccounts(BatchMemory& memory, std::span<const std::pair<int, int>> customersInCurrencies) {
    std::vector<std::vector<Value>> keys;
    // The parts of each key stand in the order in which subjectOwnAccount() passes them to find().
    for (const auto& [customer, currency] : customersInCurrencies)
        keys.push_back({db::toValue(QString(customerAccounts)), db::toValue(customer), db::toValue(currency)});
    memory.readByKeys(AUXRUB, std::move(keys));
}

Folder associatedFolder(Context& context, const Folder& folder) {
    const db::Row row = context.db.findOrBlank(FOLDER, folder.type, folder.number);
    return {row[FOLDER.AsoCarpTip], row[FOLDER.AsoCarpNro]};
}

Decimal subfamilySalesAccount(BatchMemory& memory, qint64 product) {
    return memory.product(product).subfamily.salesAccount;
}

int postingBranch(BatchMemory& memory, int documentBranch) {
    // A branch of 0 counts as none at both steps.
    const int branch = documentBranch != 0 ? documentBranch : memory.currentBranch();
    return branch != 0 ? branch : firstBranch;
}

VatPosting vatPostingOn(BatchMemory& memory, int vatCode, QDate date) {
    if (vatCode < 1 || vatCode > lastPostedVatCode)
        return {};
    // Every document of a batch posts the tax of the same few codes, whose rows the batch keeps.
    const std::optional<db::Row>& posted = memory.find(IVAS2, vatCode, QString(salesVatItem));
    // The account needs the code's row in both tables, but the rate is returned even when the
    // account is 0.
    const bool defined = posted && memory.find(IVAS, vatCode);
    return {defined ? (*posted)[IVAS2.Cod_imputa] : Decimal(), memory.ledgerVatRate(vatCode, date)};
}

SalesAccount salesAccountOf(BatchMemory& memory, const SoldProduct& sold) {
    const std::vector<db::Row>& listings = memory.priceListsOf(sold.product);
    const auto inSoldList = [&](const db::Row& listed) { return listed[PRODPR.Cod_lista] == sold.list; };
    // This lookup accepts a list of any kind; the restriction to sales lists applies only to the
    // candidates below.
    if (sold.list != 0)
        if (const auto listed = std::ranges::find_if(listings, inSoldList); listed != listings.end())
            return accountIn(*listed);

    std::vector<db::Row> candidates;
    std::ranges::copy_if(listings, std::back_inserter(candidates), [](const db::Row& listed) {
        return listed[LISTA.Cod_lista] != 0 && listed[LISTA.ListaTipo] == PriceListKind::Sale;
    });
    // A lone sales list is taken without scoring, so its account is never marked doubtful.
    if (candidates.size() == 1)
        return accountIn(candidates.front());

    const Subfamily& subfamily = memory.product(sold.product).subfamily;
    SalesAccount best{subfamily.salesAccount, subfamily.vatCode};
    int bestScore = 0;
    for (const db::Row& listed : candidates) {
        // The strict comparison keeps the first of equal candidates, and leaves the subfamily's
        // account in place when none scores a point.
        if (const int score = scoreOf(memory, listed, sold); score > bestScore) {
            best = accountIn(listed);
            bestScore = score;
        }
    }
    // With no candidates the score stays 0, so the subfamily's account is returned as doubtful.
    best.doubtful = bestScore < convincingScore;
    return best;
}

} // namespace noctar
