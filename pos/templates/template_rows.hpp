#pragma once
#include "ground/core/value.hpp"
#include "pos/till/till.hpp"
#include "schema/sales.hpp"

#include <QHash>

#include <optional>
#include <vector>

/// The rows that a template prints, read as its field expressions name them.
namespace pos::templates {

/// One row of a row set, by lower-case column name.
using Record = QHash<QString, Value>;

Record recordOf(const db::Row& row);
Decimal numberIn(const Record& record, const QString& column);
QString textIn(const Record& record, const QString& column);
LineKind kindOf(const Record& line);

/// A sale document: its header (with the start of its cash session as `ksesini`), its lines in order (with the
/// instalments and description of each one's due-date profile), its type and its subcustomer.
struct Document {
    Record header;
    std::vector<Record> lines;
    Record type;
    Record subcustomer;
};

/// What one promotion awarded to a document, with the document's header and subcustomer alone.
struct Awards {
    Document document;
    Record promotion;
    std::vector<Record> prizes; ///< each award with its prize's row
};

// Each read that fails asks the cashier whether to try again. Empty when the cashier gives up: nothing prints from a
// document whose rows could not all be read.
std::optional<Document> loadDocument(Till& till, const QString& type, int number);
std::optional<Awards> loadAwards(Till& till, const QString& type, int number, int promotion);

} // namespace pos::templates
