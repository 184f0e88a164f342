/*
 * Gathers the rows that postings produce in memory and writes them in few statements, at the
 * latest in store(). New documents and movements are appended to vectors, and issuedWritten_ and
 * movementsWritten_ split each vector into a written front and a tail still to be written; changed
 * headers wait in a map until they are written. A statement that may meet held rows has them
 * written early through writeBeforeTouching(). keep() must run before a sale holds its first row:
 * it notes the sizes and marks, the methods that hand out rows copy what they are about to expose,
 * and takeBack() puts both back.
 */
#include "daemon/books/write_behind.hpp"

#include "daemon/books/held_key.hpp"
#include "daemon/books/kept_entries.hpp"
#include "daemon/books/refusal.hpp"

#include "ground/core/invariant.hpp"
#include "schema/documents.hpp"
#include "schema/receivables.hpp"
#include "schema/sales.hpp"
#include "schema/stock.hpp"

#include <algorithm>
#include <array>

namespace noctar {

void WriteBehind::markPosted(db::Row header) {
    // The posting read the header locked, and found it confirmed.
    invariant(header[KVENTA.kvenstatus] == SaleStatus::Confirmed, "the daemon posts only a confirmed sale");
    // The row carries this change until store() updates it together with the other headers; the
    // early writes of documents and movements leave it waiting.
    header.set(KVENTA.kvenstatus, SaleStatus::Posted);
    postedSales_.push_back(std::move(header));
}

// Compares normalised keys on both sides, and answers from memory alone, so a sale posted before
// this batch gives false.
bool WriteBehind::isPosted(const DocumentKey& sale) const {
    const auto key = heldKey(sale);
    return std::ranges::any_of(postedSales_, [&key](const db::Row& header) {
        return heldKey({header[KVENTA.kventip], header[KVENTA.kvennro]}) == key;
    });
}

void WriteBehind::holdIssuedHeader(db::Row header) {
    issuedHeaders_.insert_or_assign(heldKey({header[DOCUME.DocuTip], header[DOCUME.DocuNro]}), std::move(header));
}

// The headers decide what is kept: due rows whose document has no header in the list are dropped.
void WriteBehind::holdStoredDocuments(std::vector<db::Row> headers, std::vector<db::Row> dueRows) {
    std::map<std::pair<QString, int>, std::vector<db::Row>> dueRowsByDocument;
    for (db::Row& row : dueRows)
        dueRowsByDocument[heldKey({row[VENCIM.DocuTip], row[VENCIM.DocuNro]})].push_back(std::move(row));
    for (db::Row& header : headers) {
        const DocumentKey document{header[DOCUME.DocuTip], header[DOCUME.DocuNro]};
        // An unwritten document keeps its header and due rows in its own entry of issued_, and a
        // second copy in the maps would drift from it.
        if (unwritten(document))
            continue;
        auto key = heldKey(document);
        // A document without due rows gets an empty list here, which dueRowsOf() takes as already
        // read, so it runs no query. When the key is already held, try_emplace leaves both the
        // held list and the argument alone.
        dueRows_.try_emplace(key, std::move(dueRowsByDocument[key]));
        // A changed header has precedence in issuedHeader() and carries changes that the row just
        // read may lack, so that row is not kept beside it.
        if (!changedHeaders_.contains(key))
            issuedHeaders_.try_emplace(std::move(key), std::move(header));
    }
}

// Looks where the newest state is first: the rows still to be inserted, then the changed headers,
// then those merely held.
db::Row* WriteBehind::issuedHeader(const DocumentKey& document) {
    if (IssuedRows* rows = unwritten(document))
        return &rows->header;
    const auto key = heldKey(document);
    if (const auto changed = changedHeaders_.find(key); changed != changedHeaders_.end()) {
        // The caller may change the row through the pointer, so its present state is saved first.
        // The headers in issuedHeaders_ need no such copy, as takeBack() clears that map whole.
        keepChangedHeader(key);
        return &changed->second;
    }
    const auto held = issuedHeaders_.find(key);
    return held == issuedHeaders_.end() ? nullptr : &held->second;
}

void WriteBehind::headerChanged(db::Row& header, bool deferred) {
    if (!deferred) {
        context_.db.update(header);
        return;
    }
    const DocumentKey document{header[DOCUME.DocuTip], header[DOCUME.DocuNro]};
    // A document whose rows are not written yet goes in as changed.
    if (IssuedRows* rows = unwritten(document)) {
        // A header obtained from issuedHeader() is this same object and has the changes already;
        // one that the caller holds apart has to pass them on.
        if (&rows->header != &header)
            rows->header.set(header.changes());
        header.markStored();
        return;
    }
    const auto key = heldKey(document);
    keepChangedHeader(key);
    // The first change copies the row in with its pending changes. This must come after
    // keepChangedHeader(), which would otherwise save the new entry as if it had been there before
    // the sale.
    auto [held, isNew] = changedHeaders_.try_emplace(key, header);
    // The caller changed the held row itself. It must keep its changes pending, as they are what
    // the later update writes, so it is not marked stored.
    if (&held->second == &header)
        return;
    if (!isNew)
        held->second.set(header.changes());
    // The held copy now carries the changes, so the caller's row must not present them as still to
    // be written.
    header.markStored();
}

// Only the first touch within a sale counts: a second call would save a state that the sale itself
// made. An empty optional records that no entry existed, which is different from a key that was
// not touched at all.
void WriteBehind::keepChangedHeader(const std::pair<QString, int>& key) {
    if (kept_.changedHeaders.contains(key))
        return;
    const auto changed = changedHeaders_.find(key);
    kept_.changedHeaders.emplace(key, changed == changedHeaders_.end() ? std::nullopt
                                                                       : std::optional<db::Row>(changed->second));
}

void WriteBehind::writeChangedHeaders() {
    if (changedHeaders_.empty())
        return;
    std::vector<db::Row*> rows;
    for (auto& [key, header] : changedHeaders_) {
        // Saved before the update and the clearing below, because a rollback to the savepoint
        // undoes the update and the changes must then be pending again.
        keepChangedHeader(key);
        rows.push_back(&header);
    }
    context_.db.updateTogether(rows);
    changedHeaders_.clear();
}

void WriteBehind::forgetIssuedHeader(const DocumentKey& document) {
    writeIssuedRows();
    issuedHeaders_.erase(heldKey(document));
}

// Searches only the unwritten tail. The pointer leads into issued_, so it does not outlive a
// holdIssuedRows(), which may move the vector's elements.
WriteBehind::IssuedRows* WriteBehind::unwritten(const DocumentKey& document) {
    if (issuedWritten_ == issued_.size())
        return nullptr;
    const auto key = heldKey(document);
    for (std::size_t place = issuedWritten_; place < issued_.size(); ++place) {
        IssuedRows& rows = issued_[place];
        if (rows.key != key)
            continue;
        // Entries before kept_.issued belong to earlier sales and survive a take back, so they are
        // copied before the caller can change them. With kept_.issued at 3, place 1 is copied,
        // while place 3 is the present sale's own and is simply erased. The header and due rows
        // suffice, as nothing else of an entry is handed out for changing.
        if (place < kept_.issued)
            kept_.touched.try_emplace(place, rows.header, rows.dueRows);
        return &rows;
    }
    return nullptr;
}

void WriteBehind::holdIssuedRows(db::Row header, std::vector<db::Row> movements, std::vector<db::Row> lines,
                                 std::vector<db::Row> instruments) {
    // The key is taken before the header is moved from below.
    auto key = heldKey({header[DOCUME.DocuTip], header[DOCUME.DocuNro]});
    // From here the document's due rows live in its entry, which starts empty and is filled
    // through heldDueRows(); documentsWritten() puts them back in this map.
    dueRows_.erase(key);
    issued_.push_back({.key = std::move(key),
                       .header = std::move(header),
                       .movements = std::move(movements),
                       .lines = std::move(lines),
                       .dueRows = {},
                       .instruments = std::move(instruments)});
}

// Does the search of unwritten() without saving a copy, so that a mere question leaves the kept
// state alone.
bool WriteBehind::holdsUnwritten(const DocumentKey& document) const {
    const auto key = heldKey(document);
    return std::any_of(issued_.begin() + static_cast<std::ptrdiff_t>(issuedWritten_), issued_.end(),
                       [&key](const IssuedRows& rows) { return rows.key == key; });
}

// Two steps: find a posted sale that names the ticket, then ask whether the document under that
// sale's own key is still unwritten. A sale whose document has been written no longer counts.
bool WriteBehind::holdsDocumentOf(const DocumentKey& ticket) const {
    const auto key = heldKey(ticket);
    return std::ranges::any_of(postedSales_, [&](const db::Row& sale) {
        return heldKey({sale[KVENTA.kvenafctip], sale[KVENTA.kvenafcnro]}) == key &&
               holdsUnwritten({sale[KVENTA.kventip], sale[KVENTA.kvennro]});
    });
}

bool WriteBehind::holdsInstrumentLike(const db::Row& instrument) const {
    const std::vector<Value> key = instrument.key();
    return std::ranges::any_of(issued_, [&key](const IssuedRows& rows) {
        return std::ranges::any_of(rows.instruments, [&key](const db::Row& held) { return held.key() == key; });
    });
}

int WriteBehind::unwrittenMovementsOf(qint64 product, QDate from, QDate to) const {
    // Both ends are included: with a range from the 1st to the 3rd, movements of the 1st and of
    // the 3rd count.
    const auto counted = [&](const db::Row& movement) {
        const QDate date = movement[STKMOV.StkMFech];
        return movement[STKMOV.Cod_prod] == product && (from.isNull() || date >= from) && date <= to;
    };
    std::ptrdiff_t count = 0;
    for (const IssuedRows& rows : std::span(issued_).subspan(issuedWritten_))
        count += std::ranges::count_if(rows.movements, counted);
    return static_cast<int>(count);
}

// The headers of posted sales are left out, as they are in rowMetBy(): they wait for store() even
// when a statement may meet them.
bool WriteBehind::holdsAny() const {
    return issuedWritten_ < issued_.size() || !changedHeaders_.empty() || movementsWritten_ < movements_.size();
}

const db::Row* WriteBehind::rowMetBy(const db::Touch& touch) const {
    const db::Row* document = documentRowMetBy(touch);
    return document ? document : movementMetBy(touch);
}

// One statement may meet both kinds, so both are checked. Meeting a single document row writes all
// the new documents and the changed headers, not just that row.
void WriteBehind::writeBeforeTouching(const db::Touch& touch) {
    if (documentRowMetBy(touch))
        writeIssuedRows();
    if (movementMetBy(touch))
        writeMovements();
}

void WriteBehind::writeHeldRowsMetBy(const db::Query& query) {
    // Once one touch has had a kind written, the later touches no longer find it held, so nothing
    // is written twice.
    if (holdsAny())
        db::forEachTouch(query.selection(), {}, [this](const db::Touch& touch) { writeBeforeTouching(touch); });
}

const db::Row* WriteBehind::movementMetBy(const db::Touch& touch) const {
    const std::span<const db::Row> movements = std::span(movements_).subspan(movementsWritten_);
    const auto met =
        std::ranges::find_if(movements, [&touch](const db::Row& row) { return touch.mayTouch(row, db::Held::New); });
    return met == movements.end() ? nullptr : &*met;
}

const db::Row* WriteBehind::documentRowMetBy(const db::Touch& touch) const {
    // Each of a document's lists holds rows of one table, which the first tells.
    const auto metOf = [&touch](std::span<const db::Row> rows) -> const db::Row* {
        if (rows.empty() || !touch.mayTouchRowsOf(rows.front().table()))
            return nullptr;
        const auto met =
            std::ranges::find_if(rows, [&touch](const db::Row& row) { return touch.mayTouch(row, db::Held::New); });
        return met == rows.end() ? nullptr : &*met;
    };
    for (const IssuedRows& rows : std::span(issued_).subspan(issuedWritten_)) {
        if (touch.mayTouch(rows.header, db::Held::New))
            return &rows.header;
        for (const std::vector<db::Row>* part : {&rows.movements, &rows.lines, &rows.dueRows, &rows.instruments}) {
            if (const db::Row* met = metOf(*part))
                return met;
        }
    }
    // These rows are updates of stored headers, not inserts, and the touch is told so by
    // Held::Changed.
    const auto changed = std::ranges::find_if(
        changedHeaders_, [&touch](const auto& changed) { return touch.mayTouch(changed.second, db::Held::Changed); });
    return changed == changedHeaders_.end() ? nullptr : &changed->second;
}

void WriteBehind::writeIssuedRows() {
    // Without this guard the writes below would themselves count as statements that meet held
    // rows. It has to last until both are done.
    const db::IgnoringUnwritten theirOwnWrites(context_.db);
    writeNewDocuments();
    writeChangedHeaders();
}

void WriteBehind::writeNewDocuments() {
    if (issuedWritten_ == issued_.size())
        return;
    UnwrittenRows rows = unwrittenRows();
    // The order of the tables is shared with documentsWritten(), which reads the counts by
    // position, and with the first five lists in store(); change it in all three together.
    const std::vector<std::span<db::Row>> parts{rows.movements, rows.lines, rows.dueRows, rows.headers,
                                                rows.instruments};
    documentsWritten(rows, context_.db.insertTogether(parts));
}

WriteBehind::UnwrittenRows WriteBehind::unwrittenRows() const {
    // Copies: should the sale being posted be taken back, the rows are to be written again.
    UnwrittenRows copies;
    for (const IssuedRows& rows : std::span(issued_).subspan(issuedWritten_)) {
        copies.movements.insert(copies.movements.end(), rows.movements.begin(), rows.movements.end());
        copies.lines.insert(copies.lines.end(), rows.lines.begin(), rows.lines.end());
        copies.dueRows.insert(copies.dueRows.end(), rows.dueRows.begin(), rows.dueRows.end());
        // One header for each document, in the order of issued_: documentsWritten() pairs
        // headers[0] with the entry at issuedWritten_, and so on.
        copies.headers.push_back(rows.header);
        copies.instruments.insert(copies.instruments.end(), rows.instruments.begin(), rows.instruments.end());
    }
    return copies;
}

void WriteBehind::documentsWritten(const UnwrittenRows& rows, std::span<const int> written) {
    const std::array<const std::vector<db::Row>*, 5> parts{&rows.movements, &rows.lines, &rows.dueRows, &rows.headers,
                                                           &rows.instruments};
    // All counts are checked before any state changes. If 3 lines were sent and 2 were written,
    // the refusal names their table and the documents remain marked unwritten.
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (std::cmp_not_equal(written[part], parts[part]->size()))
            throw Refusal(QString("Clave duplicada en %1").arg(parts[part]->front().table().tableName()));
    }
    // From here they are held as any header and due dates that the batch has written.
    const std::span<IssuedRows> unwritten = std::span(issued_).subspan(issuedWritten_);
    for (std::size_t place = 0; place < unwritten.size(); ++place) {
        // The header comes from the written copies, while the due rows are copied from the entry
        // and marked stored. The entry itself stays as it was, ready to be inserted again after a
        // take back.
        issuedHeaders_.insert_or_assign(unwritten[place].key, rows.headers[place]);
        dueRows_.insert_or_assign(unwritten[place].key, unwritten[place].dueRows);
        for (db::Row& row : dueRows_[unwritten[place].key])
            row.markStored();
    }
    issuedWritten_ = issued_.size();
}

