#include "tools/day/audit/audit.hpp"

#include <QRegularExpression>
#include <QSet>

namespace audit {
namespace {

// Every number that a fiscal range has given, from its first to the last used, that no document holds. The numbers
// are counted out one by one and the documents joined to them, which finds the missing through the key.
constexpr const char* unheldNumbers = R"(
    SELECT drawn.type || ' ' || drawn.number FROM (
        WITH RECURSIVE counted(type, number, last) AS (
            SELECT RTRIM(VDTiTip) || RTRIM(CAESSerie), CAESInicio, CAESUltNum FROM VTIPSUC
            WHERE (VDTiTip LIKE 'FC%' OR VDTiTip LIKE 'NC%') AND CAESUltNum >= CAESInicio
            UNION ALL
            SELECT type, number + 1, last FROM counted WHERE number < last)
        SELECT type, number FROM counted) AS drawn
    LEFT JOIN KVENTA ON KVENTA.kventip = drawn.type AND KVENTA.kvennro = drawn.number
    WHERE KVENTA.kvennro IS NULL)";

// What a till writes of a number that it gave up: the document's type and number, then its ticket's, each type in 7
// characters and the number right-aligned after it.
constexpr const char* givenUpRecords = "SELECT kAudTexto FROM KAUDTO WHERE kAudTexto LIKE 'Nro. anulado %'";

const QRegularExpression givenUp(R"(^Nro\. anulado (.{7}) *(\d+) (.{7}) *(\d+))");

// A sale voided before its header was stored gets a header of its own that says so. Whoever voided it says why in the
// trail: a supervisor at the console or at the payment, or the till's login, which voids what a stop left unfinished.
constexpr const char* voidedSales =
    "SELECT RTRIM(kventip) || ' ' || kvennro FROM KVENTA WHERE kvenstatus = -2 AND RTRIM(kvenobs) = 'ANULADO'";
constexpr const char* voidRecords =
    "SELECT kAudTexto FROM KAUDTO WHERE kAudTexto LIKE 'Anula venta %' OR kAudTexto LIKE 'Ingreso anula inconclusa %'";

const QRegularExpression voided(R"(^(?:Anula venta|Ingreso anula inconclusa) (.{7}) *(\d+))");

/// "TICKAA 7" for each sale that a row of the trail names with one of `pattern`'s captures.
QSet<QString> namedIn(const PlainSql& sql, const char* records, const QRegularExpression& pattern) {
    QSet<QString> named;
    for (const QStringList& row : sql(records)) {
        const QRegularExpressionMatch record = pattern.match(row[0]);
        if (record.hasMatch())
            named << record.captured(1).trimmed() + ' ' + record.captured(2);
    }
    return named;
}

} // namespace

QList<Finding> examineNumbers(const PlainSql& sql) {
    const QSet<QString> recorded = namedIn(sql, givenUpRecords, givenUp);
    QList<Finding> findings;
    for (const QStringList& row : sql(unheldNumbers)) {
        if (!recorded.contains(row[0]))
            findings.push_back({row[0], "its number was drawn and is neither signed nor recorded as given up"});
    }
    const QSet<QString> explained = namedIn(sql, voidRecords, voided);
    for (const QStringList& row : sql(voidedSales)) {
        if (!explained.contains(row[0]))
            findings.push_back({row[0], "it was voided, and the tills' trail does not say why"});
    }
    return findings;
}

} // namespace audit
