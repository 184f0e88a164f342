/*
 * Runs the document type form end to end: storing a type with its numbered ranges, refusing
 * deletion, reloading a range and listing types by branch. The tests drive the form through the
 * scripted cashier and then check the screen, the tables or the value returned by the prompt.
 */
#include "pos/admin/document_types.hpp"

#include "tests/support/till/counter_test.hpp"

namespace pos {
namespace {

using testing::ElementsAre;

const QString form = "Tipos de Comprobantes Ventas";
const QString prompt = "Selección Tipo de Comprobante";

struct DocumentTypes : CounterTest {
    ScriptedOperator& opens() {
        return cashier.starts([this] { editDocumentTypes(till); }).sees(form);
    }
};

TEST_F(DocumentTypes, ANewTypeIsStoredWithItsRangesAndNeverDeleted) {
    opens().enters("tras").reads("Insertar").enters("Traslado").enters("181").enters("281").enters("a");
    cashier.acknowledges("La Información de Trasiegos Debe Ingresarse en Stock");
    cashier.enters("01012026").enters("31121752").acknowledges("Campo CAE Tipo HFch fuera de rango");
    cashier.enters("31122027").enters("ab").enters("1").enters("5000").enters("7").enters("902600001234");
    // This second range is begun but left through "Salir" while unfinished, so the rows read back
    // below hold just the first one and a blank line.
    cashier.types("01012028").press({alt('C'), Enter}).enters("31122029").clicks("Salir").sees(form);
    EXPECT_EQ(cashier.field("Tipo de Comprobante"), "");

    cashier.enters("TRAS").reads("Traslado").clicks("Eliminar").acknowledges("No se Puede Suprimir Tipos");
    EXPECT_THAT(cashier.rows(),
                ElementsAre("01/01/2026 | 31/12/2027 | AB | 1 | 5000 | 7 | 902600001234", " |  |  |  |  |  | "));
    EXPECT_EQ(db.find(VDTIPO, "TRAS").value()[VDTIPO.VDocuContD], 281);
    // Storing the type does not tie it to a branch in this table.
    EXPECT_FALSE(db.from(VTIPSUC).key(QString("TRAS")).exists());
}

TEST_F(DocumentTypes, ARangeReachedByItsDateIsShownAsStoredNowAndEscapeClosesFromTheGrid) {
    const auto range = [this](int last) {
        shop.put(CAETIPO, {{CAETIPO.VDTiTip, "FCDOT"}, {CAETIPO.CAETDFch, today}, {CAETIPO.CAETFinal, last}});
    };
    range(100);
    opens().enters("FCDOT").press({alt('C'), Down});
    // Rewrites the stored range behind the open form. Reaching it by its date must read it again
    // and show 200, not the 100 loaded earlier.
    range(200);
    cashier.enters("16032026").reads("Modificar");
    EXPECT_THAT(cashier.currentRow(), HasText("| 200 |"));
    cashier.press(Esc).isDone();
}

TEST_F(DocumentTypes, ThePromptListsThoseOfThisBranch) {
    shop.branch(2, "POCITOS");
    shop.documentType("OTRO", "De otra sucursal");
    // Ties OTRO to branch 2, which keeps it out of the prompt at this till.
    shop.put(VTSUC, {{VTSUC.VDTiTip, "OTRO"}, {VTSUC.SucuCod, 2}});

    opens().clicks("Seleccionar").sees(prompt).doesNotRead("OTRO").picks("TICK").sees(form);
    EXPECT_EQ(cashier.field("Tipo de Comprobante"), "TICK");
    cashier.press(Esc).isDone();

    std::optional<QString> chosen;
    cashier.starts([&] { chosen = pickBranchDocumentType(till); }).sees(prompt).picks("TICK").isDone();
    // The prompt called on its own returns the type together with its series, while the form above
    // takes the bare type.
    EXPECT_EQ(chosen, "TICK AA");
}

} // namespace
} // namespace pos
