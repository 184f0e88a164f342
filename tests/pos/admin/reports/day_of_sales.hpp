#pragma once
#include "ground/export/screens/output.hpp"
#include "pos/admin/reports/exports.hpp"
#include "schema/company.hpp"
#include "schema/credit_terms.hpp"
#include "schema/payments.hpp"
#include "schema/sales.hpp"
#include "tests/support/read_back.hpp"
#include "tests/support/till/counter_test.hpp"

#include <QDir>
#include <QTemporaryDir>

/// One line as a till stores it, in pesos at 22 % and paid at the till unless told.
struct Line {
    Decimal price;
    Decimal quantity = 1;
    int profile = cashProfile;
    int currency = nationalCurrency;
    Decimal vat = 22;
    Decimal bonus = 0;
    Decimal discount = 0;
    Decimal surcharge = 0;
    LineKind kind = LineKind::Sale;
    int branch = 1;
    int vendor = 0;
    QString reference = {};
    qint64 product = 100;
    DocumentKey source = {}; ///< the order that the line took over
};

/// A day at the shop, stored row by row, so that every figure of the reports can be worked out by hand.
///
///   FACTAA 1        12:00, branch 2: 50 at 10 % VAT under a profile whose means KMPAG lacks, 10 without VAT under a
///                   profile that PERFIL lacks
///   TICKAA 1        00:00:00: 2 × 100 less 10 % in pesos (219.60), 3 × U$S 10 on card (36.60), a voided line of
///                   1000, a collection of 500 without VAT; paid with $ 719.60 cash, U$S 36.60 card, and a
///                   collection paper
///   TICKAA 1234567  23:59:59, posted: 1 × 100 less 10 % taken back (109.80), 100 less 5 % plus 2 % on card sold by
///                   the vendor (118.218), U$S 20 on card taken back (24.40); paid with a cheque
/// and, left out of every sum: a ticket of tomorrow's midnight, a pending ticket, a fiscal copy, an order, and the
/// lines of a sale that its till left with no header.
class DayOfSales : public CounterTest {
protected:
    static constexpr int card = 5;
    static constexpr int cardProfile = 30;
    static constexpr int otherCardProfile = 31;
    static constexpr int unknownMeansProfile = 40;
    static constexpr int missingProfile = 50;

    DayOfSales() {
        QDir::setCurrent(folder.path());
        shop.medium(card, "tarjeta", MediumType::ThirdParty, paper::card);
        shop.profile(cardProfile, "TARJETA").medium(card);
        shop.profile(otherCardProfile, "TARJETA 2").medium(card);
        shop.profile(unknownMeansProfile, "OTRO").medium(77);
        shop.branch(2, "COSTA");
    }
    ~DayOfSales() override { QDir::setCurrent(usualFolder); }

    void sellTheDay() {
        header(invoice, at(12, 0), SaleStatus::Confirmed, 2);
        lines(invoice, {{.price = 50, .profile = unknownMeansProfile, .vat = 10, .branch = 2},
                        {.price = 10, .profile = missingProfile, .vat = 0, .branch = 2}});

        header(morning, at(0, 0));
        lines(morning, {{.price = 100, .quantity = 2, .bonus = 10},
                        {.price = 10, .quantity = 3, .profile = cardProfile, .currency = dollarCurrency},
                        {.price = 1000, .kind = LineKind::Voided},
                        {.price = 500, .vat = 0, .kind = LineKind::OutsideCollection, .reference = "UTE 4411"}});
        pay(morning, paper::cash, "719.60", nationalCurrency, "");
        pay(morning, paper::card, "36.60", dollarCurrency, "4455-0001", 12);
        pay(morning, paper::collectionOrder, "500", nationalCurrency, "C1");

        header(evening, at(23, 59, 59), SaleStatus::Posted);
        lines(evening, {{.price = 100, .quantity = -1, .bonus = 10},
                        {.price = 100, .profile = otherCardProfile, .discount = 5, .surcharge = 2, .vendor = 3},
                        {.price = 20, .quantity = -1, .profile = cardProfile, .currency = dollarCurrency}});
        pay(evening, paper::cheque, "8.42", nationalCurrency, "A-0000000000077", 1234);

        header({"TICKAA", 3}, {today.addDays(1), QTime(0, 0)});
        lines({"TICKAA", 3}, {{.price = 999}});
        header({"TICKAA", 4}, at(11, 0), SaleStatus::Pending);
        lines({"TICKAA", 4}, {{.price = 999}});
        header({"FCDOTAA", 1}, at(0, 0));
        lines({"FCDOTAA", 1}, {{.price = 999}});
        header({"PEDIAA", 1}, at(9, 0));
        lines({"PEDIAA", 1}, {{.price = 999}});
        lines({"TICKAA", 7}, {{.price = 999}});
    }

