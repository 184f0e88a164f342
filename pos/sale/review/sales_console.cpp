/*
 * Runs a console over the sales of one day, which starts at today and can be changed by its filter
 * fields. The constructor wires the list to the documents query and the function keys to their
 * actions, then run() shows the panel. An action reads the row under the cursor as a SaleHeader,
 * goes from a fiscal document back to its ticket through saleOf, and calls the viewer, resume or
 * payment routine for that ticket. After a resume or a correction the list is read again on the
 * same row.
 */
#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/admin/viewers/viewers.hpp"
#include "pos/sale/completion/payable.hpp"
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/sale/pending/pick_up.hpp"
#include "pos/sale/review/review.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/money.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

/// A ticket stands for itself, and a fiscal document for the ticket that it was made from.
DocumentKey saleOf(const SaleHeader& document) {
    // The viewers, the resuming and the correction get the ticket's key, so choosing an invoice
    // row acts on the ticket in its owner field.
    return document.key.isTicket() ? document.key : document.owner;
}

class SalesConsole {
public:
    // The day is set before the list is declared and shown, so that the first query already has a
    // date to filter by.
    explicit SalesConsole(Till& till) : till_(till), panel_(till, "Consola de ventas") {
        day_.set(till.clock.today());
        declareList();
        declareCommands();
        panel_.content(ui::Column{
            ui::Row{day_, firstType_, firstNumber_, ui::gap()},
            list_,
            ui::note(
                "Estado de la venta (Status):   -3 pendiente de pago   ·   0 confirmada   ·   1 orden levantada   ·   "
                "2 procesada"),
        });
        panel_.focus(list_);
    }

    void run() { panel_.run(); }

private:
    std::vector<db::Row> documents(int limit) const {
        // An emptied date field gives an empty list instead of a query without a day.
        if (day_.value().isNull())
            return {};
        // Session codes start with the compact date, so a prefix picks the sessions of the day.
        // Both lower bounds hold at once: from number 100 on, a document numbered 5 stays out even
        // if its type comes later. By status, -3, 0, 1 and 2 get in, while -1 would not.
        return till_.db.from(KVENTA)
            .leftJoin(MONEDA, MONEDA.Cod_moneda == KVENTA.kvenmoneda)
            .where(db::hasPrefix(KVENTA.ksescod, dates::compactDate(day_.value())))
            .where(KVENTA.kvenstatus >= SaleStatus::Confirmed || KVENTA.kvenstatus == SaleStatus::Pending)
            .where(KVENTA.kventip >= firstType_.value() && KVENTA.kvennro >= firstNumber_.integer())
            .where(db::between(KVENTA.kvenmoneda, nationalCurrency, dollarCurrency))
            // Within a session, each ticket is followed by its fiscal documents.
            .orderBy(KVENTA.ksescod, KVENTA.kvenafctip, KVENTA.kvenafcnro, db::descending(KVENTA.kventip),
                     KVENTA.kvennro)
            .limit(limit)
            .all();
    }

    void declareList() {
        list_.source([this](int limit) { return documents(limit); });
        list_.column("Tipo", KVENTA.kventip);
        list_.column("Número", KVENTA.kvennro);
        list_.column("Tipo asoc.", KVENTA.kvenafctip);
        list_.column("Nro. asoc.", KVENTA.kvenafcnro);
        list_.column("Moneda", MONEDA.Simbolo_mo).alignRight();
        // Both amount columns call payable() for the row, so a fiscal document is worked out once
        // for each of them; profiles_ is shared between those calls.
        list_.column("Contado", [this](const db::Row& row) { return payable(row).today; })
            .width(12)
            .decimals(2)
            .grouped(false);
        list_.column("Crédito", [this](const db::Row& row) { return payable(row).onCredit; })
            .width(12)
            .decimals(2)
            .grouped(false);
        list_.column("Status", KVENTA.kvenstatus);
        list_.toneBy([](const db::Row& row) {
            return row[KVENTA.kvenstatus] == SaleStatus::Pending ? ui::Tone::Alert : ui::Tone::Normal;
        });
        list_.filters({&day_, &firstType_, &firstNumber_});
    }

