#include "daemon/posting/read_ahead.hpp"

#include "daemon/ledger/accounts.hpp"
#include "daemon/ledger/sales_entry.hpp"
#include "daemon/posting/document.hpp"
#include "daemon/receivables/balance.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/documents.hpp"
#include "schema/payments.hpp"
#include "schema/receivables.hpp"
#include "schema/sale_conditions.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"

#include <map>

namespace noctar {

// Whether its back-office document exists already comes with a sale's header, and so, for a ticket, how many of its
// lines collect money, and for a document how many due dates name it: each spares a statement. The document's key is
// looked up, not joined: joined, the document brought its ninety columns, which are nearly never there, and the server
// laid them out and sent them at every read.

db::Computed<QString> storedDocument(db::Database& db) {
    return db::valueOf(db.from(DOCUME).where(DOCUME.DocuTip == KVENTA.kventip && DOCUME.DocuNro == KVENTA.kvennro),
                       DOCUME.DocuTip);
}

db::Computed<int> dueDateCount(db::Database& db) {
    return db::valueOf(db.from(VENCIM).where(VENCIM.DocuTip == KVENTA.kventip && VENCIM.DocuNro == KVENTA.kvennro),
                       db::count());
}

// Only the columns that the posting reads, as a server's driver hands over each cell at a cost of its own.
std::vector<db::Row> headersOf(db::Database& db, std::span<const DocumentKey> sales, bool tickets) {
    return db.from(KVENTA)
        .select(KVENTA.kventip, KVENTA.kvennro, KVENTA.Nro_deudor, KVENTA.ksescod, KVENTA.kvenmoneda, KVENTA.kvenafctip,
                KVENTA.kvenafcnro, KVENTA.LogiWkSt, KVENTA.SCliNro, KVENTA.kvenstatus, KVENTA.kvenobs,
                KVENTA.kvenpagomn, KVENTA.kvenTimeSt, KVENTA.kvensucu, KVENTA.kvenCedula, KVENTA.kvenDir,
                KVENTA.kvenProvee, KVENTA.kvenStatDG, KVENTA.kvenFirmaT, KVENTA.kvenFirmaF, KVENTA.kvenIdResp,
                KVENTA.kvenSobre, KVENTA.kvenCotiza, KVENTA.KvenDigest)
        .where(keyIsOneOf(KVENTA, sales))
        .with(KVENTA.kvenXML, KVENTA.kvenAdenda, storedDocument(db),
              tickets ? collectionLineCount(db) : dueDateCount(db))
        .forUpdate()
        .all();
}

namespace {

/// The headers, locked, and the due dates of documents stored before the batch that the coming tickets settle, into
/// the batch's memory.
void readSettledDocuments(BatchMemory& memory, std::span<const DocumentKey> documents) {
    if (documents.empty())
        return;
    db::Database& db = memory.context.db;
    std::vector<db::Row> headers = db.from(DOCUME).where(keyIsOneOf(DOCUME, documents)).forUpdate().all();
    if (headers.empty())
        return;
    std::vector<DocumentKey> stored;
    for (const db::Row& header : headers)
        stored.push_back({header[DOCUME.DocuTip], header[DOCUME.DocuNro]});
    memory.keepStoredDocuments(std::move(headers),
                               db.from(VENCIM).where(keyIsOneOf(VENCIM, stored)).orderByKey().all());
}

/// The reference rows that the sales' headers name, each table's in one statement, as they come from many tills.
void readWhatTheHeadersName(BatchMemory& memory, const std::map<std::pair<QString, int>, SaleRows>& sales) {
    std::vector<std::vector<Value>> sessions;
    std::vector<std::vector<Value>> workstations;
    std::vector<std::pair<int, int>> customers;
    for (const auto& [key, rows] : sales) {
        if (!rows.header)
            continue;
        const db::Row& header = *rows.header;
        sessions.push_back({db::toValue(header[KVENTA.ksescod])});
        workstations.push_back({db::toValue(header[KVENTA.LogiWkSt])});
        customers.emplace_back(header[KVENTA.Nro_deudor], header[KVENTA.kvenmoneda]);
    }
    memory.readByKeys(KSESION, std::move(sessions));
    // With this workstation's own, whose user and branch the batch's entries and numbers go by.
    workstations.push_back({db::toValue(memory.context.workstation)});
    memory.readByKeys(LOGIN, std::move(workstations));
    readCustomersOwnAccounts(memory, customers);
}

} // namespace

void readAhead(BatchMemory& memory, std::span<const DocumentKey> sales) {
    Context& context = memory.context;
    std::vector<DocumentKey> tickets;
    std::vector<DocumentKey> others;
    std::vector<DocumentKey> documents;
    for (const DocumentKey& sale : sales) {
        (sale.settlesAsTicket() ? tickets : others).push_back(sale);
        if (sale.isPostedAsDocument())
            documents.push_back(sale);
    }
    std::map<std::pair<QString, int>, SaleRows> read;
    const auto rowsOf = [&](const db::Row& row, const db::Text& type, const db::Integer& number) -> SaleRows& {
        return read[{text::withoutTrailingBlanks(row[type]), row[number]}];
    };
    for (const bool ofTickets : {true, false}) {
        const std::vector<DocumentKey>& kind = ofTickets ? tickets : others;
        if (!kind.empty()) {
            for (db::Row& header : headersOf(context.db, kind, ofTickets))
                rowsOf(header, KVENTA.kventip, KVENTA.kvennro).header = std::move(header);
        }
    }
    readWhatTheHeadersName(memory, read);
    std::vector<qint64> products;
    if (!documents.empty()) {
        for (db::Row& line : postableLines(context, documents)) {
            products.push_back(line[KVENTA1.Cod_prod]);
            rowsOf(line, KVENTA1.kventip, KVENTA1.kvennro).lines.push_back(std::move(line));
        }
        memory.readProducts(products);
        std::vector<ComingDocument> coming;
        for (const DocumentKey& document : documents) {
            const SaleRows& rows = read[{text::withoutTrailingBlanks(document.type), document.number}];
            if (!rows.header)
                continue;
            ComingDocument& next = coming.emplace_back(
                ComingDocument{.type = document.type, .date = describeSale(memory, *rows.header).date, .products = {}});
            for (const db::Row& line : rows.lines)
                next.products.push_back(line[KVENTA1.Cod_prod]);
        }
        searchCostsOfSalesAhead(memory, coming);
    }
    if (!tickets.empty()) {
        for (db::Row& payment : paymentRowsOf(context, tickets))
            rowsOf(payment, KPAGO.kventip, KPAGO.kvennro).payments.push_back(std::move(payment));
        std::vector<DocumentKey> settled;
        for (const db::Row& document : context.db.from(KVENTA)
                                           .where(schema::ownedByOneOf(tickets))
                                           .where(schema::ofKind(KVENTA.kventip, splitFromTicket))
                                           .select(KVENTA.kventip, KVENTA.kvennro, KVENTA.kvenafctip, KVENTA.kvenafcnro)
                                           .orderByKey()
                                           .all()) {
            const DocumentKey& key =
                rowsOf(document, KVENTA.kvenafctip, KVENTA.kvenafcnro)
                    .documents.emplace_back(DocumentKey{document[KVENTA.kventip], document[KVENTA.kvennro]});
            // One among these sales is stored by the batch, which then keeps its header at hand.
            const bool readNow = read.contains({text::withoutTrailingBlanks(key.type), key.number});
            if (!readNow && !memory.headerAtHand(key))
                settled.push_back(key);
        }
        readSettledDocuments(memory, settled);
    }
    for (const DocumentKey& sale : sales)
        memory.keepAhead(sale, std::move(read[{text::withoutTrailingBlanks(sale.type), sale.number}]));
}

std::optional<std::vector<FiscalDocument>> documentsAtHandOf(BatchMemory& batch, const DocumentKey& ticket) {
    const SaleRows* ahead = batch.ahead(ticket);
    if (!ahead)
        return std::nullopt;
    std::vector<FiscalDocument> documents;
    for (const DocumentKey& key : ahead->documents) {
        // At hand, its header is stored, and so its document is posted.
        const db::Row* header = batch.headerAtHand(key);
        if (!header)
            return std::nullopt;
        documents.push_back({key, (*header)[DOCUME.DocuMoneda], (*header)[DOCUME.DocuPend], false});
    }
    return documents;
}

std::vector<FiscalDocument> documentsOf(Context& context, BatchMemory* batch, const DocumentKey& ticket) {
    if (batch) {
        if (std::optional<std::vector<FiscalDocument>> atHand = documentsAtHandOf(*batch, ticket))
            return std::move(*atHand);
    }
    return fiscalDocumentsAgainst(context, ticket);
}

SaleRows rowsOf(BatchMemory& memory, const DocumentKey& sale) {
    if (std::optional<SaleRows> ahead = memory.takeAhead(sale))
        return std::move(*ahead);
    readAhead(memory, {&sale, 1});
    return memory.takeAhead(sale).value_or(SaleRows{});
}

} // namespace noctar
