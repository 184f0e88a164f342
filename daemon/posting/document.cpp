#include "daemon/posting/document.hpp"

#include "daemon/ledger/sales_entry.hpp"
#include "daemon/receivables/due_rows.hpp"
#include "daemon/receivables/planning.hpp"
#include "daemon/settlement/cancellation_text.hpp"
#include "daemon/stock/movement.hpp"
#include "ground/cfe/kind.hpp"
#include "ground/cfe/stated_day.hpp"
#include "schema/company.hpp"
#include "schema/documents.hpp"
#include "schema/numbering.hpp"
#include "schema/products.hpp"
#include "schema/sales.hpp"
#include "schema/session_key.hpp"
#include "shop/costs/criterion.hpp"
#include "shop/prices/line_value.hpp"

namespace noctar {
namespace {

bool isRounding(const db::Row& line) {
    return line[KVENTA1.kvenflag] == LineKind::Rounding;
}

bool movesStock(const db::Row& line) {
    return !isRounding(line) && line[KVENTA1.kvencantid] != 0;
}

prices::LineValue valueOf(const db::Row& line) {
    prices::LineValue value = prices::lineValueOf(line);
    if (isRounding(line))
        value.vatRate = 0;
    return value;
}

std::vector<qint64> productsOf(std::span<const db::Row> lines) {
    std::vector<qint64> products;
    products.reserve(lines.size());
    for (const db::Row& line : lines)
        products.push_back(line[KVENTA1.Cod_prod]);
    return products;
}

/// What the document reads of the reference tables, before any of its lines.
DocumentReference referenceOf(BatchMemory& memory, const ConfirmedSale& sale, std::span<const db::Row> lines) {
    const QDate statedDay = cfe::statedDay(sale.header[KVENTA.kvenXML], sale.header[KVENTA.kvenTimeSt].date());
    return memory.documentReference(typeCodeOf(sale.key.type), statedDay, productsOf(lines));
}

prices::BilledLine billed(const db::Row& line, const prices::LineValue& value) {
    return {.kind = line[KVENTA1.kvenflag], .product = line[KVENTA1.Cod_prod], .value = value};
}

void moveStock(DocumentMovements& movements, const ConfirmedSale& sale, int number, const db::Row& line,
               const prices::LineValue& value) {
    movements.post({.document = sale.key,
                    .line = number,
                    .account = sale.header[KVENTA.Nro_deudor],
                    .date = sale.date,
                    .depot = sale.depot,
                    .product = line[KVENTA1.Cod_prod],
                    .quantity = sale.key.isCreditNote() ? value.quantity : -value.quantity,
                    .unitAmount = value.unitNet(),
                    .currency = sale.header[KVENTA.kvenmoneda],
                    .cost = {}});
}

db::Row documentLine(const DocumentReference& reference, const ConfirmedSale& sale, int number, const db::Row& line,
                     const prices::LineValue& value) {
    db::Row row(DOCULI, {{DOCULI.DocuTip, sale.key.type},
                         {DOCULI.DocuNro, sale.key.number},
                         {DOCULI.DocuNroLin, number},
                         {DOCULI.Cod_prod, line[KVENTA1.Cod_prod]},
                         {DOCULI.DocuCantid, value.quantity},
                         {DOCULI.Cod_deposi, sale.depot},
                         {DOCULI.DocuNetoLi, value.net()},
                         {DOCULI.Por_iva, value.vatRate},
                         {DOCULI.Precio, value.price},
                         {DOCULI.LogFecha, sale.date},
                         {DOCULI.LogCantida, value.quantity},
                         {DOCULI.LogCriteri, reference.costCriterion},
                         {DOCULI.DocuORDEN, line[KVENTA1.kvenplazo]},
                         {DOCULI.DLinVend, line[KVENTA1.kvenusuali]},
                         {DOCULI.DLinList, line[KVENTA1.kvenlista]},
                         {DOCULI.MediCod, line[KVENTA1.MediCod]},
                         {DOCULI.MozoCod, line[KVENTA1.MozoCod]},
                         {DOCULI.MesaCod, line[KVENTA1.MesaCod]}});
    if (isRounding(line)) {
        row.set(DOCULI.DLinIndFac, static_cast<int>(prices::roundingBilling(value)));
    } else {
        row.set({{DOCULI.DocuBoniLi, -value.surcharge},
                 {DOCULI.DocuDescLi, value.combinedDiscount()},
                 {DOCULI.DLinPacien, line[KVENTA1.kvenPacien]},
                 {DOCULI.DLinMinuta, line[KVENTA1.kvenminuta]}});
    }
    return row;
}

/// Notes what a credit note's line refers to, and returns the invoice that it credits, if any.
DocumentKey noteCredit(LineTotals& totals, const ConfirmedSale& sale, const db::Row& line) {
    if (!sale.key.isCreditNote())
        return {};
    DocumentKey source{line[KVENTA1.kvenasotip], line[KVENTA1.kvenasonro]};
    if (!isRounding(line))
        totals.cancels = source;
    // A line picked up from an order or a container return names that, which owes nothing.
    if (!source.isInvoice() || !source.isNumbered())
        return {};
    std::erase(totals.creditedInvoices, source);
    totals.creditedInvoices.push_back(source);
    return source;
}

/// Writes the rows that the lines left to write, and the header with the sale's when given: together, in one statement
/// where the database takes one, as nothing is read between them and on a server each statement is a round trip. Gives
/// whether the header was written.
bool storeRows(BatchMemory& memory, LineTotals& totals, db::Row* header = nullptr, db::Row* sale = nullptr) {
    std::vector<std::span<db::Row>> parts{totals.movements, totals.documentLines};
    // Each due date is a part of its own: one whose key is taken adds its amounts to the row that holds it instead.
    for (db::Row& due : totals.dueRows)
        parts.emplace_back(&due, 1);
    if (header)
        parts.emplace_back(header, 1);
    const std::vector<db::Row*> updated = sale ? std::vector{sale} : std::vector<db::Row*>{};
    const std::vector<int> written = memory.writeSaleRows(parts, updated);
    if (std::cmp_equal(written[1], totals.documentLines.size()))
        totals.stored = std::exchange(totals.documentLines, {});
    for (std::size_t due = 0; due < totals.dueRows.size(); ++due)
        accumulated(memory, totals.dueRows[due], written[2 + due] > 0);
    totals.movements.clear();
    totals.documentLines.clear();
    totals.dueRows.clear();
    return header && written.back() > 0;
}

StoredDocument insertHeader(BatchMemory& memory, const ConfirmedSale& sale, db::Row& saleHeader, LineTotals& totals,
                            const DocumentKey& affected, Decimal pending, DocumentStatus status) {
    const db::Row& from = sale.header;
    // What the lines charge, as the customer paid it: the CFE's totals of each rate may part from it by a cent.
    const Decimal net = totals.stated.lineNets().rounded(2);
    db::Row header(DOCUME, {{DOCUME.DocuTip, sale.key.type},
                            {DOCUME.DocuNro, sale.key.number},
                            {DOCUME.DocuStatus, status},
                            {DOCUME.DocuFchEmi, sale.date},
                            {DOCUME.DocuAfcTip, affected.type},
                            {DOCUME.DocuAfcNro, affected.number},
                            {DOCUME.DocuAfcFch, sale.date},
                            {DOCUME.DocuMoneda, from[KVENTA.kvenmoneda]},
                            {DOCUME.Nro_deudor, from[KVENTA.Nro_deudor]},
                            {DOCUME.DocuDeposi, sale.depot},
                            {DOCUME.DocuUltLin, totals.lines},
                            {DOCUME.DocuNeto, net},
                            {DOCUME.DocuIva, totals.stated.charged() - net},
                            {DOCUME.DocuMerca, net},
                            {DOCUME.DocuComent,
                             totals.cancels ? cancellationText(*totals.cancels, sale.ticket) : from[KVENTA.kvenobs]},
                            {DOCUME.DocuPend, pending},
                            {DOCUME.DocuTotal, totals.stated.charged()},
                            {DOCUME.SucuCod, from[KVENTA.kvensucu]},
                            {DOCUME.DocuCorr, sale.user},
                            {DOCUME.DocuSCli, from[KVENTA.SCliNro]},
                            {DOCUME.Cod_sector, sale.sector},
                            {DOCUME.Cod_seccio, sale.section},
                            {DOCUME.DocuCedula, from[KVENTA.kvenCedula]},
                            {DOCUME.DocuStatDG, static_cast<int>(from[KVENTA.kvenStatDG])},
                            {DOCUME.DocuFirmaT, from[KVENTA.kvenFirmaT]},
                            {DOCUME.DocuFirmaF, from[KVENTA.kvenFirmaF]},
                            {DOCUME.DocuIdResp, from[KVENTA.kvenIdResp]},
                            {DOCUME.DocuEntrDi, from[KVENTA.kvenDir]},
                            {DOCUME.DocuCotiza, from[KVENTA.kvenCotiza]},
                            {DOCUME.DocuAdenda, from[KVENTA.kvenAdenda].trimmed()},
                            {DOCUME.DocuSobre, from[KVENTA.kvenSobre]},
                            {DOCUME.DocuProvee, from[KVENTA.kvenProvee]},
                            {DOCUME.DocuDigest, from[KVENTA.KvenDigest]},
                            {DOCUME.DocuXML, from[KVENTA.kvenXML]}});
    header.set(DOCUME.DocuNAsie, salesEntryOf(memory, header));
    if (storeRows(memory, totals, &header, &saleHeader))
        return {.header = header, .isNew = true};
    return {.header = memory.context.db.findForUpdate(DOCUME, sale.key.type, sale.key.number)};
}

} // namespace

ConfirmedSale describeSale(BatchMemory& memory, const db::Row& header) {
    const int branch = header[KVENTA.kvensucu];
    // A ticket and its documents, and most sales of a batch, share their session and their workstation. The posting
    // writes neither a session nor what it reads of a workstation.
    const std::optional<db::Row>& workstation = memory.find(LOGIN, header[KVENTA.LogiWkSt]);
    const std::optional<db::Row>& session = memory.find(KSESION, header[KVENTA.ksescod]);
    const std::optional<db::Row>& salesSystem = memory.find(SISUC, ownRow, systems::sales, branch);
    const QDateTime opened = session ? (*session)[KSESION.ksesini] : QDateTime();
    const int user = session ? (*session)[KSESION.UsuaCod] : 0;
    return {.key = {header[KVENTA.kventip], header[KVENTA.kvennro]},
            .header = header,
            .ticket = {header[KVENTA.kvenafctip], header[KVENTA.kvenafcnro]},
            .date = (opened.isValid() ? opened : header[KVENTA.kvenTimeSt]).date(),
            .user = user != 0 ? user : sessionUser(header[KVENTA.ksescod]),
            .depot = salesSystem ? (*salesSystem)[SISUC.Cod_deposi] : 0,
            .sector = workstation ? (*workstation)[LOGIN.Cod_sector] : 0,
            .section = workstation ? (*workstation)[LOGIN.Cod_seccio] : 0,
            .stampedBranch = salesSystem ? branch : (session ? (*session)[KSESION.SucuCod] : 0)};
}

// Only the columns that the posting reads: a server's driver hands over each cell of each line at a cost of its own,
// and the rest of a line is the till's.
std::vector<db::Row> postableLines(Context& context, std::span<const DocumentKey> sales) {
    return context.db.from(KVENTA1)
        .select(KVENTA1.kventip, KVENTA1.kvennro, KVENTA1.Cod_prod, KVENTA1.kvencantid, KVENTA1.klinmoneda,
                KVENTA1.kvenprecio, KVENTA1.kPor_iva, KVENTA1.kvenflag, KVENTA1.kvenbonili, KVENTA1.kvenplazo,
                KVENTA1.kvendtolin, KVENTA1.kvenreclin, KVENTA1.kvenusuali, KVENTA1.kvenlista, KVENTA1.MediCod,
                KVENTA1.kvenPacien, KVENTA1.kvenasotip, KVENTA1.kvenasonro, KVENTA1.MozoCod, KVENTA1.kvenminuta,
                KVENTA1.MesaCod)
        .where(keyIsOneOf(KVENTA1, sales))
        .where(db::in(KVENTA1.kvenflag, prices::billedKinds))
        .orderByKey()
        .all();
}

bool isRoundingOnly(std::span<const db::Row> lines) {
    Decimal total;
    for (const db::Row& line : lines)
        total += valueOf(line).amount();
    return total <= 0.1_dec && std::ranges::none_of(lines, movesStock);
}

LineTotals workOutLines(BatchMemory& memory, const ConfirmedSale& sale, std::span<const db::Row> lines) {
    const DocumentReference reference = referenceOf(memory, sale, lines);
    // Reckoned as the till reckoned the document's CFE.
    LineTotals totals{
        .stated = prices::DocumentTotals(reference.vatClasses, cfe::kindOf(reference.cfeType) == cfe::CfeKind::Export)};
    // The document's lines, stock rows and due dates are written with its header, once every line is known.
    DocumentMovements movements(memory);
    std::vector<PlannedLine> dueDates;
    totals.documentLines.reserve(lines.size());
    for (const db::Row& line : lines) {
        const int number = ++totals.lines;
        // Read from the line's cells once: each step below worked it out again, six times a line.
        const prices::LineValue value = valueOf(line);
        totals.documentLines.push_back(documentLine(reference, sale, number, line, value));
        const prices::BilledLine asBilled = billed(line, value);
        const bool listed = prices::isBilled(asBilled);
        if (listed)
            totals.stated.add(asBilled);
        const DocumentKey credited = noteCredit(totals, sale, line);
        if (line[KVENTA1.kvenflag] != LineKind::ReturnedContainer) {
            dueDates.push_back({.amount = value.amount(),
                                .profile = line[KVENTA1.kvenplazo],
                                .priority = memory.product(line[KVENTA1.Cod_prod]).subfamily.priority,
                                .credited = credited});
        }
        if (movesStock(line))
            moveStock(movements, sale, number, line, value);
    }
    totals.movements = movements.taken();
    totals.dueRows = planDueDates(memory, {sale.key, sale.header[KVENTA.Nro_deudor], sale.date}, dueDates);
    return totals;
}

StoredDocument storeDocument(BatchMemory& memory, const ConfirmedSale& sale, db::Row& saleHeader, LineTotals& totals) {
    Context& context = memory.context;
    const Decimal total = totals.stated.charged();
    if (totals.creditedInvoices.empty())
        return insertHeader(memory, sale, saleHeader, totals, sale.ticket, total, DocumentStatus::Open);
    // What a credit note pays of the invoices is read from its due dates before its header is written.
    storeRows(memory, totals);
    for (const DocumentKey& invoice : totals.creditedInvoices) {
        memory.forgetHeader(invoice);
        recomputePending(context, invoice);
    }
    const Decimal applied = paidThrough(context, sale.key);
    const Decimal pending = (total - applied).rounded(1);
    StoredDocument stored = insertHeader(memory, sale, saleHeader, totals, totals.creditedInvoices.back(), pending,
                                         pending == 0 ? DocumentStatus::Settled : DocumentStatus::Open);
    stored.applied = applied;
    return stored;
}

} // namespace noctar
