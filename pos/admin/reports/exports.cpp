/*
 * Builds the rows of each report as a Listing: it fixes the columns, queries the sales tables and
 * appends one row of values per result, matched to the columns by position. The two day summaries
 * value sale lines, group them by document and total them by means of payment, while the other
 * reports go through their query results row by row or sum them per user. Where a builder looks
 * for a cancel, it does so after appending a row and returns the rows gathered until then. Nothing
 * is kept between calls, so each listing depends only on its arguments and the database.
 */
#include "pos/admin/reports/exports.hpp"

#include "pos/sale/document/conditions.hpp"
#include "schema/company.hpp"
#include "schema/money.hpp"
#include "schema/payments.hpp"
#include "schema/products.hpp"
#include "schema/sale_conditions.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"
#include "shop/prices/line_value.hpp"

#include <stdexcept>

namespace pos {
namespace {

using listing::Column;
using listing::Listing;
using listing::Row;
using listing::Type;

using Key = std::pair<QString, int>;

// A document is identified by type and number together; the same number can stand under two types.
// Pairs compare by type first, so a map with this key runs through the documents by type and then
// by number.
Key keyOf(const db::Row& row, const db::Text& type, const db::Integer& number) {
    return {row[type], row[number]};
}

/// The rows of a query grouped by document, each group in the query's order.
std::map<Key, std::vector<db::Row>> byDocument(std::vector<db::Row> rows, const db::Text& type,
                                               const db::Integer& number) {
    std::map<Key, std::vector<db::Row>> groups;
    // The key is computed while the row is still whole, because the move takes effect only inside
    // push_back. A group is created only to receive a row, so no group is ever empty.
    for (db::Row& row : rows)
        groups[keyOf(row, type, number)].push_back(std::move(row));
    return groups;
}

// Returns a reference into groups, which must outlive its use, or one shared empty vector for a
// document without rows. Callers can therefore loop over the result without testing for a missing
// key.
const std::vector<db::Row>& rowsOf(const std::map<Key, std::vector<db::Row>>& groups, const Key& key) {
    static const std::vector<db::Row> none;
    const auto found = groups.find(key);
    return found == groups.end() ? none : found->second;
}

// Tests a column of KVENTA1, so it fits only queries that read that table.
db::Condition collectionLines() {
    return db::in(KVENTA1.kvenflag, {LineKind::OutsideCollection, LineKind::OrderCollection});
}

// The columns that the two day summaries share, in the order in which both begin.
const Column branchColumn{"sucursal", Type::Number, 3, 0};
const Column typeColumn{"tipo", Type::Text, 6};
const Column numberColumn{"numero", Type::Number, 6, 0};
const Column ownerTypeColumn{"tipo_asociado", Type::Text, 6};
const Column ownerNumberColumn{"numero_asociado", Type::Number, 6, 0};
const Column accountColumn{"cuenta", Type::Number, 6, 0};
const Column currencyColumn{"moneda", Type::Number, 3, 0};

// Gives the money columns of the reports one shape, so that they differ only in name.
Column amount(const QString& name) {
    return {name, Type::Number, 12, 2};
}

/// The complete day summary: its columns in their order. A row sets those that it holds, and the others stay blank.
namespace complete {

// Each value is both the position of a column and the index of its cell in a row, from Branch at 0
// to Stamp at 26. placeCount must stay last, as it is then the number of columns, 27. Moving an
// entry moves its column in the export, and a new entry needs its case in columnAt.
enum Place {
    Branch,
    DocumentType,
    Number,
    OwnerType,
    OwnerNumber,
    Account,
    Currency,
    Info,
    Means,
    Sales,
    Returns,
    Total,
    PaperType,
    PaperNumber,
    Issuer,
    PaperCurrency,
    Amount,
    Due,
    ReceiptType,
    ReceiptProduct,
    Concept,
    ReceiptCurrency,
    ReceiptAmount,
    Reference,
    Cashier,
    Workstation,
    Stamp,
    placeCount
};

// The switch has no default, so that a compiler can warn about a place left without a case.
Column columnAt(Place place) {
    switch (place) {
    case Branch: return branchColumn;
    case DocumentType: return typeColumn;
    case Number: return numberColumn;
    case OwnerType: return ownerTypeColumn;
    case OwnerNumber: return ownerNumberColumn;
    case Account: return accountColumn;
    case Currency: return currencyColumn;
    case Info: return {"info", Type::Text, 3};
    case Means: return {"medio", Type::Number, 3, 0};
    case Sales: return amount("ventas");
    case Returns: return amount("devolucion");
    case Total: return amount("total");
    case PaperType: return {"tipo_papel", Type::Text, 4};
    case PaperNumber: return {"numero_papel", Type::Text, 12};
    case Issuer: return {"emisor", Type::Number, 3, 0};
    case PaperCurrency: return {"moneda_papel", Type::Number, 3, 0};
    case Amount: return amount("importe");
    case Due: return {"vence", Type::Date, 8};
    case ReceiptType: return {"tipo_recibo", Type::Text, 4};
    case ReceiptProduct: return {"prod_recibo", Type::Number, 15, 0};
    case Concept: return {"concepto", Type::Text, 40};
    case ReceiptCurrency: return {"moneda_recibo", Type::Number, 3, 0};
    case ReceiptAmount: return amount("monto_recibo");
    case Reference: return {"referencia", Type::Text, 30};
    case Cashier: return {"cajero", Type::Number, 3, 0};
    case Workstation: return {"puesto", Type::Text, 10};
    case Stamp: return {"timestamp", Type::DateTime, 8};
    case placeCount: break;
    }
    // Reached for placeCount or a place without a case. columns() asks for every place, so a
    // forgotten case fails on the first complete summary instead of shifting the columns after it.
    throw std::logic_error("a place of the complete day summary without a column");
}

std::vector<Column> columns() {
    std::vector<Column> all;
    // Going through the places in order is what makes a Place usable as an index into the rows of
    // this listing.
    for (int place = 0; place < placeCount; ++place)
        all.push_back(columnAt(static_cast<Place>(place)));
    return all;
}

/// A row of the summary with every column empty.
Row blankRow(const Listing& rows) {
    // The row gets one cell per column, which Ticket relies on when it writes to cells by index.
    // Numbers start at 0 and texts at "", while dates and timestamps start as a default Value.
    Row blank;
    for (const Column& column : rows.columns())
        blank.push_back(column.type == Type::Number ? Value(0) : column.type == Type::Text ? Value("") : Value());
    return blank;
}

/// One ticket's rows of the summary: its sales by means of payment, then its papers, each with what every row of the
/// ticket repeats.
class Ticket {
public:
    using Groups = std::map<Key, std::vector<db::Row>>;