    /// A ticket's amounts are stored as its payment took them. A fiscal document stores its net, so what it asks,
    /// with VAT, today and on credit, is worked out as its CFE states it.
    DocumentPayable payable(const db::Row& row) const {
        // The two stored columns are read for a ticket as what is paid today and what goes on
        // credit, in that order.
        const SaleHeader document = saleHeaderFrom(row);
        if (!document.key.isPostedAsDocument())
            return {row[KVENTA.kvenpagomn], row[KVENTA.kvenpagous]};
        return fiscalDocumentPayable(till_, document, profiles_);
    }

    void declareCommands() {
        // Emptiness is tested first, because selected() dereferences the current row. Keys that
        // use selected() need this condition.
        const auto hasRow = [this] { return !list_.empty() && selected().key.isNumbered(); };
        panel_.key(ui::F2, "Salir de la grilla", [this] { panel_.focus(day_); });
        panel_.key(ui::F3, [this] { till_.person.warn("Las Devoluciones deben Ordenarse desde Kav2015"); }).refusing();
        panel_.key(ui::F5, "Refrescar los datos", [this] { list_.reload(); });
        panel_.key(ui::F6, "Ver líneas de venta", [this] { showTicketLines(till_, saleOf(selected())); }).when(hasRow);
        panel_.key(ui::F7, "Venta pendiente", [this] { resume(selected()); }).when(hasRow);
        panel_.key(ui::F8, "Ver papeles de pago", [this] { showTicketPayments(till_, saleOf(selected())); })
            .when(hasRow);
        // Correcting a payment also requires a till that uses local tables; elsewhere the key
        // stays off even with a row chosen.
        panel_.key(ui::F9, "Corregir pago", [this] { correctPayment(selected()); }).when([this, hasRow] {
            return till_.options.usesLocalTables() && hasRow();
        });
        panel_.hint(ui::Esc, "Salir");
        list_.onChoose([](const db::Row&) {}); // Enter stays in the list
    }

    // The list may be stale by now: resumePendingTicket and retakePayment test the stored ticket again.

    void resume(const SaleHeader& document) {
        // Only the status shown in the row is tested here, which spares a call that could not
        // succeed.
        if (document.status != SaleStatus::Pending)
            return inform(till_, notPending);
        resumePendingTicket(till_, saleOf(document), document.session);
        list_.reloadKeepingRow();
    }

    void correctPayment(const SaleHeader& document) {
        // Three checks come in turn: the status must be confirmed, the document's stamp must be of
        // today by the till's clock, and the person must answer yes. A no or a cancel leaves the
        // payment as it is.
        if (document.status != SaleStatus::Confirmed)
            return inform(till_, "La venta está pendiente, levántela presionando F7.");
        if (document.stamp.date() != till_.clock.today())
            return inform(till_, "La venta no fue confirmada hoy, no puede realizar la corrección.");
        const Message question{
            "La venta quedará pendiente y se eliminará la forma en que fue paga. ¿Está seguro de continuar?",
            company::tillTitle(till_), Message::Tone::Question, Message::Buttons::YesNoCancel};
        if (till_.person.show(question) != Answer::Yes)
            return;
        retakePayment(till_, saleOf(document), document.session);
        list_.reloadKeepingRow();
    }

    // Precondition: the list has a current row.
    SaleHeader selected() const { return saleHeaderFrom(*list_.current()); }
    // Declared before profiles_, whose initialiser uses it; members are initialised in the order
    // of their declaration.
    Till& till_;
    ui::DateField day_{"Fecha de emisión", ui::Year::FourDigits};
    ui::TextField firstType_{"Tipo >=", KVENTA.kventip, ui::Letters::Capitals};
    ui::NumberField firstNumber_{"Número >=", KVENTA.kvennro};
    ui::List<db::Row> list_;
    ui::Panel panel_;
    // Mutable so that payable(), which is const, can pass it on to be filled. It lives as long as
    // the console, so terms once looked up can serve later rows.
    mutable KnownProfiles profiles_{till_};
};

} // namespace

void reviewDaySales(Till& till) {
    SalesConsole(till).run();
}

} // namespace pos
