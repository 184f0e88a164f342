#include "pos/sale/promotions/coupons.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/report/composer.hpp"
#include "ground/report/printer.hpp"
#include "pos/printout/printout.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/till/till.hpp"
#include "schema/company.hpp"
#include "schema/customers.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

using namespace sheet;
using report::Block;

constexpr report::Font large{.size = 16, .bold = true};
constexpr report::Font medium{.size = 12, .bold = true};

// In millimetres.
constexpr double couponWidth = 118;
constexpr double labelWidth = 23;
constexpr double gap = 3;
constexpr double roomToWrite = 4;

/// Identical coupons that make one print job.
struct Batch {
    int copies = 1;
    int toClaim = 0;
};

/// The coupons printed and those to claim add up to `won`, and those to claim are a multiple of the cap.
std::vector<Batch> batchesOf(int won, int cap) {
    if (won <= cap)
        return {{won}};
    const int printed = (won - 1) % cap + 1;
    const Batch last{1, won - printed};
    return printed == 1 ? std::vector{last} : std::vector{Batch{printed - 1}, last};
}

void addLabelled(Block& coupon, const QString& name, const QString& text, report::Font font = plain) {
    coupon.row({label(name, labelWidth), {text}}, font);
}

void addIssuer(Context& context, Block& coupon, int branchCode) {
    const db::Row branch = context.db.findOrBlank(SUCU, branchCode);
    coupon.centred(company::companyName(context), bold).centred(branch[SUCU.SucuNom]).centred(branch[SUCU.SucuDir]);
}

void addPromotion(Context& context, Block& coupon, const Win& win, int toClaim) {
    constexpr int descriptionWidth = 20;
    const std::optional<db::Row> promotion = context.db.find(PROPOS, win.promotion);
    coupon.centred("CUPON PROMOCION", large)
        .centred(promotion ? text::cut((*promotion)[PROPOS.PromDes], descriptionWidth) : QString(), medium)
        .centred("Sorteo " + (promotion ? (*promotion)[PROPOS.PromFmt] : win.drawCode))
        .centred("RECLAMAR " + text::number(toClaim, 5) + " CUPONES", toClaim > 0 ? medium : plain);
}

void addSale(Context& context, Block& coupon, const SaleHeader& ticket) {
    coupon.text("Cliente", bold).text(customerCaption(context, ticket.customer)).space(gap);
    addLabelled(coupon, "Referencia", ticket.key.type + ' ' + text::number(ticket.key.number, 7));
    addLabelled(coupon, "Emitida", dates::format(context.clock.now()));
}

void addLinesToFillIn(Block& coupon) {
    constexpr int dots = 42;
    for (const char* name : {"Nombre:", "Cédula:", "Dirección:", "Teléfono:", "EMail:"})
        addLabelled(coupon.space(roomToWrite), name, QString(dots, u'.'), toFillIn);
}

/// The coupon report: a page for each copy, framed for cutting out.
report::Document couponReport(Context& context, const SaleHeader& ticket, const Win& win, const Batch& batch,
                              const std::function<bool()>& cancelled) {
    context.person.showStatus("Imprimiendo...");
    Block framed(couponWidth, plain);
    framed.framed([&](Block& coupon) {
        addIssuer(context, coupon.space(gap), ticket.branch);
        addPromotion(context, coupon.space(gap).rule().space(gap), win, batch.toClaim);
        addSale(context, coupon.space(gap).rule().space(gap), ticket);
        addLinesToFillIn(coupon);
        coupon.space(gap);
    });

    report::Composer pages("imprime Cupon", report::a4, plain);
    pages.add(framed);
    for (int made = 1; made < batch.copies && !cancelled(); ++made) {
        pages.breakPage();
        pages.add(framed);
    }
    return pages.finish();
}

} // namespace

void printCoupons(Till& till, const DocumentKey& ticket, const std::vector<Win>& wins,
                  const std::function<bool()>& cancelled) {
    const std::optional<SaleHeader> header = wins.empty() ? std::nullopt : headerOf(till, ticket);
    if (!header)
        return;

    till.person.showStatus("KAVPOS Impresión de promociones de " + ticket.type + ' ' + text::number(ticket.number, 6));
    const int cap = till.options.mostCouponsPerPrize();
    till.person.showStatus("Imprimiendo promociones...por favor espere");
    bool warned = false;
    for (const Win& win : wins) {
        for (const Batch& batch : batchesOf(win.coupons, cap)) {
            const report::Document coupons = couponReport(till, *header, win, batch, cancelled);
            if (warned)
                std::ignore = till.printer.print(coupons);
            else
                warned = !report::print(till, coupons);
        }
    }
    till.person.showStatus({});
}

} // namespace pos
