#pragma once
#include "ground/db/database.hpp"
#include "schema/money.hpp"

namespace day {

struct Item {
    QString code;
    int quantity = 1; ///< negative for goods brought back
};

/// Money handed over.
struct Tender {
    enum class Size { Part, Exact, Banknotes };

    QString paper;
    int currency = nationalCurrency;
    Size size = Size::Exact;
    int number = 0; ///< of a cheque or a card's voucher
};

enum class Mishap { None, LineVoided, VoidedWhileScanning, VoidedWhilePaying, LeftPending };

/// One customer's time at a till.
struct Visit {
    int account = 0; ///< 0 for a quick sale
    std::vector<Item> items;
    bool fromVendor = false; ///< a vendor takes the goods down as an order, which the cashier picks up
    bool onCredit = false;
    std::vector<Tender> tenders; ///< the last one covers whatever is missing
    Mishap mishap = Mishap::None;
    bool paysCollectionOrder = false; ///< as well, if one is waiting
    bool withdrawalAfter = false;
};

/// The customers of a day. What each of them does follows from the seed and from their number alone.
class Customers {
public:
    Customers(db::Database& shop, quint32 seed);

    Visit visit(int number) const;

private:
    quint32 seed_;
    QStringList packaged_;
    QStringList appliances_; ///< priced in dollars
    QStringList onOffer_;
};

} // namespace day
