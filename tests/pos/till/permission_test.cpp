/*
 * Asks for a supervisor's grant by name and password, and reads from the audit trail what the till
 * recorded. The rights of the users and the PermSupDisc setting decide the outcome, so a test
 * arranges them before it asks. The audit tests add lines directly, under a clock that they set
 * themselves.
 */
#include "pos/till/audit.hpp"
#include "tests/support/shop/till_test.hpp"

using namespace pos;
using testing::ElementsAre;

namespace {

struct Granting : TillTest {
    QString refusalOf(const QString& name, const QString& password = staff::password) {
        const Grant grant = grantPermission(till, Permission::ChangeDiscount, name, password);
        // A grant has either a supervisor or a refusal, never both or neither, so the tests need
        // to compare only the text.
        EXPECT_EQ(grant.supervisor != 0, grant.refusal.isEmpty());
        return grant.refusal;
    }
};

} // namespace

TEST_F(Granting, IsAuditedInTheSupervisorsNameAndRefusalsAreNot) {
    EXPECT_EQ(refusalOf("NADIE"), "Usuario desconocido");
    EXPECT_EQ(refusalOf("SUPER", "OTRA"), "Clave incorrecta");
    EXPECT_EQ(refusalOf("VENDEDOR"), "No está habilitado para otorgar este permiso");
    EXPECT_EQ(refusalOf("SUPER"), "");

    // Four requests leave one row, that of the one granted.
    EXPECT_THAT(auditTrail(db), ElementsAre("Cambiar porcentaje de descuento"));
    EXPECT_EQ(db.from(KAUDTO).value(KAUDTO.UsuaCod), staff::supervisor);
}

TEST_F(Granting, NeedsTheVeryRightOrElseAnySupervisor) {
    shop.user(staff::supervisor).withoutRight(permissionsMenu, 4);
    shop.user(staff::vendor).grants(Permission::ChangeDiscount);
    EXPECT_NE(refusalOf("SUPER"), "");
    EXPECT_EQ(refusalOf("VENDEDOR"), "");

    // With N the two outcomes swap: being a supervisor is enough, and the vendor's own right no
    // longer counts.
    shop.setting("PermSupDisc", "N");
    EXPECT_EQ(refusalOf("SUPER"), "");
    EXPECT_NE(refusalOf("VENDEDOR"), "");
}

TEST_F(Granting, ToOneselfTakesARightOfItsOwn) {
    logIn(till, staff::supervisor, TillMode::Cashier);
    // Any supervisor may now grant, so the refusal below can only come from granting to oneself.
    shop.setting("PermSupDisc", "N");
    EXPECT_EQ(refusalOf("SUPER"), "No puede autorizarse a si mismo");

    shop.user(staff::supervisor).authorisesHimself();
    EXPECT_EQ(refusalOf("SUPER"), "");
}

using Audit = TillTest;

TEST_F(Audit, KeepsEveryRowOfOneSecondInOrder) {
    clock.set({today, QTime(9, 5, 7)});
    // Both rows carry 09:05:07, so the time alone cannot put them in order.
    addAuditLine(till, 0, "Anula venta " + auditedDocument({"TICKAA", 42}));
    // The number is padded to seven places: 42 gets five blanks before it, 1234567 none.
    addAuditLine(till, 0, "CONFIRMA VENTA PENDIENTE " + auditedDocument({"FCDOTAA", 1234567}));

    EXPECT_THAT(auditTrail(db), ElementsAre("Anula venta TICKAA     42", "CONFIRMA VENTA PENDIENTE FCDOTAA1234567"));
    EXPECT_EQ(db.from(KAUDTO)
                  .where(KAUDTO.kAudFecha == today && KAUDTO.kAudHora == "09:05:07" && KAUDTO.LogiWkSt == "CAJA1" &&
                         KAUDTO.UsuaCod == staff::cashier && KAUDTO.KAudSucu == seed::mainBranch)
                  .count(),
              2);
}
