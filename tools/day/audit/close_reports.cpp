/*
 * Compares the closes stored in the database with the close reports printed as PDFs, and reports
 * sessions whose original is missing or printed more than once. The pool starts reading the PDFs
 * at once and the query runs during the call, while the comparison waits until the returned future
 * is asked for its result. Reports are then tallied by session number, originals apart from
 * copies, and each stored close is looked up in those tallies.
 */
#include "tools/day/audit/audit.hpp"
#include "tools/day/audit/pool.hpp"
#include "tools/day/audit/stops.hpp"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace audit {
namespace {

// Each session whose close the tills stored, with the workstation that stored it and when the session ended.
constexpr const char* storedCloses = R"(
    SELECT RTRIM(KVENTA.ksescod), RTRIM(LogiWkSt), ksesfin FROM KVENTA JOIN KSESION USING (ksescod)
    WHERE kvenobs = 'CIERRE DE CAJA' ORDER BY ksescod)";

/// What one printed close report says of itself.
struct Report {
    QString session;
    bool copy = false; ///< headed as one printed again, whose original may have come out before
    // Left empty by readReport, which sees only text, and filled in by the pool task.
    QFileInfo printed; ///< its file, whose name and time tell its job and when it came out
};

Report readReport(const QString& text) {
    static const QRegularExpression session(R"(^\s*Sesi\S+\s+(\d+)\s*$)", QRegularExpression::MultilineOption);
    // Without the multiline option, ^ matches only at the start of the text, so COPIA further down
    // does not make a copy.
    static const QRegularExpression copyHead(R"(^\s*COPIA\s*\n)");
    return {session.match(text).captured(1), copyHead.match(text).hasMatch()};
}

} // namespace

std::future<CloseReportAudit> examineCloseReports(const PlainSql& sql, const QString& pdfFolder,
                                                  const Witnessed& witnessed, Pool& pool) {
    std::vector<std::future<Report>> reading;
    for (const QFileInfo& file : QDir(pdfFolder).entryInfoList({"*Cierre-de-Caja*.pdf"}, QDir::Files, QDir::Name)) {
        // The file is captured by value because the task may run after the loop has moved on.
        reading.push_back(pool.run([file] {
            Report report = readReport(pdfText(file.absoluteFilePath()));
            report.printed = file;
            return report;
        }));
    }
    // Deferred work runs in the thread that calls get or wait. The witnessed argument is held by
    // reference and must outlive that call, whereas the query's rows are already captured.
    return std::async(std::launch::deferred, [&witnessed, pdfFolder, closes = sql(storedCloses),
                                              reading = std::move(reading)]() mutable {
        const PrintHistory history(pdfFolder, witnessed);
        QHash<QString, int> originals;
        QHash<QString, int> copies;
        QHash<QString, QFileInfo> firstCopied;
        for (const Report& report : allOf(reading)) {
            ++(report.copy ? copies : originals)[report.session];
            // Files come in name order, so times are compared: copies from 10:05 and then 09:50
            // leave 09:50. An empty path means no copy has been seen yet.
            if (QFileInfo& first = firstCopied[report.session];
                report.copy && (first.filePath().isEmpty() || report.printed.lastModified() < first.lastModified()))
                first = report.printed;
        }
        CloseReportAudit audit;
        QList<Finding>& findings = audit.findings;
        for (const QStringList& close : closes) {
            const QString& session = close[0];
            const QString name = "session " + session;
            const int times = originals.value(session);
            // With no original, zero copies means never printed, while two copies are either
            // counted as explained by history or reported. One original passes whatever its
            // copies, and three are reported.
            if (times == 0 && copies.value(session) == 0)
                findings.push_back(
                    {name,
                     QString("%1 closed it at %2, and its report was never printed").arg(close[1], close[2].left(19))});
            else if (times == 0 && history.witnessGone(momentOf(close[2]), firstCopied.value(session)))
                ++audit.copiedAfterHistoriesTaken;
            else if (times == 0)
                findings.push_back({name, QString("its close report was printed %1 times as a copy, and its "
                                                  "original never came out")
                                              .arg(copies.value(session))});
            else if (times > 1)
                findings.push_back({name, QString("its close report was printed %1 times as an original").arg(times)});
        }
        return audit;
    });
}

} // namespace audit