    // common must be a blank row of the complete summary, with a cell for every Place. The key is
    // declared before common_ and so is initialised first, and the body can already read it. The
    // ticket row must carry the session's user code beside the columns of KVENTA.
    Ticket(const db::Row& ticket, Row common)
        : key(keyOf(ticket, KVENTA.kventip, KVENTA.kvennro)), common_(std::move(common)) {
        for (const auto& [place, value] :
             std::initializer_list<std::pair<int, Value>>{{Branch, ticket[KVENTA.kvensucu]},
                                                          {DocumentType, key.first},
                                                          {Number, key.second},
                                                          {OwnerType, ticket[KVENTA.kvenafctip]},
                                                          {OwnerNumber, ticket[KVENTA.kvenafcnro]},
                                                          {Account, ticket[KVENTA.Nro_deudor]},
                                                          {Cashier, ticket[KSESION.UsuaCod]},
                                                          {Workstation, ticket[KVENTA.LogiWkSt]},
                                                          {Stamp, ticket[KVENTA.kvenTimeSt]}})
            common_[place] = value;
    }

    /// The currency and the reference of a ticket are those of its last counted line.
    void appendSales(Listing& rows, const std::vector<db::Row>& lines, const MeansOf& meansOf) {
        // Adds up all the lines first and then writes one row for each sum that byMeans returns.
        // Call this before appendPapers, which takes its currency from the last line seen here.
        MeansTotals totals;
        QString reference;
        for (const db::Row& line : lines) {
            totals.add(line);
            // Each line overwrites the one before, so the result depends on the lines arriving in
            // line order, as the query sorts them. With lines in currencies 1 and then 2, 2 is
            // kept for the papers.
            lastCurrency_ = line[KVENTA1.klinmoneda];
            reference = line[KVENTA1.klinRef];
        }
        for (const MeansSums& sums : totals.byMeans(meansOf)) {
            // A sales row carries the currency of its own sum, not the last one seen, so a ticket
            // sold in two currencies keeps its amounts apart.
            Row row = of(sums.currency, "VEN");
            row[Means] = sums.means;
            row[Sales] = sums.sales;
            row[Returns] = sums.returns;
            row[Total] = sums.total();
            row[Reference] = reference;
            rows.appendRow(row);
        }
    }

