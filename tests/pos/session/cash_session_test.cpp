/*
 * Opens a cash session from one set of stored sessions after another and compares each result with
 * its row of the table. A key is the day, three digits of user and one of sequence, so
 * 202603160021 is user 2's second session of its day. Sessions, messages, clock, setting and mode
 * are set anew before each call, so that no row meets the sessions or boxes of the one before.
 */
#include "pos/session/cash_session.hpp"

#include "schema/sales.hpp"
#include "tests/support/shop/till_test.hpp"

namespace {

struct Stored {
    const char* key;
    bool open;
    int branch = seed::mainBranch;
};

struct Case {
    const char* story;
    TillMode mode;
    std::vector<Stored> stored;
    const char* key;
    bool isNew = false;
    const char* message = "";
    int hour = 10;
    const char* policy = "S";
};

using CashSession = TillTest;

TEST_F(CashSession, IsContinuedOpenedOrRefusedByMode) {
    using enum TillMode;
    const Stored openYesterday{"202603150020", true};
    // The single digit of sequence allows ten sessions a day: after 0029 no key is left and the
    // opening is refused. Yesterday's open session is continued at 5, but at 6 it causes a
    // refusal, even beside one opened today. Under policy C the closed session itself comes back,
    // where S goes on to the next digit.
    const std::vector<Case> cases{
        {"the first ever", Cashier, {}, "202603160020", true},
        {"after yesterday's", Cashier, {{"202603150024", false}}, "202603160020", true},
        {"after today's", Cashier, {{"202603160024", false}}, "202603160025", true},
        {"ten today", Cashier, {{"202603160029", false}}, "", false, "No puede tener más sesiones"},
        {"open today", Cashier, {{"202603160020", false}, {"202603160021", true}}, "202603160021"},
        {"another user's", Cashier, {{"202603160010", true}}, "202603160020", true},
        {"night shift", Cashier, {openYesterday}, "202603150020", false, "", 5},
        {"left open", Cashier, {openYesterday, {"202603160020", true}}, "", false, "del día de ayer", 6},
        {"other branch", Cashier, {{"202603160020", true, 2}}, "", false, "de otra sucursal"},
        {"supervisor elsewhere", Supervisor, {{"202603150020", true, 2}}, "202603150020"},
        {"food court", FoodCourt, {openYesterday}, "202603150020"},
        {"vendor's new day", Vendor, {openYesterday}, "202603160020", true},
        {"vendor again", Vendor, {openYesterday, {"202603160020", true}}, "202603160020"},
        {"supervisor after closing", Supervisor, {{"202603160020", false}}, "202603160021", true},
        {"central cash", Supervisor, {{"202603160020", false}}, "202603160020", false, "", 10, "C"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.story);
        db.from(KSESION).remove();
        for (const Stored& session : each.stored) {
            db.insert(KSESION, {{KSESION.ksescod, session.key},
                                {KSESION.UsuaCod, QString(session.key).mid(8, 3).toInt()},
                                {KSESION.SucuCod, session.branch},
                                {KSESION.ksesfin, session.open ? QDateTime() : clock.now()}});
        }
        clock.set({today, QTime(each.hour, 0)});
        shop.setting("cajaSupervisor", each.policy);
        till.mode = each.mode;
        person.shown.clear();

        const pos::SessionOpening opening = pos::openSession(till);
        EXPECT_EQ(opening.key, each.key);
        EXPECT_EQ(opening.isNew, each.isNew);
        EXPECT_EQ(opening.toClose, QString(each.message).contains("ayer") ? openYesterday.key : "");
        EXPECT_EQ(person.shown.size(), opening.key.isEmpty() ? 1 : 0);
        EXPECT_THAT(person.shown.join(""), HasText(each.message));
        // Only a new session adds a row; continuing or refusing leaves the table as it was.
        EXPECT_EQ(db.from(KSESION).count(), std::ssize(each.stored) + (each.isNew ? 1 : 0));
    }
}

} // namespace
