#pragma once
#include "ground/export/listing.hpp"

namespace listing {

/// A dBASE III table. Its names have 10 characters, and it holds a date-time as the text yyyymmddhhmmss.
QByteArray tableFile(const Listing& listing, QDate today);

struct TableFileRows {
    QString condition; ///< an expression over the file's columns; blank for every row
    QDate today;       ///< for the condition
    bool structureOnly = false;
};

/// The columns of a table file, and those of its rows that are wanted and not deleted.
/// Empty when the file cannot be read or the condition cannot be evaluated.
std::optional<Listing> readTableFile(const QString& path, const TableFileRows& wanted = {});

} // namespace listing
