#pragma once
#include "pos/sale/lines/line_changes.hpp"
#include "shop/company/identity.hpp"

namespace pos {

/// What is left of a buyer's credit, in national currency, while the lines of his sale change.
struct CreditControl {
    int policy = 0;
    Decimal window;
};

/// Work on the stored lines of a sale. Each command stores its change at once and says whether it made one.
class LineWork {
public:
    LineWork(Till& till, DocumentKey sale, int currency, ChangeDialogs dialogs,
             std::optional<CreditControl> credit = std::nullopt);

    const std::vector<ListedLine>& lines() const { return lines_; }
    int currency() const { return currency_; }
    Decimal subtotal() const { return subtotal_; }
    const std::optional<CreditControl>& credit() const { return credit_; }

    bool changePrice(const ListedLine& listed);
    bool changeQuantity(const ListedLine& listed);
    bool changeDiscount(const ListedLine& listed);
    bool voidLine(const ListedLine& listed);

private:
    bool mayChange(const SaleLine& line, const QString& what);
    bool store(const SaleLine& before, const SaleLine& after);
    Decimal creditTakenBy(const SaleLine& line) const;
    void reload();

    Till& till_;
    company::Identity identity_;
    DocumentKey sale_;
    int currency_;
    ChangeDialogs ask_;
    std::optional<CreditControl> credit_;
    std::vector<ListedLine> lines_;
    Decimal subtotal_;
};

} // namespace pos
