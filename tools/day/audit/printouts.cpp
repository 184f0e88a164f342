#include "tools/day/audit/audit.hpp"
#include "tools/day/audit/pool.hpp"
#include "tools/day/audit/stops.hpp"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <map>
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

// Each confirmed ticket that the till confirms with an acknowledgment, in each currency in which it has one: one with a
// credit whose goods bought under a due-date profile (neither cash, 999, nor none yet, 0), not collected for others,
// come to more than nothing in that currency. With the cashier who confirmed it, and when: the ticket is stamped ten
// seconds after its fiscal documents.
constexpr const char* owedOnCredit = R"(
    SELECT ticket.name, SUBSTR(ticket.ksescod, 9, 3), ticket.kvenTimeSt,
           CASE WHEN line.klinmoneda = 1 THEN '1' ELSE '2' END AS currency
    FROM ticket JOIN line ON line.kventip = ticket.kventip AND line.kvennro = ticket.kvennro
    WHERE ticket.kvenstatus >= 0 AND ticket.kvenpagous * 1.0 <> 0 AND line.kvenflag <> 'C'
      AND line.kvencantid * 1.0 > 0 AND line.kvenplazo > 0 AND line.kvenplazo < 999
    GROUP BY ticket.name, ticket.ksescod, ticket.kvenTimeSt, CASE WHEN line.klinmoneda = 1 THEN '1' ELSE '2' END
    HAVING SUM(line.amount) > 0
    ORDER BY ticket.name, currency)";

/// The copies of its acknowledgment that a till prints for a sale on credit, each a job of its own: one for the buyer,
/// one that he signs for the shop.
constexpr int copiesPrinted = 2;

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

QString currencyOf(const QRegularExpressionMatch& match) {
    return match.captured(3) == "$" ? "1" : "2";
}

/// What is wrong with one acknowledgment, against what its ticket's invoices hold in instalments.
QList<Finding> judged(const QRegularExpressionMatch& match, const QHash<QString, Held>& held) {
    const QString ticket = match.captured(1) + ' ' + match.captured(2);
    const double printed = amountOf(match.captured(4));
    const auto found = held.constFind(ticket + '/' + currencyOf(match));
    if (found == held.cend())
        return {{ticket, "its acknowledgment signs for " + match.captured(4) + " that no invoice holds"}};
    if (found->wholly && qAbs(found->amount - printed) > 0.005)
        return {{ticket, QString("its acknowledgment is not its instalments (printed, instalments): %1, %2")
                             .arg(printed, 0, 'f', 2)
                             .arg(found->amount, 0, 'f', 2)}};
    return {};
}

/// What one printed acknowledgment, a job of its own, says of itself.
struct Printout {
    QString ticket;
    bool copy = false; ///< headed as one printed again, whose original may have come out before
    QFileInfo printed; ///< its file, whose name and time tell its job and when it came out
    QSet<QString> currencies;
    QList<Finding> faults;
};

Printout readPrintout(const QString& text, const QHash<QString, Held>& held) {
    static const QRegularExpression copyHead(R"(^\s*COPIA\s*$)", QRegularExpression::MultilineOption);
    Printout printout;
    printout.copy = copyHead.match(text.left(text.indexOf("CONFORME Venta en"))).hasMatch();
    for (const QRegularExpressionMatch& match : acknowledgment.globalMatch(text)) {
        printout.ticket = match.captured(1) + ' ' + match.captured(2);
        printout.currencies << currencyOf(match);
        printout.faults += judged(match, held);
    }
    return printout;
}

/// A sale that the till confirms with an acknowledgment.
struct OnCredit {
    int cashier = 0;
    QDateTime confirmed;
    QSet<QString> currencies; ///< in which the buyer owes
};

std::map<QString, OnCredit> salesOnCredit(const Rows& rows) {
    std::map<QString, OnCredit> sales;
    for (const QStringList& row : rows) {
        OnCredit& sale = sales[row[0]];
        sale.cashier = row[1].toInt();
        sale.confirmed = momentOf(row[2]).addSecs(-10);
        sale.currencies << row[3];
    }
    return sales;
}

