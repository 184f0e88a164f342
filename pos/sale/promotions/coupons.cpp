/*
 * Prints the coupons that a ticket's wins earned, from jobs kept in a state file so that they
 * outlast a stop of the till. `rememberCouponsBefore` writes the jobs ahead of the commit.
 * `printCoupons` then drops those whose win was not stored and prints the rest, and
 * `tellRememberedCoupons` takes up what is left at a login, testing each job against the database
 * first. Both print through `printJob`, which builds the report and hands it over with the
 * callbacks that note and forget the job.
 */
#include "pos/sale/promotions/coupons.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/report/composer.hpp"
#include "ground/report/printer.hpp"
#include "pos/printout/printout.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/promotions/prize_promotions.hpp"
#include "pos/sale/promotions/remembered_coupons.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"
#include "schema/customers.hpp"
#include "schema/promotions.hpp"
#include "schema/sales.hpp"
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
    // With 25 won and a cap of 10, 24 % 10 + 1 = 5 are printed and 20 are to claim: one job of 4
    // copies, then one of 1 that claims 20. With 20 won, 10 are printed and 10 are to claim, where
    // a bare 20 % 10 would print none. The modulo needs a cap above 0.
    const int printed = (won - 1) % cap + 1;
    const Batch last{1, won - printed};
    // The claim figure makes the last coupon differ from the others, so it is a job of its own;
    // with 21 won and a cap of 10 it is the only one.
    return printed == 1 ? std::vector{last} : std::vector{Batch{printed - 1}, last};
}

void addLabelled(Block& coupon, const QString& name, const QString& text, report::Font font = plain) {
    coupon.row({label(name, labelWidth), {text}}, font);
}

void addIssuer(Context& context, Block& coupon, int branchCode) {
    const db::Row branch = context.db.findOrBlank(SUCU, branchCode);
    coupon.centred(company::companyName(context), bold).centred(branch[SUCU.SucuNom]).centred(branch[SUCU.SucuDir]);
}

void addPromotion(Context& context, Block& coupon, const RememberedCoupons& job) {
    constexpr int descriptionWidth = 20;
    // A promotion whose row is gone still prints, with no name and with the draw code remembered
    // in the job. The claim line appears at 0 too, then in plain type.
    const std::optional<db::Row> promotion = context.db.find(PROPOS, job.promotion);
    coupon.centred("CUPON PROMOCION", large)
        .centred(promotion ? text::cut((*promotion)[PROPOS.PromDes], descriptionWidth) : QString(), medium)
        .centred("Sorteo " + (promotion ? (*promotion)[PROPOS.PromFmt] : job.drawCode))
        .centred("RECLAMAR " + text::number(job.toClaim, 5) + " CUPONES", job.toClaim > 0 ? medium : plain);
}

void addSale(Context& context, Block& coupon, const SaleHeader& ticket) {
    coupon.text("Cliente", bold).text(customerCaption(context, ticket.customer)).space(gap);
    addLabelled(coupon, "Referencia", ticket.key.type + ' ' + text::number(ticket.key.number, 7));
    // The moment of printing, not of the sale, so a reprint carries a later time than its
    // original.
    addLabelled(coupon, "Emitida", dates::format(context.clock.now()));
}

void addLinesToFillIn(Block& coupon) {
    constexpr int dots = 42;
    for (const char* name : {"Nombre:", "Cédula:", "Dirección:", "Teléfono:", "EMail:"})
        addLabelled(coupon.space(roomToWrite), name, QString(dots, u'.'), toFillIn);
}

