#pragma once
#include <QDate>

struct Context;

namespace pos {

/// Asks for the date of a report, offering today's. The empty date when the dialog is left or the field cleared.
QDate askReportDate(Context& context, const QString& question);

} // namespace pos
