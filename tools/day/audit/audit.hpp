#pragma once
#include "tools/day/audit/plain_sql.hpp"

/// Judges a finished day from its rows alone. It shares no code with the programs, not even their names for the tables.
namespace audit {

struct Finding {
    QString document; ///< or the session, account or journal entry
    QString complaint;

    QString text() const { return document + ": " + complaint; }
};

/// Everything that is wrong. `certificateFile` is the company's, and the only one trusted; `pdfFolder` holds what the
/// programs printed.
QList<Finding> examine(const PlainSql& sql, const QString& certificateFile, const QString& pdfFolder);

/// A query that may read the views of every check: the rows of tickets, fiscal documents, their lines and payments,
/// and each fiscal document's money as its CFE must reckon it.
QString withViews(const char* query);

// The parts of examine().
QList<Finding> examineBooks(const PlainSql& sql);
QList<Finding> examineSignedDocuments(const PlainSql& sql, const QString& certificateFile);
/// What each credit acknowledgment printed for the buyer to sign, against what his invoices' instalments hold.
QList<Finding> examinePrintouts(const PlainSql& sql, const QString& pdfFolder);
/// Whether every fiscal voucher in `pdfFolder` adds up: its SubTotal less Descuentos plus Recargos, and its financing
/// table, each make its Total.
QList<Finding> examineVouchers(const QString& pdfFolder);

} // namespace audit
