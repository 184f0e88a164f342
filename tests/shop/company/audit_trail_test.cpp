#include "shop/company/audit_trail.hpp"
#include "tests/support/shop/shop_test.hpp"

namespace company {
namespace {

using BackOfficeAudit = ShopTest;

TEST_F(BackOfficeAudit, EventsOfOneMillisecondTakeTheNextOnesAndUserZeroIsTheCurrentOne) {
    shop.workstation().boundTo(daemonUser);
    clock.set({today, QTime(9, 5, 59, 998)});
    for (const int user : {3, currentUser, 4})
        recordEvent(context, user, "Confirma");

    const db::Query trail = db.from(AUDITO).orderByKey();
    EXPECT_THAT(trail.values(AUDITO.AudiHora), testing::ElementsAre("09:05:59:998", "09:05:59:999", "09:06:00:000"));
    EXPECT_THAT(trail.values(AUDITO.UsuaCod), testing::ElementsAre(3, daemonUser, 4));
}

TEST_F(BackOfficeAudit, AWriterTakesTheMillisecondAfterItsOwnLastWithoutLookingForIt) {
    shop.workstation().boundTo(daemonUser);
    clock.set({today, QTime(9, 5, 59, 999)});
    recordEvent(context, 7, "De otro"); // another writer's, which the trail below does not know of
    AuditTrail trail(context);
    const qint64 before = db.statementCount();
    for (const char* text : {"Confirma", "Cancel", "Confirma"})
        trail.recordEvent(currentUser, text);
    // The first meets the other writer's key and looks past it; the next two follow it without a failed insert, and
    // the current user is read once.
    const qint64 statements = db.statementCount() - before;

    const db::Query stored = db.from(AUDITO).orderByKey();
    EXPECT_THAT(stored.values(AUDITO.AudiHora),
                testing::ElementsAre("09:05:59:999", "09:06:00:000", "09:06:00:001", "09:06:00:002"));
    EXPECT_THAT(stored.values(AUDITO.UsuaCod), testing::ElementsAre(7, daemonUser, daemonUser, daemonUser));
    EXPECT_EQ(statements, 6);
}

TEST_F(BackOfficeAudit, HeldEventsAreWrittenTogetherAndOneWhoseMillisecondWasTakenTakesTheNext) {
    shop.workstation().boundTo(daemonUser);
    clock.set({today, QTime(9, 5, 59, 999)});
    AuditTrail trail(context);
    trail.keepUntilStored();
    trail.recordEvent(currentUser, "Confirma");
    const std::size_t confirmed = trail.keptCount();
    trail.recordEvent(currentUser, "Tomado atrás");
    trail.forgetSince(confirmed);
    trail.recordEvent(currentUser, "Cancel");
    clock.set({today, QTime(9, 6, 0, 1)});
    recordEvent(context, 7, "De otro"); // another writer's, written first under the millisecond of the second kept one
    EXPECT_EQ(db.from(AUDITO).count(), 1);

    trail.store();
    const db::Query stored = db.from(AUDITO).orderByKey();
    EXPECT_THAT(stored.values(AUDITO.AudiHora), testing::ElementsAre("09:05:59:999", "09:06:00:001", "09:06:00:002"));
    EXPECT_THAT(stored.values(AUDITO.AudiTexto), testing::ElementsAre("Confirma", "De otro", "Cancel"));
}

TEST_F(BackOfficeAudit, HeldEventsMeetingOthersKeysEachLandOnceAfterThemWithOneLookAndOneWrite) {
    shop.workstation().boundTo(daemonUser);
    // Another writer at the same readings of the clock, as a second daemon on a clock that does not move.
    for (const int millisecond : {1, 2, 4}) {
        clock.set({today, QTime(9, 0, 0, millisecond)});
        recordEvent(context, 7, "De otro");
    }
    clock.set({today, QTime(9, 0, 0, 0)});
    AuditTrail trail(context);
    trail.keepUntilStored();
    for (const char* text : {"Confirma 1", "Confirma 2", "Confirma 3", "Confirma 4"})
        trail.recordEvent(currentUser, text);
    const qint64 before = db.statementCount();
    trail.store();
    const qint64 statements = db.statementCount() - before;

    const db::Query stored = db.from(AUDITO).orderByKey();
    EXPECT_THAT(stored.values(AUDITO.AudiHora),
                testing::ElementsAre("09:00:00:000", "09:00:00:001", "09:00:00:002", "09:00:00:003", "09:00:00:004",
                                     "09:00:00:005", "09:00:00:006"));
    EXPECT_THAT(stored.values(AUDITO.AudiTexto), testing::ElementsAre("Confirma 1", "De otro", "De otro", "Confirma 2",
                                                                      "De otro", "Confirma 3", "Confirma 4"));
    EXPECT_EQ(statements, 2);
}

} // namespace
} // namespace company
