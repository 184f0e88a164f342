#pragma once
#include "tools/day/audit/plain_sql.hpp"

#include <QDateTime>
#include <QSet>

#include <future>
#include <vector>

/// Judges a finished day from its rows alone. It shares no code with the programs, not even their names for the tables.
namespace audit {

struct Finding {
    QString document; ///< or the session, account or journal entry
    QString complaint;

    QString text() const { return document + ": " + complaint; }
};

/// A stretch of time at whose end the till of a cashier (his user code) was stopped short, by a kill, a cut of the
/// power or a fault of the database, or in which the disk of every till (0) was full. A voucher of a sale that it
/// confirmed within it may never have been written then; a till that starts again prints it as its cashier logs in.
struct Interruption {
    int user = 0;
    QDateTime from;
    QDateTime to;
    bool startedAgain = true; ///< the till was started again after it; always, for a full disk
};

/// What the day saw of its tills that their rows cannot tell.
struct Witnessed {
    std::vector<Interruption> interruptions;
    /// The tickets, "TICKAA 7", that were pending as their cashier set about settling what his till had pending: one
    /// that he settled then was confirmed as a pending ticket picked up is, without its acknowledgment.
    QSet<QString> pending;
    /// Each moment at which the day took the print server's history away, starting it again without it or deleting
    /// its printer and making it again: a paper in doubt across it can be proved printed or not by nothing, and its
    /// till rightly prints a copy of it, whose original may never have come out.
    std::vector<QDateTime> printerHistoriesTaken;
    /// The jobs that the print server keeps, its finished ones too, letting go of the oldest; 0 for every one, or no
    /// server. At the day's pace a server's default of 500 is a few seconds of its history.
    int printerKeptJobs = 0;
};

struct Verdict {
    QList<Finding> findings; ///< everything that is wrong
    /// Signed documents without a voucher, whose till an interruption stopped and never started again.
    int unprintedByInterruptions = 0;
    /// Sales on credit without an acknowledgment, whose till an interruption stopped and never started again.
    int acknowledgmentsUnprintedByInterruptions = 0;
    /// Sales on credit without an acknowledgment, as they were confirmed as pending tickets picked up.
    int acknowledgmentsNotDueAtPickUp = 0;
    /// Vouchers, acknowledgments and close reports printed only as copies, as nothing that the print server kept could
    /// prove by then that their originals never came out (PrintHistory).
    int copiedAfterHistoriesTaken = 0;
};

/// `certificateFile` is the company's, and the only one trusted; `pdfFolder` holds what the programs printed.
Verdict examine(const PlainSql& sql, const QString& certificateFile, const QString& pdfFolder,
                const Witnessed& witnessed = {});

/// A query that may read the views of every check: the rows of tickets, fiscal documents, their lines and payments,
/// and each fiscal document's money as its CFE must reckon it.
QString withViews(const char* query);

class Pool;

// The parts of examine(). Those that ask outside programs give them to the pool, and read the rows meanwhile; what they
// find is there once the pool has done their jobs.
QList<Finding> examineBooks(const PlainSql& sql);
/// Whether every number that a fiscal range gave is held by a document or recorded in the tills' trail as given up, and
/// whether the trail says why each sale voided before its header was stored was voided.
QList<Finding> examineNumbers(const PlainSql& sql);
std::future<QList<Finding>> examineSignedDocuments(const PlainSql& sql, const QString& certificateFile, Pool& pool);
/// Whether every sale on credit whose till prints its acknowledgment has it printed twice, as the till prints it, in
/// each currency in which the buyer owes, as originals twice at most and never only as copies; and what each
/// acknowledgment printed for the buyer to sign, against what his invoices' instalments hold. Those that have none, or
/// one, because an interruption stopped their till, which never started again, are only counted; so are those that
/// a pick-up of a pending ticket confirmed, which prints none.
struct AcknowledgmentAudit {
    QList<Finding> findings;
    int interrupted = 0;
    int pickedUp = 0;
    int copiedAfterHistoriesTaken = 0; ///< printed only as copies after a history taken away (Witnessed)
};
std::future<AcknowledgmentAudit> examinePrintouts(const PlainSql& sql, const QString& pdfFolder,
                                                  const Witnessed& witnessed, Pool& pool);
/// Whether every session whose close was stored has its report printed, once as an original at most, and never only
/// as copies but after a history of the print server taken away (Witnessed).
struct CloseReportAudit {
    QList<Finding> findings;
    int copiedAfterHistoriesTaken = 0;
};
std::future<CloseReportAudit> examineCloseReports(const PlainSql& sql, const QString& pdfFolder,
                                                  const Witnessed& witnessed, Pool& pool);
/// Whether every fiscal voucher in `pdfFolder` adds up (its SubTotal less Descuentos plus Recargos, and its financing
/// table, each make its Total), prints each line as its CFE's item where prices include VAT, and whether every signed
/// document has one. Those that have none because an interruption stopped their till, which never started again, are
/// only counted.
struct VoucherAudit {
    QList<Finding> findings;
    int interrupted = 0;
    int copiedAfterHistoriesTaken = 0; ///< printed only as copies after a history taken away (Witnessed)
};
std::future<VoucherAudit> examineVouchers(const PlainSql& sql, const QString& pdfFolder, const Witnessed& witnessed,
                                          Pool& pool);

/// What `pdftotext` reads of a PDF file, laid out. Throws std::runtime_error.
QString pdfText(const QString& pdf);

} // namespace audit
