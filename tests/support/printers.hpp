#pragma once

#include <QDateTime>
#include <QString>

#include <gmock/gmock.h>

#include <ostream>

// How GoogleTest shows Qt's values in a failure.

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(QDate date, std::ostream* out) {
    *out << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : "(no date)");
}

inline void PrintTo(const QDateTime& moment, std::ostream* out) {
    *out << (moment.isValid() ? moment.toString(Qt::ISODate).toStdString() : "(no date)");
}

/// Matches a QString that contains another.
MATCHER_P(HasText, part, "contains " + testing::PrintToString(QString(part))) {
    return arg.contains(QString(part));
}