    void appendPapers(Listing& rows, const std::vector<db::Row>& papers) const {
        for (const db::Row& paid : papers) {
            // The row holds two currencies: Currency comes from the ticket's lines and
            // PaperCurrency from the paper itself, and they may differ. Means and the sales
            // amounts stay at their blank values.
            Row row = of(lastCurrency_, "PAP");
            row[PaperType] = paid[KPAGO.OpFiTipo];
            row[PaperNumber] = paid[KPAGO.kOpFiNro];
            row[Issuer] = paid[KPAGO.kOpFiEmitN];
            row[PaperCurrency] = paid[KPAGO.kCod_moned];
            row[Amount] = paid[KPAGO.kOpFiImpor];
            row[Due] = paid[KPAGO.kOpFiVencF];
            rows.appendRow(row);
        }
    }

    // Public so that the summary can look up this ticket's lines and papers with it.
    const Key key;

private:
    // Works on a copy of the common row, so cells set for one row do not leak into the next. info
    // tells the two sorts of row apart: "VEN" for sales and "PAP" for papers.
    Row of(int currency, const char* info) const {
        Row row = common_;
        row[Currency] = currency;
        row[Info] = info;
        return row;
    }

    Row common_;
    // Written by appendSales and read by appendPapers; it stays 0 for a ticket without counted
    // lines.
    int lastCurrency_ = 0;
};

} // namespace complete

} // namespace

// Writes a row for each sum by means within a document, ordered by document type and number, and
// then two total rows. Every appendRow here must give thirteen values in the order of these
// columns.
Listing discriminatedDaySummary(db::Database& database, Days days, Branches branches) {
    Listing rows({branchColumn, typeColumn, numberColumn, ownerTypeColumn, ownerNumberColumn, accountColumn,
                  currencyColumn, Column{"medio", Type::Number, 3, 0}, amount("ventas"), amount("devolucion"),
                  amount("total"), Column{"cajero", Type::Number, 3, 0}, Column{"timestamp", Type::DateTime, 8}});
    // Branches are matched on the line's own branch, not the header's, so a document can appear
    // with only part of its lines. The inner join leaves out documents whose session is not on
    // record.
    db::Query read = database.from(KVENTA1)
                         .join(KVENTA, lineOfHeader())
                         .join(KSESION, KSESION.ksescod == KVENTA.ksescod)
                         .where(confirmedSaleRows() && within(KVENTA.kvenTimeSt, days))
                         .where(countedLineRows() && within(KVENTA1.kvensuculi, branches))
                         .orderBy(KVENTA1.kventip, KVENTA1.kvennro, KVENTA1.kvennrolin);
    const auto lines = byDocument(valuing(read, KVENTA1.kventip, KVENTA1.kvennro, KVENTA1.kvensuculi, KVENTA.kvenafctip,
                                          KVENTA.kvenafcnro, KVENTA.Nro_deudor, KVENTA.kvenTimeSt, KSESION.UsuaCod)
                                      .all(),
                                  KVENTA1.kventip, KVENTA1.kvennro);
    const MeansOf meansOf = meansOfProfile(database);
    MeansSums national{.currency = nationalCurrency};
    MeansSums dollars{.currency = dollarCurrency};
    for (const auto& [key, documentLines] : lines) {
        MeansTotals totals;
        for (const db::Row& line : documentLines)
            totals.add(line);
        // Speaks for the whole document: the branch, owner, account, cashier and time of each of
        // its rows come from its first line. It exists because a group holds at least one row.
        const db::Row& first = documentLines.front();
        for (const MeansSums& sums : totals.byMeans(meansOf)) {
            rows.appendRow({first[KVENTA1.kvensuculi], key.first, key.second, first[KVENTA.kvenafctip],
                            first[KVENTA.kvenafcnro], first[KVENTA.Nro_deudor], sums.currency, sums.means, sums.sales,
                            sums.returns, sums.total(), first[KSESION.UsuaCod], first[KVENTA.kvenTimeSt]});
            // Pointers are needed because the loop goes over a temporary list, and copies of the
            // sums would take the additions with them. An amount in a third currency gets its own
            // row but enters neither total.
            for (MeansSums* total : {&national, &dollars}) {
                if (total->currency == sums.currency) {
                    total->sales += sums.sales;
                    total->returns += sums.returns;
                }
            }
        }
    }
    // Both totals are written even when no document matched, so the listing ends with two "TOTAL"
    // rows in any case.
    for (const MeansSums& total : {national, dollars})
        rows.appendRow({0, "TOTAL", 0, "", 0, 0, total.currency, 0, total.sales, total.returns, total.total(), 0, {}});
    return rows;
}

// Reads all lines and all papers of the period in one query each, and then goes through the
// tickets and picks each one's share by key. This spares two queries per ticket. The order of the
// export is that of the ticket query, by time, since the maps serve only for looking up.
Listing completeDaySummary(db::Database& database, Days days, Branches branches) {
    Listing rows(complete::columns());
    // One condition serves all three queries, so that lines, papers and tickets cover the same
    // documents. It tests columns of KVENTA, which each query must therefore read or join. The
    // branch here is the header's.
    const db::Condition tickets = ticketRows() && KVENTA.kvenstatus >= SaleStatus::Confirmed &&
                                  within(KVENTA.kvenTimeSt, days) && within(KVENTA.kvensucu, branches);
    db::Query read = database.from(KVENTA1)
                         .join(KVENTA, lineOfHeader())
                         .where(tickets && countedLineRows())
                         .orderBy(KVENTA1.kventip, KVENTA1.kvennro, KVENTA1.kvennrolin);
    const complete::Ticket::Groups lines = byDocument(
        valuing(read, KVENTA1.kventip, KVENTA1.kvennro, KVENTA1.klinRef).all(), KVENTA1.kventip, KVENTA1.kvennro);
    // Papers of the collection order type are left out of this summary, while paymentPapers leaves
    // papers out by their amount instead.
    const complete::Ticket::Groups papers =
        byDocument(database.from(KPAGO)
                       .join(KVENTA, KVENTA.kventip == KPAGO.kventip && KVENTA.kvennro == KPAGO.kvennro)
                       .where(tickets && KPAGO.OpFiTipo != paper::collectionOrder)
                       .orderByKey()
                       .select(KPAGO.kventip, KPAGO.kvennro, KPAGO.OpFiTipo, KPAGO.kOpFiNro, KPAGO.kOpFiEmitN,
                               KPAGO.kCod_moned, KPAGO.kOpFiImpor, KPAGO.kOpFiVencF)
                       .all(),
                   KPAGO.kventip, KPAGO.kvennro);
    const MeansOf meansOf = meansOfProfile(database);
    const Row blank = complete::blankRow(rows);
    // The session is an inner join because the cashier comes from it. A ticket without a session
    // on record is left out here, and its lines and papers with it, though they are in the maps.
    for (const db::Row& ticket :
         database.from(KVENTA)
             .join(KSESION, KSESION.ksescod == KVENTA.ksescod)
             .where(tickets)
             .orderBy(KVENTA.kvenTimeSt, KVENTA.kventip, KVENTA.kvennro)
             .select(KVENTA.kventip, KVENTA.kvennro, KVENTA.kvensucu, KVENTA.kvenafctip, KVENTA.kvenafcnro,
                     KVENTA.Nro_deudor, KVENTA.LogiWkSt, KVENTA.kvenTimeSt, KSESION.UsuaCod)
             .all()) {
        // Each ticket gets its own copy of the blank row, so nothing carries over from the ticket
        // before.
        complete::Ticket one(ticket, blank);
        // The sales go first, both for the order of the rows and because they set the currency
        // that the papers repeat. A ticket with neither lines nor papers adds no row.
        one.appendSales(rows, rowsOf(lines, one.key), meansOf);
        one.appendPapers(rows, rowsOf(papers, one.key));
    }
    return rows;
}

// Writes one row per paper with an amount other than zero; negative amounts stay in. The left
// joins to session and user keep a paper that an inner join would drop along with its missing
// cashier.
Listing paymentPapers(db::Database& database, Days days, Branches branches, const Progress& progress) {
    Listing rows({{"sucu", Type::Number, 3},
                  {"tipo", Type::Text, 6},
                  {"numero", Type::Number, 6},
                  {"papel", Type::Text, 4},
                  {"numero_papel", Type::Text, 12},
                  {"emisor", Type::Number, 3},
                  {"moneda", Type::Number, 3},
                  amount("monto"),
                  {"vence", Type::Date, 8},
                  {"cajero", Type::Text, 10}});
    // A ticket whose session or cashier is no longer on record keeps its papers, with no cashier.
    for (const db::Row& paid : database.from(KPAGO)
                                   .join(KVENTA, KVENTA.kventip == KPAGO.kventip && KVENTA.kvennro == KPAGO.kvennro)
                                   .leftJoin(KSESION, KSESION.ksescod == KVENTA.ksescod)
                                   .leftJoin(USUARI, USUARI.UsuaCod == KSESION.UsuaCod)
                                   .where(ticketRows() && KVENTA.kvenstatus >= SaleStatus::Confirmed)
                                   .where(within(KVENTA.kvenTimeSt, days) && within(KVENTA.kvensucu, branches))
                                   .where(KPAGO.kOpFiImpor != Decimal(0))
                                   .orderByKey()
                                   .all()) {
        rows.appendRow({paid[KVENTA.kvensucu], paid[KPAGO.kventip], paid[KPAGO.kvennro], paid[KPAGO.OpFiTipo],
                        paid[KPAGO.kOpFiNro], paid[KPAGO.kOpFiEmitN], paid[KPAGO.kCod_moned], paid[KPAGO.kOpFiImpor],
                        paid[KPAGO.kOpFiVencF], paid[USUARI.UsuaNom]});
        // Looked at after the row is in, so a cancel keeps the paper just read. The loop is left
        // with break rather than return, so that a shortened listing is still sorted below.
        if (progress.cancelled())
            break;
    }
    rows.orderBy({"numero_papel"});
    return rows;
}

// Lists the collection lines of one day's confirmed tickets, one row per line, in the order in
// which the tickets were made.
Listing tillInterventions(db::Database& database, QDate day, Branches branches) {
    Listing rows({{"sucursal", Type::Number, 3, 0},
                  {"tipo", Type::Text, 4},
                  {"codigo", Type::Number, 15, 0},
                  {"concepto", Type::Text, 40},
                  {"moneda", Type::Number, 3, 0},
                  amount("monto"),
                  {"referencia", Type::Text, 30},
                  {"cajero", Type::Text, 10}});
    for (const db::Row& line : database.from(KVENTA)
                                   .join(KVENTA1, lineOfHeader())
                                   .leftJoin(KSESION, KSESION.ksescod == KVENTA.ksescod)
                                   .leftJoin(USUARI, USUARI.UsuaCod == KSESION.UsuaCod)
                                   .where(ticketRows() && KVENTA.kvenstatus >= SaleStatus::Confirmed)
                                   .where(within(KVENTA.kvenTimeSt, Days{day, day}))
                                   .where(within(KVENTA.kvensucu, branches) && collectionLines())
                                   .orderBy(KVENTA.kvenTimeSt, KVENTA.kventip, KVENTA.kvennro, KVENTA1.kvennrolin)
                                   .all()) {
        // The two {} stand under "tipo" and "concepto". They have to stay, because values go to
        // columns by position and the later ones would otherwise move to the left.
        rows.appendRow({line[KVENTA.kvensucu],
                        {},
                        line[KVENTA1.Cod_prod],
                        {},
                        line[KVENTA1.klinmoneda],
                        line[KVENTA1.kvenprecio],
                        line[KVENTA1.klinRef],
                        line[USUARI.UsuaNom]});
    }
    return rows;
}

// Works in two passes: it first sums the lines by user and currency, and then goes through the
// user table to write the rows in order of user code. Sums under a code that the user table does
// not hold are never written.
Listing salesPerUser(db::Database& database, Days days) {
    struct Sums {
        Decimal net[2];
        Decimal vat[2];
    };
    std::map<int, Sums> byUser;
    for (const db::Row& line : database.from(KVENTA1)
                                   .join(KVENTA, lineOfHeader())
                                   .where(confirmedSaleRows() && within(KVENTA.kvenTimeSt, days))
                                   .where(KVENTA1.kvenusuali > 0 && KVENTA1.kvenflag == LineKind::Sale)
                                   .orderBy(KVENTA1.kventip, KVENTA1.kvennro, KVENTA1.kvennrolin)
                                   .all()) {
        const int currency = line[KVENTA1.klinmoneda];
        // Must come before the sums are touched, because currency - 1 is used as an index into
        // arrays of two. The two currencies let through therefore have to be numbered 1 and 2.
        if (currency != nationalCurrency && currency != dollarCurrency)
            continue;
        Sums& sums = byUser[line[KVENTA1.kvenusuali]];
        const prices::LineValue value = prices::lineValueOf(line);
        // A line in currency 2 with a net of 100 and a tax of 22 goes into net[1] and vat[1], and
        // shows as 100 in "neto_us", 22 in "iva_us" and 122 in "total_us".
        sums.net[currency - 1] += value.net();
        sums.vat[currency - 1] += value.vatOnNet();
    }

    Listing rows({{"codigo", Type::Number, 3},
                  {"nombre", Type::Text, 10},
                  amount("neto_mn"),
                  amount("iva_mn"),
                  amount("total_mn"),
                  amount("neto_us"),
                  amount("iva_us"),
                  amount("total_us")});
    for (const db::Row& user : database.from(USUARI).orderBy(USUARI.UsuaCod).all()) {
        const auto found = byUser.find(user[USUARI.UsuaCod]);
        if (found == byUser.end())
            continue;
        const Sums& sums = found->second;
        // A user is left out only when neither currency has a positive net. Nets of 0 and -5 give
        // no row, but -5 and 10 give one, with the negative amount shown.
        if (sums.net[0].sign() <= 0 && sums.net[1].sign() <= 0)
            continue;
        rows.appendRow({user[USUARI.UsuaCod], user[USUARI.UsuaNom], sums.net[0], sums.vat[0], sums.net[0] + sums.vat[0],
                        sums.net[1], sums.vat[1], sums.net[1] + sums.vat[1]});
    }
    return rows;
}

// Finds the document whose lines name the order as their origin, or nothing when no line does. The
// search runs up to twice, first among tickets only and then without that limit, so a ticket wins
// over a document of another type that sorts before it. Within a pass, the lowest type and number
// is taken.
std::optional<DocumentKey> ticketThatTookOrder(db::Database& database, const DocumentKey& order) {
    const auto taker = [&](const db::Condition& kind) -> std::optional<DocumentKey> {
        const std::optional<db::Row> line = database.from(KVENTA1)
                                                .where(KVENTA1.kvenasotip == order.type)
                                                .where(KVENTA1.kvenasonro == order.number && kind)
                                                .orderBy(KVENTA1.kventip, KVENTA1.kvennro)
                                                .first();
        if (!line)
            return std::nullopt;
        return DocumentKey{(*line)[KVENTA1.kventip], (*line)[KVENTA1.kvennro]};
    };
    // The fiscal documents of the ticket copy its lines, and with them the order that they took over.
    if (std::optional<DocumentKey> ticket = taker(db::hasPrefix(KVENTA1.kventip, ticketType.toString())))
        return ticket;
    // Reached only when no ticket has the order, so that a document of another type can still be
    // reported as its taker.
    return taker(KVENTA1.kventip != QString());
}

// Writes one row per line of each order of the day, repeating the order's own data on each. An
// order without lines gives no row.
Listing preInvoicing(db::Database& database, QDate day, Branches branches, const Progress& progress) {
    Listing rows({{"Sucursal", Type::Number, 3, 0},
                  {"Nombre", Type::Text, 25},
                  {"Fecha", Type::Date, 8},
                  {"Tipo", Type::Text, 7},
                  {"Numero", Type::Number, 7, 0},
                  {"Status", Type::Number, 5, 0},
                  {"Tick", Type::Text, 7},
                  {"TickNro", Type::Number, 7, 0},
                  {"Producto", Type::Number, 15, 0},
                  {"Detalle", Type::Text, 40},
                  {"Cantidad", Type::Number, 10, 4}});
    // An order stands under the branch of its session only where that is also its own.
    for (const db::Row& order :
         database.from(KVENTA)
             .join(KSESION, KSESION.ksescod == KVENTA.ksescod && KSESION.SucuCod == KVENTA.kvensucu)
             .join(SUCU, SUCU.SucuCod == KVENTA.kvensucu)
             .where(within(SUCU.SucuCod, branches) && schema::ofKind(KVENTA.kventip, DocumentKind::Order))
             .where(db::between(KVENTA.kvenstatus, SaleStatus::Confirmed, SaleStatus::PickedUp))
             .where(within(KVENTA.kvenTimeSt, Days{day, day}))
             .orderBy(SUCU.SucuCod, KVENTA.kvenTimeSt, KVENTA.kventip, KVENTA.kvennro)
             .all()) {
        const DocumentKey key{order[KVENTA.kventip], order[KVENTA.kvennro]};
        // Looked up once per order, outside the loop over its lines. An order that nobody has
        // taken gets a default key, whose type and number then fill "Tick" and "TickNro".
        const DocumentKey taker = ticketThatTookOrder(database, key).value_or(DocumentKey{});
        // The number is padded on the left to six places: 42 is shown after four extra blanks.
        progress.show(QString("Prefacturación  %1 - %2").arg(key.type).arg(key.number, 6));
        // The left join keeps a line whose product is not in PRODUC, so its code and quantity are
        // still listed.
        for (const db::Row& line : database.from(KVENTA1)
                                       .key(key.type, key.number)
                                       .leftJoin(PRODUC, PRODUC.Cod_prod == KVENTA1.Cod_prod)
                                       .orderBy(KVENTA1.kvennrolin)
                                       .all()) {
            rows.appendRow({order[SUCU.SucuCod], order[SUCU.SucuNom], day, key.type, key.number,
                            static_cast<int>(order[KVENTA.kvenstatus]), taker.type, taker.number,
                            line[KVENTA1.Cod_prod], line[PRODUC.Des_prod], line[KVENTA1.kvencantid]});
        }
    }
    return rows;
}

namespace {

// These nine columns and the values of headerValues match by position, so a change to one needs
// the same change to the other. Both the roll and document listing and the workstation listing
// insert them as a block.
const std::vector<Column> headerColumns{{"Status", Type::Number, 2},
                                        {"Tick", Type::Text, 6},
                                        {"TickNro", Type::Number, 6},
                                        {"AfcTipo", Type::Text, 6},
                                        {"AfcNro", Type::Number, 6},
                                        {"FormNro", Type::Number, 8},
                                        {"Moneda", Type::Number, 2},
                                        amount("PagoMN"),
                                        amount("PagoUS")};

Row headerValues(const db::Row& header) {
    return {static_cast<int>(header[KVENTA.kvenstatus]),
            header[KVENTA.kventip],
            header[KVENTA.kvennro],
            header[KVENTA.kvenafctip],
            header[KVENTA.kvenafcnro],
            header[KVENTA.kVenForm],
            header[KVENTA.kvenmoneda],
            header[KVENTA.kvenpagomn],
            header[KVENTA.kvenpagous]};
}

/// Roll, workstation and date come first, then the header, then its session.
Listing rollAndDocumentRows(const std::vector<db::Row>& headers, const Progress& progress) {
    // Six leading columns, the nine of the header and "Seccion" make sixteen, and each row below
    // is put together in the same three steps. The headers must come from a query that also reads
    // LOGIN, as "Serie" is taken from there.
    std::vector<Column> columns{{"RolloSer", Type::Text, 2}, {"RolloNro", Type::Number, 6},
                                {"Puesto", Type::Text, 10},  {"Serie", Type::Text, 30},
                                {"Fecha", Type::Date, 8},    {"Sucursal", Type::Number, 3}};
    columns.insert(columns.end(), headerColumns.begin(), headerColumns.end());
    columns.push_back({"Seccion", Type::Text, 12});
    Listing rows(columns);
    for (const db::Row& header : headers) {
        // Only the date is kept; the time of the header does not reach the listing.
        const QDate day = header[KVENTA.kvenTimeSt].date();
        progress.show("Fecha " + day.toString("dd/MM/yy"));
        Row values{
            header[KVENTA.kvenRollSe], header[KVENTA.kvenRollNr], header[KVENTA.LogiWkSt], header[LOGIN.WksSeNr], day,
            header[KVENTA.kvensucu]};
        const Row rest = headerValues(header);
        values.insert(values.end(), rest.begin(), rest.end());
        values.push_back(header[KVENTA.ksescod]);
        rows.appendRow(values);
        if (progress.cancelled())
            break;
    }
    return rows;
}

// Returns a query that has not run yet, to which the callers add their own filter. The left join
// keeps headers whose workstation has no record in LOGIN.
db::Query headersWithWorkstation(db::Database& database) {
    return database.from(KVENTA).leftJoin(LOGIN, LOGIN.LogiWkSt == KVENTA.LogiWkSt);
}

} // namespace

// A roll is matched by series and number together, and its headers are listed by time.
Listing rollOperations(db::Database& database, const QString& series, int number, const Progress& progress) {
    return rollAndDocumentRows(headersWithWorkstation(database)
                                   .where(KVENTA.kvenRollSe == series && KVENTA.kvenRollNr == number)
                                   .orderBy(KVENTA.kvenTimeSt, KVENTA.kventip, KVENTA.kvennro)
                                   .all(),
                               progress);
}

// Gives one row at most: an unknown document leaves a listing with columns and no rows.
Listing documentOperations(db::Database& database, const DocumentKey& document, const Progress& progress) {
    return rollAndDocumentRows(headersWithWorkstation(database).key(document.type, document.number).limit(1).all(),
                               progress);
}

Listing workstationOperations(db::Database& database, const QString& workstation, QDate day, const Progress& progress) {
    // Here the workstation leads and the roll follows, and there is no session column, so this
    // listing cannot share the row building of the roll and document listings.
    std::vector<Column> columns{{"Puesto", Type::Text, 10},  {"Serie", Type::Text, 30},
                                {"Fecha", Type::Date, 8},    {"Sucursal", Type::Number, 3},
                                {"RolloSer", Type::Text, 2}, {"RolloNro", Type::Number, 6}};
    columns.insert(columns.end(), headerColumns.begin(), headerColumns.end());
    Listing rows(columns);
    // One lookup serves all rows, since they share the workstation. If it has no record, the
    // headers are listed all the same, with an empty "Serie".
    const std::optional<db::Row> station = database.find(LOGIN, workstation);
    // A cancel at the workstation still lets its first header in.
    const bool cancelled = station && progress.cancelled();
    for (const db::Row& header : database.from(KVENTA)
                                     .where(KVENTA.LogiWkSt == workstation && within(KVENTA.kvenTimeSt, Days{day, day}))
                                     .orderBy(KVENTA.kvenTimeSt, KVENTA.kventip, KVENTA.kvennro)
                                     .all()) {
        progress.show(
            QString("Tick %1 - %2").arg(header[KVENTA.kventip].leftJustified(7)).arg(header[KVENTA.kvennro], 6));
        Row values{workstation,
                   station ? (*station)[LOGIN.WksSeNr] : QString(),
                   day,
                   header[KVENTA.kvensucu],
                   header[KVENTA.kvenRollSe],
                   header[KVENTA.kvenRollNr]};
        const Row rest = headerValues(header);
        values.insert(values.end(), rest.begin(), rest.end());
        rows.appendRow(values);
        if (cancelled || progress.cancelled())
            break;
    }
    return rows;
}

} // namespace pos
