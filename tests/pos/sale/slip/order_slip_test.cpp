/*
 * Checks the printed slip of an order, a prescription and a container return as plain lines of
 * text. Each test stores a document for the same customer, has orderSlip lay it out and compares
 * the lines, by position where order matters and as a set where it does not.
 */
#include "pos/sale/slip/order_slip.hpp"

#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

struct OrderSlip : TillTest {
    OrderSlip() {
        shop.product(100, "YERBA 1KG");
        // The authorised person's document number is the one the prescription gives as its
        // patient, which is how the slip comes by the name.
        shop.customer(120345, "ANA PÉREZ").authorises(1, "JUAN PÉREZ", 4123456);
        shop.profile(5, "3 CUOTAS").monthly(3);
    }

    StoredSale document(const QString& type) {
        return StoredSale(till, till.session, type).to(120345, {.address = "RIVERA 1"});
    }

    // Without a label the slip is asked for with an empty one.
    QStringList slipOf(const DocumentKey& key, const QString& label = {}) {
        return orderSlip(till, key, label).lines();
    }
};

TEST_F(OrderSlip, ListsTheLinesAndTotalsEachCurrencyAndProfileApart) {
    const DocumentKey order = document("PEDI")
                                  .finances(100, 2, 100, 5)
                                  .line({.kind = LineKind::Voided, .product = 100, .price = 999})
                                  .line({.product = 100, .currency = dollarCurrency, .price = 10, .profile = 5})
                                  .finances(100, "0.5", 100, 5)
                                  .waiting();

    const QStringList slip = slipOf(order, "CLIENTE");

    EXPECT_THAT(slip.mid(3, 5), ElementsAre("Orden de Facturación", "Cliente 120.345", "ANA PÉREZ",
                                            "Referencia PEDIAA 1 Mon. UYU", "Emitida 16/03/26 10:00:00"));
    // 244 + 61 make the 305 in pesos, and the 10 dollars stay apart. The financing part does the
    // same, so profile 5 takes two rows, one per currency. The label closes the slip.
    EXPECT_THAT(slip.mid(10),
                ElementsAre("100", "YERBA 1KG", "2,0000 X 122,00 $ 244,00", "100", "YERBA 1KG",
                            "1,0000 X 10,00 U$S 10,00", "100", "YERBA 1KG", "0,5000 X 122,00 $ 61,00", "Total $ 305,00",
                            "Total U$S 10,00", "Financiamiento", "Perfil Descripción Cuotas Importe",
                            "5 3 CUOTAS 3 $ 305,00", "5 3 CUOTAS 3 U$S 10,00", "CLIENTE"));
}

TEST_F(OrderSlip, APrescriptionNamesDoctorAndPatientAndIsSignedInsteadOfLabelled) {
    shop.put(MEDICO, {{MEDICO.MediCod, 33}, {MEDICO.MediNom, "DRA. SOSA"}});
    const Service prescription{.doctor = 33, .patient = 4123456, .slipNumber = 77};

    const QStringList slip =
        slipOf(document("PEDI").line({.product = 100, .price = 50, .service = prescription}).waiting(), "CLIENTE");

    // Compared as a set, so this proves that the lines are there but not their order.
    EXPECT_THAT(slip, IsSupersetOf({"Medicamentos", "Médico 33", "DRA. SOSA", "Paciente 4123456", "JUAN PÉREZ",
                                    "RIVERA 1", "TRM 77"}));
    // The label is passed in but gives way to the places for signature and stamp.
    EXPECT_THAT(slip.last(3), ElementsAre("Total $ 50,00", "Firma", "Sello"));
}

TEST_F(OrderSlip, AContainerReturnIsNegativeAndNamesNoVendor) {
    const QStringList slip = slipOf(document("DEVM").sells(100, -3, 10).waiting());

    // -3 × 12,20 is -36,60, and the sign carries through to the total and the financing. Only the
    // total shows the currency here.
    EXPECT_THAT(slip, IsSupersetOf({"Devolución de Envases", "-3,0000 X 12,20 -36,60", "Total $ -36,60",
                                    "999 CONTADO 0 -36,60"}));
    EXPECT_THAT(slip, Not(Contains(HasText("Vendedor"))));
}

} // namespace
} // namespace pos
