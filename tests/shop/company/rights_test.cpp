/*
 * Checks who may log in and which menu options a user holds. Logins are tried against two users of
 * one name, and rights against options given to a user directly or opened to a kind of staff by
 * the menu itself.
 */
#include "shop/company/rights.hpp"

#include "tests/support/shop/shop_test.hpp"

using namespace company;

using Rights = ShopTest;

TEST_F(Rights, TheNameIgnoresCaseAndThePasswordDoesNot) {
    // With one name for both users, the password decides which of them logs in: "OTRA" must reach
    // user 9 past user 8.
    shop.user(8, "NÚÑEZ").password("AB1");
    shop.user(9, "NÚÑEZ").password("OTRA");

    struct Case {
        const char* name;
        const char* password;
        int user;
        const char* refusal;
    };
    // "N%" must find nobody: the percent sign is no wildcard that would match NÚÑEZ.
    for (const Case& attempt :
         {Case{"núñez", "AB1", 8, ""}, Case{"NÚÑEZ", "OTRA", 9, ""}, Case{"NÚÑEZ", "ab1", 0, "Clave incorrecta"},
          Case{"NÚÑEZ", "AB", 0, "Clave incorrecta"}, Case{"NÚÑEZ", "", 0, "Clave incorrecta"},
          Case{"N%", "AB1", 0, "Usuario desconocido"}}) {
        const Credentials credentials = checkLogin(context, attempt.name, attempt.password);
        EXPECT_EQ(credentials.user, attempt.user) << attempt.name << '/' << attempt.password;
        EXPECT_EQ(credentials.refusal(), attempt.refusal) << attempt.name << '/' << attempt.password;
    }
}

TEST_F(Rights, TheLowestOptionOfAMenuIsFoundWithSevenAsSix) {
    // The lowest right stored is 7, which lowestOption() reports as 6; holdsOption() makes no such
    // change and denies 6.
    shop.user(8).right(tillModesMenu, 8).right(tillModesMenu, 7).right(supervisorMenu, 1);

    EXPECT_EQ(lowestOption(context, 8, tillModesMenu), 6);
    EXPECT_FALSE(holdsOption(context, 8, tillModesMenu, 6));
    EXPECT_EQ(lowestOption(context, staff::vendor, tillModesMenu), 3);
    EXPECT_EQ(lowestOption(context, staff::vendor, supervisorMenu), 0);
}

TEST_F(Rights, ABackOfficeActionIsOpenUntilAMenuDefinesIt) {
    shop.workstation().boundTo(daemonUser);
    EXPECT_TRUE(mayTakeAction(context, 1120, 1));

    // Once the option exists, a user without a right to it is refused; the user's own right opens
    // it again.
    shop.menu(1120, "Precios").option("Eliminar", "").openTo(staff::supervisor);
    EXPECT_FALSE(mayTakeAction(context, 1120, 1));

    shop.user(daemonUser).right(1120, 1);
    EXPECT_TRUE(mayTakeAction(context, 1120, 1));
}