struct Count {
    int originals = 0;
    int copies = 0;
    QFileInfo firstCopied;
    QSet<QString> currencies;
};

/// Every sale on credit against the acknowledgments printed of it.
AcknowledgmentAudit judged(const std::vector<Printout>& printouts, const std::map<QString, OnCredit>& sales,
                           const Witnessed& witnessed, const PrintHistory& history) {
    AcknowledgmentAudit audit;
    QHash<QString, Count> counts;
    for (const Printout& printout : printouts) {
        audit.findings += printout.faults;
        Count& count = counts[printout.ticket];
        ++(printout.copy ? count.copies : count.originals);
        if (printout.copy && (count.firstCopied.filePath().isEmpty() ||
                              printout.printed.lastModified() < count.firstCopied.lastModified()))
            count.firstCopied = printout.printed;
        count.currencies += printout.currencies;
    }
    QHash<int, std::vector<QDateTime>> printedByTill;
    for (const auto& [name, sale] : sales) {
        if (counts.contains(name))
            printedByTill[sale.cashier].push_back(sale.confirmed);
    }
    for (std::vector<QDateTime>& moments : printedByTill)
        std::ranges::sort(moments);

    for (const auto& [name, sale] : sales) {
        const Count count = counts.value(name);
        const int printed = count.originals + count.copies;
        if (count.originals > copiesPrinted)
            audit.findings.push_back({name, QString("its acknowledgment was printed %1 times as an original, where "
                                                    "the till prints it %2 times")
                                                .arg(count.originals)
                                                .arg(copiesPrinted)});
        if (printed > 0 && count.originals == 0 && history.witnessGone(sale.confirmed, count.firstCopied))
            ++audit.copiedAfterHistoriesTaken;
        else if (printed > 0 && count.originals == 0)
            audit.findings.push_back({name, QString("its acknowledgment was printed %1 times as a copy, and its "
                                                    "original never came out")
                                                .arg(count.copies)});
        for (const QString& currency : sale.currencies - count.currencies) {
            if (printed > 0)
                audit.findings.push_back(
                    {name, "its acknowledgment has no form for what it owes in currency " + currency});
        }
        if (printed >= copiesPrinted)
            continue;
        if (witnessed.pending.contains(name)) {
            ++audit.pickedUp;
        } else if (excusedByStop(witnessed.interruptions, sale.cashier, printedByTill.value(sale.cashier),
                                 sale.confirmed)) {
            ++audit.interrupted;
        } else {
            const QString what =
                printed == 0 ? QString("its acknowledgment was never printed")
                             : QString("its acknowledgment was printed %1 of the %2 times that the till prints it")
                                   .arg(printed)
                                   .arg(copiesPrinted);
            audit.findings.push_back({name, "it is sold on credit and " + what + ": confirmed at " +
                                                sale.confirmed.toString("HH:mm:ss") +
                                                nextStopAfter(witnessed.interruptions, sale.cashier, sale.confirmed)});
        }
    }
    return audit;
}

} // namespace

std::future<AcknowledgmentAudit> examinePrintouts(const PlainSql& sql, const QString& pdfFolder,
                                                  const Witnessed& witnessed, Pool& pool) {
    auto held = std::make_shared<QHash<QString, Held>>();
    for (const QStringList& row : sql(withViews(instalments)))
        (*held)[row[0] + '/' + row[1]] = {row[2].toDouble(), row[3].toInt() == 0};
    std::vector<std::future<Printout>> reading;
    for (const QFileInfo& file : QDir(pdfFolder).entryInfoList({"*Conforme*.pdf"}, QDir::Files, QDir::Name))
        reading.push_back(pool.run([file, held] {
            Printout printout = readPrintout(pdfText(file.absoluteFilePath()), *held);
            printout.printed = file;
            return printout;
        }));
    return std::async(std::launch::deferred,
                      [&witnessed, pdfFolder, sales = salesOnCredit(sql(withViews(owedOnCredit))),
                       reading = std::move(reading)]() mutable {
                          return judged(allOf(reading), sales, witnessed, PrintHistory(pdfFolder, witnessed));
                      });
}

} // namespace audit