/// The coupon report: a page for each copy, framed for cutting out, each headed as a copy when it is one.
report::Document couponReport(Context& context, const SaleHeader& ticket, const RememberedCoupons& job,
                              report::PrintedAs printed, const std::function<bool()>& cancelled) {
    context.person.showStatus("Imprimiendo...");
    // Built once and added to each page, so the coupons of a job are identical, the time included.
    Block framed(couponWidth, plain);
    framed.framed([&](Block& coupon) {
        addIssuer(context, coupon.space(gap), ticket.branch);
        addPromotion(context, coupon.space(gap).rule().space(gap), job);
        addSale(context, coupon.space(gap).rule().space(gap), ticket);
        addLinesToFillIn(coupon);
        coupon.space(gap);
    });

    report::Composer pages("imprime Cupon", report::a4, plain);
    const auto addCoupon = [&] {
        // The notice is added to the page outside the frame, so it is no part of the coupon that
        // is cut out.
        if (printed == report::PrintedAs::Copy)
            pages.add(copyNotice(pages).space(gap));
        pages.add(framed);
    };
    // The first coupon goes in without asking `cancelled`, so a job gives at least one page, even
    // when it is cancelled at once or `copies` is below 1.
    addCoupon();
    for (int made = 1; made < job.copies && !cancelled(); ++made) {
        pages.breakPage();
        addCoupon();
    }
    return pages.finish();
}

/// As the boxes name it: "los 4 cupones de la promoción 3 de la venta TICKAA 12".
QString nameOf(const RememberedCoupons& job) {
    return (job.copies == 1 ? QString("el cupón") : QString("los %1 cupones").arg(job.copies)) +
           QString(" de la promoción %1 de la venta ").arg(job.promotion) + documentName(job.ticket);
}

/// Hands one remembered job to the printer, noted and forgotten by its record. A ticket that is gone prints nothing.
void printJob(Till& till, const RememberedCoupons& job, report::PrintedAs printed,
              const std::function<bool()>& cancelled) {
    const StateFile file = couponsFile(till);
    const std::optional<SaleHeader> header = headerOf(till, job.ticket);
    if (!header) {
        // Left in the file, the job would come up again at later recalls with no ticket to print
        // from.
        forgetCoupons(file, job);
        return;
    }
    // The callbacks hold their own copies of the file and the job, so they do not depend on the
    // caller's. Printing again goes out as a copy and cannot be cancelled.
    printRemembered(till, couponReport(till, *header, job, printed, cancelled), printed,
                    {.named = nameOf(job),
                     .file = file,
                     .standing = {},
                     .note = [file, job](const auto& change) { return changeNote(file, job, change); },
                     .forget = [file, job] { forgetCoupons(file, job); },
                     .again = [job](Till& till) { printJob(till, job, report::PrintedAs::Copy, [] { return false; }); },
                     .handedBefore = handedBefore(job.note)});
}

/// Whether the win of that job stands: its ticket stored by this till and not voided, and what it won stored, with its
/// figures: a job of coupons prints, and announces to claim, no more than the ticket won. An accrual stores its rows
/// whether it wins or not.
bool winStands(Till& till, const RememberedCoupons& job) {
    const std::optional<db::Row> header = till.db.find(KVENTA, job.ticket.type, job.ticket.number);
    if (!header || (*header)[KVENTA.kvenstatus] == SaleStatus::Voided || (*header)[KVENTA.LogiWkSt] != till.workstation)
        return false;
    if (job.kind == PrizeKind::Accrual)
        return true;
    const std::vector<db::Row> awards = awardsOf(till, job.promotion, job.ticket).all();
    // Only coupon awards are counted; for the other kinds that reach this point, one stored row is
    // enough.
    if (job.kind != PrizeKind::Coupons)
        return !awards.empty();
    int won = 0;
    for (const db::Row& award : awards)
        won += award[PRAPOS.PromLiCant];
    // Each job is held against the whole win by itself: of 25 won, the job of 4 and the job of 1
    // that claims 20 pass as 4 and 21.
    return job.copies >= 1 && job.toClaim >= 0 && job.copies + job.toClaim <= won;
}

