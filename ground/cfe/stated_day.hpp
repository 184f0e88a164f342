#pragma once

#include <QDate>
#include <QString>

namespace cfe {

/// The day whose VAT rates a stored CFE states: its date of issue once it is signed, else the day of the document's
/// last change. Confirming renews a document's time stamp, perhaps past midnight, so a signed CFE has the last word.
QDate statedDay(const QString& storedCfe, const QDate& lastChange);

} // namespace cfe
