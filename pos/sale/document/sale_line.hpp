#pragma once
#include "ground/core/context.hpp"
#include "ground/db/query.hpp"
#include "schema/money.hpp"
#include "schema/sales.hpp"
#include "shop/prices/document_totals.hpp"

#include <functional>
#include <vector>

namespace pos {

/// What the medical and restaurant modes note on every line; all 0 in the other modes.
struct Service {
    int doctor = 0;
    int patient = 0;
    int waiter = 0;
    int table = 0;
    int slipNumber = 0; ///< the restaurant's minuta, or the prescription's T.R.M. number in the medical mode

    bool operator==(const Service&) const = default;
};

/// A row of KVENTA1. Percentages are in percent.
struct SaleLine {
    int number = 0; ///< given when the line is recorded
    LineKind kind = LineKind::Sale;
    qint64 product = 0;
    Decimal quantity = 1;
    int currency = nationalCurrency;
    Decimal price; ///< of one unit, without VAT
    Decimal vatRate;
    Decimal bonus;     ///< the line's own discount
    int profile = 0;   ///< due-date profile; 0 until one is chosen
    Decimal discount;  ///< of the profile, under the customer's policy
    Decimal surcharge; ///< likewise
    bool promotable = false;
    int priceList = 0;
    int vendor = 0;
    DocumentKey source; ///< the order that the line came from or collects
    Service service;
    QString reference;

    prices::LineValue value() const { return {price, quantity, vatRate, bonus, discount, surcharge}; }
    prices::BilledLine billed() const { return {kind, product, value()}; }

    bool isVoided() const { return kind == LineKind::Voided; }
    /// Money taken for somebody's account, not goods: it never reaches a fiscal document.
    bool isCollection() const { return kind == LineKind::OutsideCollection || kind == LineKind::OrderCollection; }
};

using SaleLines = std::vector<SaleLine>;

/// A document whose lines are being recorded. It starts with a bare type code, as in `{{"TICK"}, branch}`.
struct OpenDocument {
    DocumentKey key;
    int branch = 0;
    int lastLine = 0;
    /// Run once the document's number is drawn, before any line of it is stored: so a sale being entered is
    /// remembered before any line of it is stored.
    std::function<void(const DocumentKey&)> whenNumbered;
    /// Run as the number of a remembered document is drawn, in the draw's transaction before it commits: so the till
    /// can tell at its next login which number it drew, should it stop before whenNumbered has run.
    std::function<void(const DocumentKey&)> whenDrawing;
};

/// Records a line after the document's last one. The first line draws the document's number, by numberBeforeItsLines
/// when the document is remembered. False, with nothing stored, when no number can be drawn or the document can hold
/// no more lines.
[[nodiscard]] bool appendLine(Context& context, OpenDocument& document, const SaleLine& line);

/// Draws the number of a document that is remembered once numbered (whenNumbered), and has it remembered: the one road
/// by which such a document gets its number. The draw commits in a transaction of its own, outside any other, and
/// waits for the disk before whenNumbered names the number, so that the number stays the document's whatever becomes
/// of the transaction that stores its first line, and of the server's power: a number given back to the range, another
/// till could draw, and this one's next login would take that till's sale for the one that it had left. whenDrawing
/// names the number before the draw commits, for a till that stops in between. True, and nothing drawn, for a document
/// that has its number or is not remembered; false when no number can be drawn.
[[nodiscard]] bool numberBeforeItsLines(Context& context, OpenDocument& document);

/// Counts `line` as the document's next one and hands back the insert that records it, for a caller that shows the
/// line before it stores it. A document without a number draws it here: a remembered one by numberBeforeItsLines, any
/// other in the caller's transaction, which must be open and commit the insert with it. Empty, with nothing counted,
/// when no number can be drawn or the document is full.
[[nodiscard]] std::function<void()> nextLineInsert(Context& context, OpenDocument& document, const SaleLine& line);

/// The stored lines in order, voided ones included.
SaleLines linesOf(Context& context, const DocumentKey& document);

/// The lines of a document as a query, to be narrowed or written to.
db::Query linesQuery(Context& context, const DocumentKey& document);

/// For readers that select or join KVENTA1 rows themselves.
SaleLine saleLineFrom(const db::Row& row);

} // namespace pos
