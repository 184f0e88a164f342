#include "tools/day/audit/audit.hpp"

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

QString textOf(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    if (!pdftotext.waitForFinished(-1) || pdftotext.exitStatus() != QProcess::NormalExit || pdftotext.exitCode() != 0)
        throw std::runtime_error("cannot read " + pdf.toStdString() + " with pdftotext");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

/// "1.250,50" as a number.
double amountOf(QString printed) {
    return printed.remove('.').replace(',', '.').toDouble();
}

/// "-1250,50" as a number of cents, as the voucher prints an amount.
qint64 centsOf(const QString& printed) {
    QString digits = printed;
    return digits.remove(',').toLongLong();
}

QString asAmount(qint64 cents) {
    return QString::number(cents / 100.0, 'f', 2);
}

/// A voucher's SubTotal less Descuentos plus Recargos is its Total, and so are its financing table's rows together.
QList<Finding> examineVoucher(const QString& text) {
    static const QRegularExpression name(R"(Transacci\S+\s+(\S+\s+\d+))");
    static const QRegularExpression figures(R"((?<!Sub)Total\s+\S+\s+(-?\d+,\d\d)\s+SubTotal\s+(-?\d+,\d\d)\s+)"
                                            R"(Descuentos\s+(-?\d+,\d\d)\s+Recargos\s+(-?\d+,\d\d))");
    static const QRegularExpression financing(
        R"(Perfil\s+Descripci\S+\s+Cuotas\s+Importe\s*\n([\s\S]*?)(C\S+digo de Seguridad|$))");
    static const QRegularExpression row(R"(^\s*\d+\s.*\s(-?\d+,\d\d)\s*$)", QRegularExpression::MultilineOption);

    const QString document = name.match(text).captured(1).simplified();
    const QRegularExpressionMatch totals = figures.match(text);
    const QRegularExpressionMatch table = financing.match(text);
    if (!totals.hasMatch() || !table.hasMatch())
        return {{document, "its voucher has no totals or no financing table"}};
    const qint64 total = centsOf(totals.captured(1));
    const qint64 made = centsOf(totals.captured(2)) - centsOf(totals.captured(3)) + centsOf(totals.captured(4));
    qint64 financed = 0;
    for (const QRegularExpressionMatch& each : row.globalMatch(table.captured(1)))
        financed += centsOf(each.captured(1));

    QList<Finding> findings;
    if (made != total)
        findings.push_back(
            {document, QString("its voucher's SubTotal, Descuentos and Recargos make %1, not its Total %2")
                           .arg(asAmount(made), asAmount(total))});
    if (financed != total)
        findings.push_back({document, QString("its voucher's financing table adds up to %1, not its Total %2")
                                          .arg(asAmount(financed), asAmount(total))});
    return findings;
}

} // namespace

QList<Finding> examineVouchers(const QString& pdfFolder) {
    QList<Finding> findings;
    for (const QFileInfo& file : QDir(pdfFolder).entryInfoList({"*Comprobante*.pdf"}, QDir::Files, QDir::Name))
        findings += examineVoucher(textOf(file.absoluteFilePath()));
    return findings;
}

QList<Finding> examinePrintouts(const PlainSql& sql, const QString& pdfFolder) {
    QHash<QString, Held> held;
    for (const QStringList& row : sql(withViews(instalments)))
        held[row[0] + '/' + row[1]] = {row[2].toDouble(), row[3].toInt() == 0};

    static const QRegularExpression form(
        R"(CONFORME Venta en [^\n]*\n\s*(\S+)\s+(\d+)[\s\S]*?CONFORME por (\S+) ([\d.]+,\d\d))");
    QList<Finding> findings;
    for (const QFileInfo& file : QDir(pdfFolder).entryInfoList({"*Conforme*.pdf"}, QDir::Files, QDir::Name)) {
        for (const QRegularExpressionMatch& match : form.globalMatch(textOf(file.absoluteFilePath()))) {
            const QString ticket = match.captured(1) + ' ' + match.captured(2);
            const QString currency = match.captured(3) == "$" ? "1" : "2";
            const double printed = amountOf(match.captured(4));
            const auto found = held.constFind(ticket + '/' + currency);
            if (found == held.cend())
                findings.push_back(
                    {ticket, "its acknowledgment signs for " + match.captured(4) + " that no invoice holds"});
            else if (found->wholly && qAbs(found->amount - printed) > 0.005)
                findings.push_back({ticket, QString("its acknowledgment is not its instalments (printed, instalments): "
                                                    "%1, %2")
                                                .arg(printed, 0, 'f', 2)
                                                .arg(found->amount, 0, 'f', 2)});
        }
    }
    return findings;
}

} // namespace audit
