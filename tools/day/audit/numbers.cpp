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

} // namespace

QList<Finding> examineNumbers(const PlainSql& sql) {
    QSet<QString> recorded;
    for (const QStringList& row : sql(givenUpRecords)) {
        const QRegularExpressionMatch record = givenUp.match(row[0]);
        if (record.hasMatch())
            recorded << record.captured(1).trimmed() + ' ' + record.captured(2);
    }
    QList<Finding> findings;
    for (const QStringList& row : sql(unheldNumbers)) {
        if (!recorded.contains(row[0]))
            findings.push_back({row[0], "its number was drawn and is neither signed nor recorded as given up"});
    }
    return findings;
}

} // namespace audit