void WriteBehind::recordMovement(db::Row movement) {
    movements_.push_back(std::move(movement));
}

void WriteBehind::writeMovements() {
    const db::IgnoringUnwritten theirOwnWrites(context_.db);
    context_.db.insert(std::span(movements_).subspan(movementsWritten_));
    // Moved on only after the insert has returned; if it throws, the same movements are still
    // held.
    movementsWritten_ = movements_.size();
}

void WriteBehind::store(std::vector<db::Row*> rows, std::span<const db::Database::Update> counters) {
    const db::IgnoringUnwritten theirOwnWrites(context_.db);
    UnwrittenRows documents = unwrittenRows();
    // These are the held movements themselves, not copies as with the documents, so nothing may be
    // added to movements_ before the write is done.
    const std::span<db::Row> movements = std::span(movements_).subspan(movementsWritten_);
    for (db::Row& header : postedSales_)
        rows.push_back(&header);
    for (auto& [key, header] : changedHeaders_)
        rows.push_back(&header);
    // All of them in one statement on a server, or in two when their values are too many for one: each is a round trip.
    const std::vector<std::span<db::Row>> inserts{documents.movements, documents.lines,       documents.dueRows,
                                                  documents.headers,   documents.instruments, movements};
    const std::vector<int> written = context_.db.writeTogether(inserts, rows, counters);
    // Without new documents the first five lists are empty and there is nothing to mark. Otherwise
    // documentsWritten() reads only the first five counts, and the sixth belongs to the movements.
    if (!documents.headers.empty())
        documentsWritten(documents, written);
    // A movement that was not written breaks an invariant here, whereas a document row's taken key
    // gives a Refusal.
    invariant(std::cmp_equal(written[inserts.size() - 1], movements.size()),
              "every instrument's movement that the batch held is written");
    movementsWritten_ = movements_.size();
    changedHeaders_.clear();
}

