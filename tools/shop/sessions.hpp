#pragma once
#include "schema/sales.hpp"
#include "tools/shop/builder.hpp"

namespace seed {

struct SessionBuilder : Builder<SessionBuilder> {
    using Builder::Builder;

    QString key() const { return row()[KSESION.ksescod]; }

    SessionBuilder& branch(int code) { return set(KSESION.SucuCod, code); }
    SessionBuilder& openingFloat(Amount pesos) { return set(KSESION.ksesmntini, pesos); }
    /// Eight hours after it opened.
    SessionBuilder& closed();
};

/// Cash sessions.
struct Sessions : virtual Area {
    /// A user's session of a day, today unless told. A new one is open, at the main branch, since this time of day.
    SessionBuilder session(int user, QDate day = {}, int index = 0) const;
};

} // namespace seed
