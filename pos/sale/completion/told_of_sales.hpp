#pragma once
#include "ground/core/context.hpp"
#include "ground/report/printer.hpp"
#include "pos/sale/completion/remembered_confirmation.hpp"
#include "pos/sale/completion/remembered_fate.hpp"

#include <functional>
#include <vector>

/// What the till tells the cashier of a sale that it remembers, as a start or a lost connection finds out what became
/// of it.
namespace pos {

struct Till;

/// "La venta TICKAA 12", at the head of a sentence.
[[nodiscard]] QString saleName(const DocumentKey& ticket);

/// What is said of a kept sale's vouchers that are printed now, when it is not said what became of them.
inline const QString vouchersPrinted = QStringLiteral("Se imprimen sus comprobantes.");

/// What the cashier is told of the sale, and what to do next; of a kept sale, `printed` says what is printed of it.
[[nodiscard]] QString whatBecameOf(Context& context, const DocumentKey& ticket, Fate fate,
                                   const QString& printed = vouchersPrinted);

/// Why the till left a remembered confirmation, as a start heads what it tells of it: of one sale, or of `count`.
[[nodiscard]] QString headingOf(const RememberedConfirmation& remembered, int count);

/// What a start says it prints of a confirmation's other papers, after what it said of its vouchers, if it prints any:
/// "Se imprime también su conforme.", or as copies those that may have come out.
[[nodiscard]] QString papersPrintedAgain(const std::vector<PaperToPrint>& papers,
                                         const std::function<report::PrintedAs(const PaperToPrint&)>& printedAs,
                                         bool afterVouchers);

/// What a start tells of the sales that the till remembers. What the cashier must act on is told at once, a box each;
/// what stands is gathered, to be read in one box once every sale has been seen to, those of one heading under it.
class StartTelling {
public:
    explicit StartTelling(Till& till) : till_(till) {}
    StartTelling(const StartTelling&) = delete;
    StartTelling& operator=(const StartTelling&) = delete;

    /// What became of the sale; of a kept one, `printed` says what is printed of it.
    void tell(const RememberedConfirmation& remembered, Fate fate, const QString& printed = vouchersPrinted);
    /// Tells at once what the cashier must act on, after what was gathered before it.
    void error(const QString& text);
    /// Shows what was gathered.
    void finish();

private:
    struct Group {
        QString heading;
        RememberedConfirmation first; ///< by which the heading is said of them all
        QStringList texts;
    };
    Till& till_;
    std::vector<Group> groups_;
};

} // namespace pos
