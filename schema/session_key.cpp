/*
 * Builds and splits a session key by fixed positions.
 */
#include "schema/session_key.hpp"

#include "ground/core/decimal.hpp"

namespace {

constexpr int dayLength = 8;
constexpr int userLength = 3;

} // namespace

QString sessionKey(QDate day, int user, int index) {
    // User 7 on 5 March 2024 with index 2 gives "202403050072"; the zeros keep the index at
    // position 11.
    return day.toString("yyyyMMdd") + QString::number(user).rightJustified(userLength, u'0') + QString::number(index);
}

QDate sessionDate(const QString& session) {
    return QDate::fromString(session.left(dayLength), "yyyyMMdd");
}

int sessionUser(const QString& session) {
    return Decimal::leading(session.mid(dayLength, userLength)).toInt();
}
