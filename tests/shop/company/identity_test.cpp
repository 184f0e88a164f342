/*
 * Checks how the user, branch, workstation and company a program works under are found. The first
 * test takes them from the workstation's row, the second from the user rows once `ploginw` is "1",
 * and the last sets the till's title apart from the company name. The narrower lookups run beside
 * currentIdentity() on the same data, with and without a workstation row handed over, so that a
 * difference between them shows.
 */
#include "shop/company/identity.hpp"

#include "ground/system/program.hpp"
#include "tests/support/shop/shop_test.hpp"

using namespace company;
using testing::FieldsAre;

using WhoIsWorking = ShopTest;

TEST_F(WhoIsWorking, ComesFromTheWorkstation) {
    shop.branch(2, "POCITOS");
    shop.workstation().branch(2).boundTo(staff::cashier);

    EXPECT_THAT(currentIdentity(context), FieldsAre(2, "CAJERA", "CAJA1", 2, "POCITOS", "ALMACENES EL CEIBO S.A."));
    EXPECT_THAT(activeUser(context), FieldsAre(2, "CAJERA"));
    EXPECT_EQ(currentBranch(context), 2);
    const db::Row workstation = *db.find(LOGIN, context.workstation);
    EXPECT_EQ(currentUserCode(context, workstation), 2);
    EXPECT_EQ(currentBranch(context, workstation), 2);

    // No row is set up for this name: it still comes back as the workstation, while user and
    // branch fall to zero and empty text.
    context.workstation = "NUEVA";
    EXPECT_THAT(currentIdentity(context), FieldsAre(0, "", "NUEVA", 0, "", "ALMACENES EL CEIBO S.A."));
}

TEST_F(WhoIsWorking, ComesFromTheUsersWhenTheyAreKnownByLogonName) {
    shop.setting("ploginw", "1");
    shop.workstation().boundTo(staff::cashier);
    // The cashier's binding no longer counts, and no user carries the logon name yet, so even the
    // workstation comes back empty.
    EXPECT_THAT(currentIdentity(context), FieldsAre(0, "", "", 0, "", "ALMACENES EL CEIBO S.A."));

    shop.branch(4, "PRADO");
    shop.user(5, "ROSA").set(
        {{USUARI.UsuaWNom, os::logonName()}, {USUARI.UsuaWkSt, "OFICINA"}, {USUARI.UsuaDefSuc, 4}});
    // Both users sit at CAJA1, so currentBranch() gives 9, from user 7, while currentIdentity()
    // gives 4, from the user with the logon name.
    shop.user(6, "LUIS").set({{USUARI.UsuaWkSt, "CAJA1"}, {USUARI.UsuaDefSuc, 8}});
    shop.user(7, "INES").set({{USUARI.UsuaWkSt, "CAJA1"}, {USUARI.UsuaDefSuc, 9}});

    EXPECT_THAT(currentIdentity(context), FieldsAre(5, "ROSA", "OFICINA", 4, "PRADO", "ALMACENES EL CEIBO S.A."));
    EXPECT_THAT(activeUser(context), FieldsAre(5, "ROSA"));
    EXPECT_EQ(currentBranch(context), 9) << "the highest user recorded at this workstation decides";

    // The daemon hands its workstation's row over, which counts for nothing by logon name.
    const db::Row workstation = *db.find(LOGIN, context.workstation);
    EXPECT_EQ(currentUserCode(context, workstation), 5);
    EXPECT_EQ(currentBranch(context, workstation), 9);
}

TEST_F(WhoIsWorking, TheTitleFallsBackOnAnyCompanyButTheOwnNameDoesNot) {
    shop.put(EMPRES, {{EMPRES.Cod_empres, 7}, {EMPRES.Des_empres, "SIETE"}});
    shop.put(EMPRES, {{EMPRES.Cod_empres, 5}, {EMPRES.Des_empres, "CINCO"}});
    EXPECT_EQ(companyName(context), "ALMACENES EL CEIBO S.A.");

    // Rows 7 and 5 remain; the title takes 5, the lower key, although it was stored last.
    db.from(EMPRES).key(ownRow).remove();
    EXPECT_EQ(tillTitle(context), "CINCO");
    EXPECT_EQ(companyName(context), "");
}
