#include "tools/day/audit/audit.hpp"
#include "tools/day/audit/pool.hpp"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace audit {
namespace {

// A view more, and what each ticket's invoices hold in instalments, by currency, and whether any of their goods is not
// financed: the acknowledgment signs for the financed goods alone, so only a wholly financed currency is held to its
// instalments.
constexpr const char* instalments = R"(,
    own_instalments AS (
        SELECT RTRIM(DocuTip) || ' ' || DocuNro AS name, SUM(DocuMonto * 1.0) AS amount FROM VENCIM
        WHERE DocuAsoTip = DocuTip AND DocuAsoNro = DocuNro GROUP BY DocuTip, DocuNro),
    paid_today AS (
        SELECT DISTINCT name FROM billed WHERE kvenflag <> 'R' AND kvenplazo NOT IN (SELECT * FROM house_credit))
    SELECT owner, kvenmoneda, SUM(COALESCE(own_instalments.amount, 0)),
           SUM(CASE WHEN paid_today.name IS NULL THEN 0 ELSE 1 END)
    FROM fiscal LEFT JOIN own_instalments USING (name) LEFT JOIN paid_today USING (name)
    WHERE kventip LIKE 'FC%' AND kvenstatus >= 0 GROUP BY owner, kvenmoneda)";

struct Held {
    double amount = 0;
    bool wholly = false;
};

/// "1.250,50" as a number.
double amountOf(QString printed) {
    return printed.remove('.').replace(',', '.').toDouble();
}

const QRegularExpression
    acknowledgment(R"(CONFORME Venta en [^\n]*\n\s*(\S+)\s+(\d+)[\s\S]*?CONFORME por (\S+) ([\d.]+,\d\d))");

/// What is wrong with one acknowledgment, against what its ticket's invoices hold in instalments.
QList<Finding> judged(const QRegularExpressionMatch& match, const QHash<QString, Held>& held) {
    const QString ticket = match.captured(1) + ' ' + match.captured(2);
    const QString currency = match.captured(3) == "$" ? "1" : "2";
    const double printed = amountOf(match.captured(4));
    const auto found = held.constFind(ticket + '/' + currency);
    if (found == held.cend())
        return {{ticket, "its acknowledgment signs for " + match.captured(4) + " that no invoice holds"}};
    if (found->wholly && qAbs(found->amount - printed) > 0.005)
        return {{ticket, QString("its acknowledgment is not its instalments (printed, instalments): %1, %2")
                             .arg(printed, 0, 'f', 2)
                             .arg(found->amount, 0, 'f', 2)}};
    return {};
}

} // namespace

std::future<QList<Finding>> examinePrintouts(const PlainSql& sql, const QString& pdfFolder, Pool& pool) {
    std::vector<std::future<QString>> texts;
    for (const QFileInfo& file : QDir(pdfFolder).entryInfoList({"*Conforme*.pdf"}, QDir::Files, QDir::Name))
        texts.push_back(pool.run([path = file.absoluteFilePath()] { return pdfText(path); }));
    QHash<QString, Held> held;
    for (const QStringList& row : sql(withViews(instalments)))
        held[row[0] + '/' + row[1]] = {row[2].toDouble(), row[3].toInt() == 0};
    return std::async(std::launch::deferred, [held = std::move(held), texts = std::move(texts)]() mutable {
        QList<Finding> findings;
        for (const QString& text : allOf(texts)) {
            for (const QRegularExpressionMatch& match : acknowledgment.globalMatch(text))
                findings += judged(match, held);
        }
        return findings;
    });
}

} // namespace audit