/// Tells of one ticket, of whose wins those jobs are left, and prints them.
void tellRemembered(Till& till, const std::vector<RememberedCoupons>& jobs, const PrinterOutcomes& outcomes) {
    std::vector<report::PrintedAs> jobsAs;
    std::vector<report::PrintedAs> couponsAs; // as many as come out
    for (const RememberedCoupons& job : jobs) {
        jobsAs.push_back(printedAgainAs(job.note, outcomes));
        // One entry for each coupon, not for each job, so that the message can count them. It is
        // at least 1 because `couponReport` makes at least one page.
        couponsAs.insert(couponsAs.end(), std::max(job.copies, 1), jobsAs.back());
    }
    const bool printerFailed =
        std::ranges::any_of(jobs, [](const RememberedCoupons& job) { return job.note.printerFailed; });
    till.person.tell((printerFailed ? QString("La impresora no pudo imprimir los cupones de una venta.")
                                    : QString("El programa se cerró antes de imprimir los cupones de una venta.")) +
                     "\n\nLos premios de la venta " + documentName(jobs.front().ticket) + " quedaron registrados. " +
                     printedAgainSaid(couponsAs, "cupón", static_cast<int>(couponsAs.size()), "cupones"));
    for (std::size_t n = 0; n < jobs.size(); ++n)
        printJob(till, jobs[n], jobsAs[n], [] { return false; });
}

} // namespace

// Jobs are numbered from 1 within the win. This has to run before the commit: a job left by a
// commit that failed is weeded out later, while a win stored without its jobs would have nothing
// to print from.
void rememberCouponsBefore(Till& till, const DocumentKey& ticket, const Win& win) {
    std::vector<RememberedCoupons> jobs;
    for (const Batch& batch : batchesOf(win.coupons, till.options.mostCouponsPerPrize())) {
        jobs.push_back({.ticket = ticket,
                        .promotion = win.promotion,
                        .kind = win.kind,
                        .drawCode = win.drawCode,
                        .job = static_cast<int>(jobs.size()) + 1,
                        .copies = batch.copies,
                        .toClaim = batch.toClaim});
    }
    const StateFile file = couponsFile(till);
    if (!rememberCoupons(file, jobs))
        file.refuseUnwritten();
}

void printCoupons(Till& till, const DocumentKey& ticket, const std::vector<Win>& wins,
                  const std::function<bool()>& cancelled) {
    const StateFile file = couponsFile(till);
    // A win whose commit failed after it was remembered is not among them.
    const auto won = [&](const RememberedCoupons& job) {
        return std::ranges::any_of(wins, [&](const Win& win) { return win.promotion == job.promotion; });
    };
    // Comes before the return on no wins, since a ticket none of whose wins was stored may still
    // have jobs in the file.
    forgetCouponsOf(file, ticket, won);
    if (wins.empty())
        return;

    till.person.showStatus("KAVPOS Impresión de promociones de " + ticket.type + ' ' + text::number(ticket.number, 6));
    till.person.showStatus("Imprimiendo promociones...por favor espere");
    for (const Win& win : wins) {
        // Read again for each win, as printing the one before may have changed the file.
        for (const RememberedCoupons& job : recallCoupons(file)) {
            if (job.ticket == ticket && job.promotion == win.promotion)
                printJob(till, job, report::PrintedAs::Original, cancelled);
        }
    }
    till.person.showStatus({});
}

void tellRememberedCoupons(Till& till) {
    const StateFile file = couponsFile(till);
    std::optional<Recalled<RememberedCoupons>> recalled = askedAbout(till, file, recallCoupons(file));
    if (!recalled)
        return;
    auto& [jobs, outcomes] = *recalled;
    while (!jobs.empty()) {
        // A copy, not a reference, as the job it is taken from is erased below. Each pass removes
        // at least that first job, so the loop ends.
        const DocumentKey ticket = jobs.front().ticket;
        std::vector<RememberedCoupons> standing;
        for (const RememberedCoupons& job : jobs) {
            if (job.ticket == ticket && winStands(till, job))
                standing.push_back(job);
        }
        // Jobs whose win does not stand leave the file before anything is told or printed, so a
        // stop during the printing does not bring them back.
        forgetCouponsOf(file, ticket, [&](const RememberedCoupons& job) {
            return std::ranges::find(standing, job) != standing.end();
        });
        std::erase_if(jobs, [&](const RememberedCoupons& job) { return job.ticket == ticket; });
        if (!standing.empty())
            tellRemembered(till, standing, outcomes);
    }
}

} // namespace pos
