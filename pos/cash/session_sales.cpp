/*
 * Sums what a session sold, line by line, and counts its tickets. sessionSalesFigures reads the
 * counted lines of confirmed sales once, adds each to the turnover of its payment medium and, for
 * the two kinds of collection, to a second turnover as well. The tickets are counted by a query of
 * their own, as they are told apart by their header and not by their lines.
 */
#include "pos/cash/session_sales.hpp"

#include "ground/db/database.hpp"
#include "pos/cash/session_figures.hpp"
#include "pos/sale/document/conditions.hpp"
#include "schema/credit_terms.hpp"
#include "schema/sales.hpp"
#include "shop/prices/line_value.hpp"

#include <algorithm>

namespace pos {
namespace {

/// The lines that count, each with the payment medium of its due-date profile.
std::vector<db::Row> sessionLinesWithMedium(Context& context, const QString& session) {
    // The left joins keep a line whose due-date profile or medium is not found. An inner join
    // would drop its worth from the figures.
    return context.db.from(KVENTA1)
        .join(KVENTA, lineOfHeader())
        .leftJoin(PERFIL, PERFIL.PlazCod == KVENTA1.kvenplazo)
        .leftJoin(KMPAG, KMPAG.MPagCod == PERFIL.MPagCod)
        .where(confirmedIn(session))
        .where(saleRows())
        .where(countedLineRows())
        .select(KVENTA1.kvenflag, KVENTA1.klinmoneda, KVENTA1.kvencantid, KVENTA1.kvenprecio, KVENTA1.kPor_iva,
                KVENTA1.kvenbonili, KVENTA1.kvendtolin, KVENTA1.kvenreclin, KMPAG.MPagCod, KMPAG.MPagDesc)
        .orderByKey()
        .all();
}

void add(Turnover& turnover, const db::Row& line) {
    const int currency = line[KVENTA1.klinmoneda];
    // Amounts would take a third currency for dollars, so such a line is left out. Its medium has
    // been listed by then and may show zeros.
    if (currency != nationalCurrency && currency != dollarCurrency)
        return;
    const prices::LineValue value = prices::lineValueOf(line);
    // The sign of the quantity decides the side. Subtracting turns the worth of a returned line
    // positive: a line of -2 units worth -100 adds 100 to returned.
    if (value.quantity < 0)
        turnover.returned[currency] -= value.amount();
    else
        turnover.sold[currency] += value.amount();
}

// The reference points into the vector and holds only until another medium is inserted, so it is
// to be used at once.
Turnover& turnoverOfMedium(std::vector<MediumTurnover>& media, const db::Row& line) {
    const int medium = line[KMPAG.MPagCod];
    auto found = std::ranges::find(media, medium, &MediumTurnover::medium);
    if (found == media.end()) {
        // The name comes from the first line met with that medium. Only code 0 without a
        // description gets the substitute text; another code with a blank one stays blank.
        const QString description = line[KMPAG.MPagDesc];
        found = media.insert(found, {medium, medium == 0 && description.isEmpty() ? "No existe" : description});
    }
    return found->turnover;
}

void countTickets(Context& context, const QString& session, SessionSales& figures) {
    for (const db::Row& row : context.db.from(KVENTA)
                                  .where(confirmedIn(session) && ticketRows())
                                  .select(KVENTA.kventip, KVENTA.kvennro, KVENTA.kvenafctip, KVENTA.kvenafcnro)
                                  .all()) {
        const DocumentKey ticket{row[KVENTA.kventip], row[KVENTA.kvennro]};
        // A ticket whose owner is its own key is a sale. One that belongs to another document
        // counts as a return, unless that document is a collection order.
        const DocumentKey owner{row[KVENTA.kvenafctip], row[KVENTA.kvenafcnro]};
        // A ticket that collects an order belongs to the order, but it is a collection, as the count's label says.
        ++(owner == ticket || owner.isCollectionOrder() ? figures.sales : figures.returns);
    }
}

} // namespace

SessionSales sessionSalesFigures(Context& context, const QString& session) {
    SessionSales figures;
    for (const db::Row& line : sessionLinesWithMedium(context, session)) {
        // Every line goes to its medium, collections included, so the two collection turnovers are
        // part of the media's sums and must not be added to them.
        add(turnoverOfMedium(figures.byMedium, line), line);
        if (line[KVENTA1.kvenflag] == LineKind::OrderCollection)
            add(figures.orderCollections, line);
        else if (line[KVENTA1.kvenflag] == LineKind::OutsideCollection)
            add(figures.outsideCollections, line);
    }
    countTickets(context, session, figures);
    return figures;
}

} // namespace pos
