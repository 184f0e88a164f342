#include "schema/numbering.hpp"
#include "schema/payments.hpp"
#include "schema/products.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"
#include "shop/prices/currency.hpp"
#include "tools/demo/demo.hpp"

namespace demo {
namespace {

constexpr int ana = 11;
constexpr int bruno = 12;
constexpr int diego = 21;
constexpr int debitProfile = 101;
constexpr int cardProfile = 141;
constexpr int cardInThree = 143;

struct SoldLine {
    int product; ///< its place in the catalogue
    Decimal quantity;
    Decimal price;
    int profile = cashProfile;
    int currency = nationalCurrency;
    LineKind kind = LineKind::Sale;
    int vendor = 0;
};

struct SoldPaper {
    QString paper;
    Decimal amount;
    int currency = nationalCurrency;
    QString number = {};
    int issuer = 0;
};

struct Ticket {
    int minutes; ///< after the opening at eight
    int branch;
    int cashier;
    std::vector<SoldLine> lines;
    std::vector<SoldPaper> papers;
};

/// A morning at both shops, in pesos and dollars, paid in cash, by card and on debit, with two returns.
const std::vector<Ticket> tickets{
    {5, seed::mainBranch, ana, {{0, 2, 98}, {1, 1, 245}}, {{paper::cash, 538.02_dec}}},
    {17,
     seed::mainBranch,
     ana,
     {{2, 3, 61}, {3, 1, 410, cardProfile}},
     {{paper::cash, 223.26_dec}, {paper::card, 500.2_dec, nationalCurrency, "4509-0012", 3}}},
    {31,
     seed::mainBranch,
     bruno,
     {{4, 1, 12, cashProfile, dollarCurrency}},
     {{paper::cash, 14.64_dec, dollarCurrency}}},
    {44, seed::mainBranch, ana, {{1, -1, 245}}, {{paper::cash, -298.9_dec}}},
    {58,
     seed::mainBranch,
     bruno,
     {{5, 4, 36.5_dec, debitProfile, nationalCurrency, LineKind::Sale, diego}, {0, 1, 98}},
     {{paper::card, 297.68_dec, nationalCurrency, "6011-0458", 7}, {paper::cash, 119.56_dec}}},
    {73,
     coastBranch,
     bruno,
     {{6, 2, 19.9_dec, cardInThree, dollarCurrency, LineKind::Sale, diego}},
     {{paper::card, 48.56_dec, dollarCurrency, "5520-3310", 3}}},
    {86,
     coastBranch,
     ana,
     {{2, 6, 61, cashProfile, nationalCurrency, LineKind::Sale, diego}, {4, -1, 12, cashProfile, dollarCurrency}},
     {{paper::cash, 446.52_dec}, {paper::cash, -14.64_dec, dollarCurrency}}},
    {102,
     seed::mainBranch,
     ana,
     {{7, 1, 1350, cardProfile}, {3, 2, 410}},
     {{paper::card, 1647, nationalCurrency, "4509-0099", 3}, {paper::cash, 1000.4_dec}}},
};

/// The day before the shop was made: a morning stamped after the clock would read as the tills' own last sales.
QDate dayOfHistory(const seed::Shop& shop) {
    return shop.today().addDays(-1);
}

/// A cashier's session of that morning, at the branch where the ticket was sold, closed when the morning ended: a
/// cashier opens her own on the day she works, and the till refuses to open one while another is open.
QString sessionOf(const seed::Shop& shop, int user, int branch) {
    const QDate day = dayOfHistory(shop);
    return shop.session(user, day, branch)
        .branch(branch)
        .set({{KSESION.ksesini, QDateTime(day, QTime(8, 0))}, {KSESION.ksesfin, QDateTime(day, QTime(12, 0))}})
        .key();
}

/// One of the morning's tickets, as a till leaves it: all that the papers paid, its dollars in pesos at the day's
/// selling rate, and nothing on house credit, which none of the morning's papers is.
void putTicket(const seed::Shop& shop, const Ticket& ticket, const DocumentKey& key,
               const std::vector<qint64>& products) {
    const QDate day = dayOfHistory(shop);
    const QDateTime stamp(day, QTime(8, 0).addSecs(ticket.minutes * 60));
    const QString workstation = ticket.branch == seed::mainBranch ? "CAJA1" : "CAJA3";
    Decimal paidInPesos;
    for (const SoldPaper& paper : ticket.papers)
        paidInPesos += paper.currency == nationalCurrency
                           ? paper.amount
                           : prices::convertCurrency(shop.context(), paper.amount, paper.currency, nationalCurrency,
                                                     day, prices::latestSelling);
    shop.put(KVENTA, {{KVENTA.kventip, key.type},
                      {KVENTA.kvennro, key.number},
                      {KVENTA.kvenstatus, SaleStatus::Posted},
                      {KVENTA.kvenTimeSt, stamp},
                      {KVENTA.kvensucu, ticket.branch},
                      {KVENTA.kvenmoneda, nationalCurrency},
                      {KVENTA.ksescod, sessionOf(shop, ticket.cashier, ticket.branch)},
                      {KVENTA.kvenafctip, key.type},
                      {KVENTA.kvenafcnro, key.number},
                      {KVENTA.Nro_deudor, seed::generalPublic},
                      {KVENTA.LogiWkSt, workstation},
                      {KVENTA.kvenRollSe, "A"},
                      {KVENTA.kvenRollNr, ticket.branch},
                      {KVENTA.kvenpagomn, paidInPesos.rounded(2)},
                      {KVENTA.kvenpagous, 0}});
    int line = 0;
    for (const SoldLine& sold : ticket.lines) {
        shop.put(KVENTA1, {{KVENTA1.kventip, key.type},
                           {KVENTA1.kvennro, key.number},
                           {KVENTA1.kvennrolin, ++line},
                           {KVENTA1.Cod_prod, products.at(sold.product % products.size())},
                           {KVENTA1.kvenprecio, sold.price},
                           {KVENTA1.kvencantid, sold.quantity},
                           {KVENTA1.kvenplazo, sold.profile},
                           {KVENTA1.klinmoneda, sold.currency},
                           {KVENTA1.kPor_iva, 22},
                           {KVENTA1.kvenflag, sold.kind},
                           {KVENTA1.kvensuculi, ticket.branch},
                           {KVENTA1.kvenusuali, sold.vendor}});
    }
    int paid = 0;
    for (const SoldPaper& paper : ticket.papers) {
        shop.put(KPAGO, {{KPAGO.kventip, key.type},
                         {KPAGO.kvennro, key.number},
                         {KPAGO.OpFiTipo, paper.paper},
                         {KPAGO.kOpFiNro, paper.number.isEmpty() ? QString::number(++paid) : paper.number},
                         {KPAGO.kOpFiEmitN, paper.issuer},
                         {KPAGO.kCod_moned, paper.currency},
                         {KPAGO.kOpFiImpor, paper.amount},
                         {KPAGO.kOpFiVencF, day},
                         {KPAGO.kOpFiSucu, ticket.branch}});
    }
}

} // namespace

void addSalesHistory(const seed::Shop& shop) {
    db::Database& db = shop.db();
    const std::vector<qint64> products = db.from(PRODUC).orderByKey().limit(8).values(PRODUC.Cod_prod);
    const QString type = "TICKAA";
    int number = db.from(KVENTA).key(type).value(db::max(KVENTA.kvennro));
    for (const Ticket& ticket : tickets)
        putTicket(shop, ticket, {type, ++number}, products);
    // The tills draw their next ticket's number from the ranges' counters, which must know of the morning's tickets:
    // else the first sale of the demo takes the number, and the payments, of a ticket already posted.
    db.from(VTIPSUC)
        .where(VTIPSUC.VDTiTip == QString("TICK") && VTIPSUC.CAESSerie == QString("AA") &&
               VTIPSUC.CAESInicio <= number && VTIPSUC.CAESUltNum < number)
        .update({{VTIPSUC.CAESUltNum, number}});
}

} // namespace demo
