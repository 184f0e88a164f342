#pragma once
#include "pos/cash/session_figures.hpp"

#include <QDateTime>

/// The close of a session is kept as a document of its own: a header in KVENTA, whose type is the session's day as
/// yymmdd, and a row in KPAGO for each paper and currency. No real document has a type of digits, so none is posted.
namespace pos {

/// What the cashier says that the drawer holds of one paper in one currency.
struct Declared {
    QString paper;
    int currency = nationalCurrency;
    Decimal amount;
};

using Declaration = std::vector<Declared>;

/// Ends a session, even one that had ended already.
void endSession(Context& context, const QString& session, const QDateTime& end);

/// Whether each figure of the session's close, as it would be stored now with that declaration, fits its column.
bool closeFits(Context& context, const QString& session, const Declaration& declaration);

/// Ends a session and stores its close, all or nothing. Amounts stored by an earlier close stay as they are.
SessionFigures storeClose(Context& context, const QString& session, const Declaration& declaration);

/// Whether a session's close is stored: it may have ended otherwise, as at a supervisor's close of the day.
bool closeIsStored(Context& context, const QString& session);

/// A session's figures as they stand now, against what was declared at its close.
SessionFigures recallClose(Context& context, const QString& session);

/// Adds the amounts that a session's close computed.
void addStoredClose(Context& context, const QString& session, Tally& tally);

} // namespace pos