const std::vector<db::Row>& WriteBehind::dueRowsOf(const DocumentKey& document) {
    if (const IssuedRows* rows = unwritten(document))
        return rows->dueRows;
    // The empty entry is made first and then filled, so a document without due rows is remembered
    // too and is not queried again.
    auto [held, isNew] = dueRows_.try_emplace(heldKey(document));
    if (isNew)
        held->second = context_.db.from(VENCIM).key(document.type, document.number).orderByKey().all();
    return held->second;
}

// Never reads the database. With none held there is no list to keep up to date, since dueRowsOf()
// will read the rows when they are asked for.
std::vector<db::Row>* WriteBehind::heldDueRows(const DocumentKey& document) {
    if (IssuedRows* rows = unwritten(document))
        return &rows->dueRows;
    const auto held = dueRows_.find(heldKey(document));
    return held == dueRows_.end() ? nullptr : &held->second;
}

void WriteBehind::holdDueRows(const DocumentKey& document) {
    dueRows_[heldKey(document)].clear();
}

void WriteBehind::holdRowsNaming(const DocumentKey& document) {
    rowsNaming_[heldKey(document)].clear();
}

std::vector<db::Row>* WriteBehind::heldRowsNaming(const DocumentKey& document) {
    const auto held = rowsNaming_.find(heldKey(document));
    return held == rowsNaming_.end() ? nullptr : &held->second;
}

