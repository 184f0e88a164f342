/*
 * Keeps copies of header and due-date rows in three maps under mapKey(), so that a type with
 * trailing blanks and one without reach the same entry. A null pointer means that nothing is known
 * of the document, an empty vector that it is known to have no rows. Only dueRowsOf() goes to the
 * database; the rest work on the maps alone.
 */
#include "daemon/batch/documents_at_hand.hpp"

#include "daemon/batch/map_key.hpp"

#include "ground/db/database.hpp"
#include "schema/documents.hpp"
#include "schema/receivables.hpp"

namespace noctar {

void DocumentsAtHand::keepHeader(db::Row header) {
    headers_.insert_or_assign(mapKey({header[DOCUME.DocuTip], header[DOCUME.DocuNro]}), std::move(header));
}

db::Row* DocumentsAtHand::header(const DocumentKey& document) {
    const auto kept = headers_.find(mapKey(document));
    return kept == headers_.end() ? nullptr : &kept->second;
}

void DocumentsAtHand::keepStoredDocuments(std::vector<db::Row> headers, std::vector<db::Row> dueRows) {
    std::map<Key, std::vector<db::Row>> dueRowsByDocument;
    for (db::Row& row : dueRows)
        dueRowsByDocument[mapKey({row[VENCIM.DocuTip], row[VENCIM.DocuNro]})].push_back(std::move(row));
    for (db::Row& header : headers) {
        Key key = mapKey({header[DOCUME.DocuTip], header[DOCUME.DocuNro]});
        // A header without due rows gets an empty vector from operator[], so dueRowsOf() later
        // answers without a query. The key is moved from only in the next statement, as this one
        // still needs it.
        dueRows_.try_emplace(key, std::move(dueRowsByDocument[key]));
        headers_.try_emplace(std::move(key), std::move(header));
    }
}

void DocumentsAtHand::forgetHeader(const DocumentKey& document) {
    headers_.erase(mapKey(document));
}

const std::vector<db::Row>& DocumentsAtHand::dueRowsOf(const DocumentKey& document) {
    auto [kept, isNew] = dueRows_.try_emplace(mapKey(document));
    if (isNew)
        kept->second = context_.db.from(VENCIM).key(document.type, document.number).orderByKey().all();
    return kept->second;
}

std::vector<db::Row>* DocumentsAtHand::dueRows(const DocumentKey& document) {
    const auto kept = dueRows_.find(mapKey(document));
    return kept == dueRows_.end() ? nullptr : &kept->second;
}

void DocumentsAtHand::startDueRows(const DocumentKey& document) {
    dueRows_[mapKey(document)].clear();
}

void DocumentsAtHand::startRowsNaming(const DocumentKey& document) {
    rowsNaming_[mapKey(document)].clear();
}

std::vector<db::Row>* DocumentsAtHand::rowsNaming(const DocumentKey& document) {
    const auto kept = rowsNaming_.find(mapKey(document));
    return kept == rowsNaming_.end() ? nullptr : &kept->second;
}

// Pointers and references from dueRows(), rowsNaming() and dueRowsOf() dangle after this. Adding
// other documents leaves them valid, as map nodes do not move.
void DocumentsAtHand::forgetDueRows() {
    dueRows_.clear();
    rowsNaming_.clear();
}

void DocumentsAtHand::forgetAll() {
    headers_.clear();
    forgetDueRows();
}

} // namespace noctar
