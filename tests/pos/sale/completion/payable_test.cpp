#include "ground/core/xml_text.hpp"
#include "pos/fiscal/cfe_builder.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "pos/fiscal/voucher/voucher.hpp"
#include "pos/sale/completion/fiscal_split.hpp"
#include "pos/sale/completion/payable.hpp"
#include "tests/support/shop/shop_test.hpp"
#include "tools/sales/stored_sale.hpp"

// Every sale is paid what its fiscal documents' CFEs state, in whole pesos, and each CFE, its voucher and its QR
// code state one amount. The amounts to pay are worked out by hand, rate by rate.
namespace pos {
namespace {

constexpr int yerba = 100; // 171.82, at 10 %
constexpr int apple = 101; // 86.36 a kilo, at 10 %
constexpr int flask = 102; // 1,057.38, at 22 %
constexpr int milk = 103;  // 43.00 a litre, exempt

struct Case {
    const char* story;
    SaleLines lines;
    AmountsDue payable;
};

SaleLine at(int product, Decimal price, Decimal vat, Decimal quantity = 1, int currency = nationalCurrency) {
    return {.product = product,
            .quantity = quantity,
            .currency = currency,
            .price = price,
            .vatRate = vat,
            .profile = cashProfile};
}

SaleLine withBonus(SaleLine line, Decimal bonus) {
    line.bonus = bonus;
    return line;
}

struct Payable : ShopTest {
    Payable() {
        shop.roundsToPesos();
        for (const int product : {yerba, apple, flask, milk})
            shop.product(product);
    }

    static Decimal figure(const QString& cfe, const QString& name) {
        return Decimal::parse(xmltext::elementContent(xmltext::elementNamed(cfe, name))).value_or(Decimal());
    }
};

TEST_F(Payable, IsWhatTheDocumentsStateInWholePesos) {
    const Case cases[] = {
        // 65.2018 and 343.64 at 10 % are 408.84 with 40.88 of VAT: 449.72, where the lines make 449.73.
        {"weighed", {at(apple, 86.36_dec, 10, 0.755_dec), at(yerba, 171.82_dec, 10, 2)}, {450, 0}},
        // 3 at 92.50 is 277.50 with 61.05 of VAT, and 43 exempt.
        {"bonus", {withBonus(at(flask, 100, 22, 3), 7.5_dec), at(milk, 43, 0)}, {382, 0}},
        // 171.82 and 17.18 in pesos; a dollar document of 20 and 4.40.
        {"dollars", {at(yerba, 171.82_dec, 10), at(flask, 20, 22, 1, dollarCurrency)}, {189, 24.40_dec}},
        // 171.82 and 17.18, 1,057.38 and 232.62, and 1.5 litres exempt: 1,543.50.
        {"three rates", {at(yerba, 171.82_dec, 10), at(flask, 1057.38_dec, 22), at(milk, 43, 0, 1.5_dec)}, {1544, 0}},
        // An invoice of 171.82 and 17.18, less a note of 86.36 and 8.64: 94, where the lines make 94.006.
        {"an invoice less a note", {at(yerba, 171.82_dec, 10), at(apple, 86.36_dec, 10, -1)}, {94, 0}},
        // Only goods taken back: the note itself states the rounding, 0.01 off or on what it gives back.
        {"a return", {at(milk, 662.01_dec, 0, -1)}, {-662, 0}},
        {"a return rounded up", {at(milk, 661.99_dec, 0, -1)}, {-662, 0}},
    };
    for (const Case& sale : cases) {
        SCOPED_TRACE(sale.story);
        StoredSale stored(context, "202603160020");
        for (const SaleLine& line : sale.lines)
            stored.line(line);
        const DocumentKey ticket = stored.recorded();
        ASSERT_TRUE(splitIntoFiscalDocuments(
            context, ticket, [](const InvoiceData&) { return std::nullopt; }, seed::roundingProduct));
        EXPECT_EQ(ticketPayable(context, ticket), sale.payable);

        AmountsDue stated;
        for (const db::Row& row : fiscalDocumentsQuery(context, ticket).all()) {
            const SaleHeader header = saleHeaderFrom(row);
            const auto built = buildStoredCfe(context, header.key, "2026-03-16T10:00:00-03:00");
            ASSERT_TRUE(std::holds_alternative<cfe::Element>(built));
            const QString cfe = std::get<cfe::Element>(built).toXml();
            const Decimal payable = figure(cfe, "MntPagar");
            EXPECT_EQ(figure(cfe, "MntTotal") + figure(cfe, "MontoNF"), payable);
            EXPECT_NE(figure(cfe, "MntTotal"), 0) << "a document of a rounding alone";
            EXPECT_EQ(voucherTotal(readFiscalDocument(context, header.key).value()), payable) << "its voucher and QR";
            const Decimal signedPayable = header.key.isCreditNote() ? -payable : payable;
            (header.currency == dollarCurrency ? stated.dollars : stated.national) += signedPayable;
        }
        EXPECT_EQ(stated, sale.payable);
    }
}

} // namespace
} // namespace pos
