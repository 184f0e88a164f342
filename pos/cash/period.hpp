#pragma once
#include <QDateTime>

#include <optional>

namespace pos {

/// Both ends are included.
struct Period {
    QDateTime start;
    QDateTime end;

    bool operator==(const Period&) const = default;
};

Period wholeDay(QDate day);

/// The period between two times that ends on a day. One that ends in the small hours may start the day before;
/// any other that ends before it starts is empty. An end at 23:59 takes in the whole of that minute.
std::optional<Period> periodEndingOn(QDate day, QTime start, QTime end);

} // namespace pos