void WriteBehind::forgetDueRows() {
    // The due rows of unwritten documents are untouched by this, as they are in issued_.
    dueRows_.clear();
    rowsNaming_.clear();
}

// Sizes are enough for vectors that grow at the end; changes to earlier elements are covered by
// the two maps, which start empty for the new sale.
void WriteBehind::keep() {
    kept_ = {.postedSales = postedSales_.size(),
             .movements = movements_.size(),
             .movementsWritten = movementsWritten_,
             .issued = issued_.size(),
             .issuedWritten = issuedWritten_,
             .touched = {},
             .changedHeaders = {}};
}

// The due dates are read again, and the headers that the batch issued as it held them are no longer held. The sale's
// instruments' movements had not been written, unless a refund had them written, and so with the new documents' rows
// and the issued headers' changes that the batch holds: its own go, and those of the sales before it are held again as
// they were, to be written at the end.
void WriteBehind::takeBack() {
    invariant(kept_.postedSales <= postedSales_.size() && kept_.movementsWritten <= kept_.movements &&
                  kept_.movements <= movements_.size() && kept_.issuedWritten <= kept_.issued &&
                  kept_.issued <= issued_.size(),
              "a sale takes back only what was held since it began");
    invariant(std::ranges::all_of(kept_.touched, [&](const auto& touched) { return touched.first < kept_.issued; }),
              "the documents that a sale changed were held before it began");
    // No earlier state of these maps was saved, so they are emptied whole.
    issuedHeaders_.clear();
    forgetDueRows();
    postedSales_.erase(postedSales_.begin() + static_cast<std::ptrdiff_t>(kept_.postedSales), postedSales_.end());
    // Those of the sales before it that were written within its savepoint went back with it, and are to be written
    // again.
    movements_.erase(movements_.begin() + static_cast<std::ptrdiff_t>(kept_.movements), movements_.end());
    movementsWritten_ = kept_.movementsWritten;
    issued_.erase(issued_.begin() + static_cast<std::ptrdiff_t>(kept_.issued), issued_.end());
    // Runs after the erasing, and the places are still valid because each is below kept_.issued.
    for (auto& [place, before] : kept_.touched) {
        issued_[place].header = std::move(before.first);
        issued_[place].dueRows = std::move(before.second);
    }
    // If 4 documents were held with 2 written when the sale began, and it added 1 and had all 5
    // written, 4 remain and the mark returns to 2, so places 2 and 3 are inserted again.
    issuedWritten_ = kept_.issuedWritten;
    // Those that it had written went back with its savepoint too.
    restoreKept(changedHeaders_, kept_.changedHeaders);
    // The marks are now zero, so keep() must run before the next sale: taking that one back
    // without it would empty the vectors, earlier sales included.
    kept_ = {};
}

} // namespace noctar
