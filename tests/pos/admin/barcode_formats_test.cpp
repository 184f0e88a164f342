/*
 * Enters two barcode templates in the editor, then scans codes in the product console to show that
 * they apply at once, including the date condition of the second.
 */
#include "pos/admin/barcode_formats.hpp"

#include "pos/sale/console/screens/console.hpp"
#include "tests/support/till/counter_test.hpp"

namespace pos {
namespace {

using BarcodeFormats = CounterTest;

TEST_F(BarcodeFormats, TheNextScanUnderstandsWhatWasEntered) {
    shop.product(101, "QUESO COLONIA").price(400).vat(10);
    cashier.starts([this] { editBarcodeTemplates(till); }).sees("Códigos de barras").reads("Insertar");
    cashier.enters("21&&&#.###").press(Enter);
    cashier.enters("7&&&$$$ddmmaa@").enters("fecha >= date()").press(Esc).isDone();

    Sale sale{{{"TICK"}, seed::mainBranch}, {.customer = 55, .priceList = seed::pesoList}};
    cashier.starts([&] { runProductConsole(till, sale); }).sees("Pasar los productos 2015");
    cashier.scans("211011250").reads("1,25  x  $ 440,00");
    cashier.scans("71010751603261");
    // 1,250 units at 400 plus 10 % VAT make 550, and the second code carries its own price, 075,
    // which brings the total to 625.
    EXPECT_EQ(cashier.field("Sub Total"), "$ 625,00");
    cashier.scans("71010751503261").reads("Recibo fuera de fecha");
    cashier.walksAway();
}

} // namespace
} // namespace pos
