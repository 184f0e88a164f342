/*
 * Draws a customer's whole visit from dice seeded with the day's seed and the customer's number.
 * The constructor reads the barcodes once, and visit() then works without the database, so visits
 * can be asked for in any order. Each draw moves the dice on: adding, dropping or reordering one
 * changes what follows it in the visit.
 */
#include "tools/day/cashier/visit.hpp"

#include "ground/core/check_digit.hpp"
#include "ground/core/random.hpp"
#include "ground/core/text.hpp"
#include "schema/payments.hpp"
#include "schema/products.hpp"

#include <array>

namespace day {
namespace {

class Dice : public Random {
public:
    using Random::Random;

    bool percent(int chance) { return between(1, 100) <= chance; }

    // The choices must not be empty, as the last index would be -1.
    template <class Choices>
    auto among(const Choices& choices) {
        return choices[between(0, static_cast<int>(choices.size()) - 1)];
    }
};

// Twelve digits and their check digit: product 103 with 1250 gives "200010301250" before the check
// digit.
QString scaleLabel(Dice& dice) {
    const QString product = text::zeroPadded(dice.between(101, 114), 5);
    const QString digits = "20" + product + text::zeroPadded(dice.between(150, 2500), 5);
    return digits + QString::number(gs1CheckDigit(digits));
}

// Overall 60% pay cash, 26% by card (65% of the other 40) and 14% by cheque. Only cash can come as
// Banknotes, and only as the last tender.
Tender tender(Dice& dice, bool last) {
    using enum Tender::Size;
    const QString paper = dice.percent(60) ? paper::cash : dice.percent(65) ? paper::card : paper::cheque;
    const int currency = dice.percent(20) ? dollarCurrency : nationalCurrency;
    const Tender::Size size = !last ? Part : paper == paper::cash && dice.percent(75) ? Banknotes : Exact;
    return {paper, currency, size, dice.between(1, 300)}; // few enough for numbers to come again
}

// One to three tenders. With 300 missing, all in one currency, two parts take 100 and 66, and the
// last faces 134.
std::vector<Tender> tenders(Dice& dice) {
    std::vector<Tender> all;
    while (all.size() < 2 && dice.percent(25))
        all.push_back(tender(dice, false));
    all.push_back(tender(dice, true));
    return all;
}

Mishap mishap(Dice& dice) {
    using enum Mishap;
    // LeftPending stands twice to weigh double: 8% of visits, against 4% for each other mishap.
    constexpr std::array mishaps{LineVoided, VoidedWhileScanning, VoidedWhilePaying, LeftPending, LeftPending};
    return dice.percent(20) ? dice.among(mishaps) : None;
}

} // namespace

Customers::Customers(db::Database& shop, quint32 seed) : seed_(seed) {
    // The order by key keeps each index on the same product, without which one seed could give
    // different baskets.
    const auto barcodesOf = [&](const db::Condition& which) {
        const std::vector<QString> codes = shop.from(PRODUC).where(which).orderByKey().values(PRODUC.ProdCodAlt);
        return QStringList(codes.begin(), codes.end());
    };
    packaged_ = barcodesOf(db::between(PRODUC.Cod_prod, 1001, 4999));
    appliances_ = barcodesOf(db::between(PRODUC.Cod_prod, 5001, 5999));
    onOffer_ = barcodesOf(db::in(
        PRODUC.Des_prod, {"YERBA SERRANÍA 1KG", "ALFAJOR DE CHOCOLATE DOÑA CLARA 60G", "TERMO DE ACERO EL FOGÓN 1L"}));
}

Visit Customers::visit(int number) const {
    constexpr std::array people{1001, 1002, 1003, 1004};
    constexpr std::array companies{2001, 2002, 2003};
    constexpr int withoutCredit = 2003;
    Dice dice(QRandomGenerator({seed_, static_cast<quint32>(number)}).generate());

    Visit visit;
    // 60% are quick sales, 24% people and 16% companies. The && below skip their draw when the
    // account rules them out.
    if (dice.percent(40))
        visit.account = dice.percent(60) ? dice.among(people) : dice.among(companies);
    visit.fromVendor = visit.account != 0 && dice.percent(15);
    visit.onCredit = visit.account != 0 && visit.account != withoutCredit && dice.percent(40);

    const bool onlyReturns = !visit.fromVendor && dice.percent(4);
    for (int left = onlyReturns ? dice.between(1, 2) : dice.between(1, 8); left > 0; --left) {
        // Each chance applies to what the earlier ones left: 4% appliances, 9.6% offers, about 13%
        // scale labels and 73% packaged goods. Braces evaluate from left to right, so the code is
        // drawn before the quantity.
        Item item = dice.percent(4)    ? Item{dice.among(appliances_)}
                    : dice.percent(10) ? Item{dice.among(onOffer_), dice.between(1, 3)}
                    : dice.percent(15) ? Item{scaleLabel(dice)}
                                       : Item{dice.among(packaged_), dice.percent(15) ? dice.between(2, 6) : 1};
        // A vendor's order never holds returns; a visit of returns alone turns every line
        // negative.
        if (onlyReturns || (!visit.fromVendor && dice.percent(3)))
            item.quantity = -item.quantity;
        visit.items.push_back(item);
    }
    // Drawn for a sale on credit as well.
    visit.tenders = tenders(dice);
    visit.mishap = mishap(dice);
    visit.withdrawalAfter = dice.percent(4);
    visit.paysCollectionOrder = dice.percent(3);
    return visit;
}

} // namespace day