    QDateTime at(int hour, int minute, int second = 0) const { return {today, QTime(hour, minute, second)}; }

    void header(const DocumentKey& key, const QDateTime& stamp, SaleStatus status = SaleStatus::Confirmed,
                int branch = 1, const QString& session = {}) {
        db.insert(KVENTA, {{KVENTA.kventip, key.type},
                           {KVENTA.kvennro, key.number},
                           {KVENTA.kvenstatus, status},
                           {KVENTA.kvenTimeSt, stamp},
                           {KVENTA.kvensucu, branch},
                           {KVENTA.kvenmoneda, nationalCurrency},
                           {KVENTA.ksescod, session.isEmpty() ? till.session : session},
                           {KVENTA.kvenafctip, key.type},
                           {KVENTA.kvenafcnro, key.number},
                           {KVENTA.Nro_deudor, 42},
                           {KVENTA.LogiWkSt, till.workstation}});
    }

    void lines(const DocumentKey& key, const std::vector<Line>& lines) {
        int number = 0;
        for (const Line& line : lines) {
            db.insert(KVENTA1, {{KVENTA1.kventip, key.type},
                                {KVENTA1.kvennro, key.number},
                                {KVENTA1.kvennrolin, ++number},
                                {KVENTA1.Cod_prod, line.product},
                                {KVENTA1.kvenprecio, line.price},
                                {KVENTA1.kvencantid, line.quantity},
                                {KVENTA1.kvenplazo, line.profile},
                                {KVENTA1.klinmoneda, line.currency},
                                {KVENTA1.kPor_iva, line.vat},
                                {KVENTA1.kvenbonili, line.bonus},
                                {KVENTA1.kvendtolin, line.discount},
                                {KVENTA1.kvenreclin, line.surcharge},
                                {KVENTA1.kvenflag, line.kind},
                                {KVENTA1.kvensuculi, line.branch},
                                {KVENTA1.kvenusuali, line.vendor},
                                {KVENTA1.klinRef, line.reference},
                                {KVENTA1.kvenasotip, line.source.type},
                                {KVENTA1.kvenasonro, line.source.number}});
        }
    }

    void pay(const DocumentKey& key, const QString& paper, const char* amount, int currency, const QString& number,
             int issuer = 0) {
        db.insert(KPAGO, {{KPAGO.kventip, key.type},
                          {KPAGO.kvennro, key.number},
                          {KPAGO.OpFiTipo, paper},
                          {KPAGO.kOpFiNro, number},
                          {KPAGO.kOpFiEmitN, issuer},
                          {KPAGO.kCod_moned, currency},
                          {KPAGO.kOpFiImpor, *Decimal::parse(std::string_view(amount))},
                          {KPAGO.kOpFiVencF, today}});
    }

    /// The rows of a listing as a spreadsheet application reads them back from the file, names first.
    QStringList written(const listing::Listing& rows) {
        EXPECT_TRUE(listing::sendListing(till, rows, {listing::Format::Excel97, "salida.xls"}));
        return readBack("salida.xls", "preserve");
    }

    /// Those columns of the rows, in that order, joined by "|".
    static QStringList only(const QStringList& rows, const QStringList& names) {
        const QStringList heading = rows.value(0).split('|');
        QStringList picked;
        for (const QString& row : rows.mid(1)) {
            const QStringList cells = row.split('|');
            QStringList chosen;
            for (const QString& name : names)
                chosen << cells.value(heading.indexOf(name));
            picked << chosen.join('|');
        }
        return picked;
    }

    const DocumentKey invoice{"FACTAA", 1};
    const DocumentKey morning{"TICKAA", 1};
    const DocumentKey evening{"TICKAA", 1234567};
    const pos::Days thisDay{today, today};
    const QString usualFolder = QDir::currentPath();
    QTemporaryDir folder;
};
