#include "tools/day/audit/audit.hpp"
#include "tools/day/audit/pool.hpp"
#include "tools/day/audit/stops.hpp"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace audit {
namespace {

// Each confirmed fiscal document with its CFE: the ticket that owns it, the name of its type as its voucher heads it,
// when it was confirmed, and by whom.
constexpr const char* confirmedDocuments = R"(
    SELECT fiscal.name, owner, COALESCE(VDTiDes, ''), kvenXML, kvenStatDG, kvenTimeSt, SUBSTR(ksescod, 9, 3)
    FROM fiscal LEFT JOIN VDTIPO ON RTRIM(VDTiTip) = SUBSTR(kventip, 1, 5)
    WHERE kvenstatus >= 0 ORDER BY kventip, kvennro)";

/// "-1250,50" as a number of cents, as the voucher prints an amount.
qint64 centsOf(const QString& printed) {
    QString digits = printed;
    return digits.remove(',').remove('.').toLongLong();
}

QString asAmount(qint64 cents) {
    return QString::number(static_cast<double>(cents) / 100, 'f', 2);
}

/// What one printed voucher says of itself.
struct Voucher {
    QString key;           ///< its ticket, the name of its type, its series and its number
    QList<qint64> lines;   ///< the amount of each line, in cents, as printed
    qint64 total = 0;      ///< in cents
    bool copy = false;     ///< headed as one printed again, whose original may have come out before
    QFileInfo printed;     ///< its file, whose name and time tell its job and when it came out
    QList<Finding> faults; ///< of its own sums
};

QString keyOf(const QString& ticket, const QString& type, const QString& series, const QString& number) {
    return QStringList{ticket.simplified(), type.simplified(), series, number}.join('|');
}

/// A voucher's SubTotal less Descuentos plus Recargos is its Total, and so are its financing table's rows together.
Voucher readVoucher(const QString& text) {
    static const QRegularExpression name(R"(Transacci\S+\s+(\S+\s+\d+))");
    static const QRegularExpression heading(R"(^\s*(\S.*?)\s+Serie\s+(\S+)\s+Nro\.\s+(\d+)\s*$)",
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression body(R"(\n[^\n]*Moneda[^\n]*\n([\s\S]*?)\n[^\n]*(?<!Sub)Total\s)");
    static const QRegularExpression figures(R"((?<!Sub)Total\s+\S+\s+(-?\d+,\d\d)\s+SubTotal\s+(-?\d+,\d\d)\s+)"
                                            R"(Descuentos\s+(-?\d+,\d\d)\s+Recargos\s+(-?\d+,\d\d))");
    static const QRegularExpression financing(
        R"(Perfil\s+Descripci\S+\s+Cuotas\s+Importe\s*\n([\s\S]*?)(C\S+digo de Seguridad|$))");
    static const QRegularExpression row(R"(^\s*\d+\s.*\s(-?\d+,\d\d)\s*$)", QRegularExpression::MultilineOption);
    static const QRegularExpression amount(R"(\s(-?\d+,\d\d)\s*$)", QRegularExpression::MultilineOption);

    const QString document = name.match(text).captured(1).simplified();
    const QRegularExpressionMatch head = heading.match(text);
    static const QRegularExpression copyHead(R"(^\s*COPIA\s*\n)");
    Voucher voucher{keyOf(document, head.captured(1), head.captured(2), head.captured(3)), {}, {}};
    voucher.copy = copyHead.match(text).hasMatch();
    for (const QRegularExpressionMatch& line : amount.globalMatch(body.match(text).captured(1)))
        voucher.lines << centsOf(line.captured(1));

    const QRegularExpressionMatch totals = figures.match(text);
    const QRegularExpressionMatch table = financing.match(text);
    if (!totals.hasMatch() || !table.hasMatch()) {
        voucher.faults.push_back({document, "its voucher has no totals or no financing table"});
        return voucher;
    }
    const qint64 total = voucher.total = centsOf(totals.captured(1));
    const qint64 made = centsOf(totals.captured(2)) - centsOf(totals.captured(3)) + centsOf(totals.captured(4));
    qint64 financed = 0;
    for (const QRegularExpressionMatch& each : row.globalMatch(table.captured(1)))
        financed += centsOf(each.captured(1));
    if (made != total)
        voucher.faults.push_back(
            {document, QString("its voucher's SubTotal, Descuentos and Recargos make %1, not its Total %2")
                           .arg(asAmount(made), asAmount(total))});
    if (financed != total)
        voucher.faults.push_back({document, QString("its voucher's financing table adds up to %1, not its Total %2")
                                                .arg(asAmount(financed), asAmount(total))});
    return voucher;
}

/// The vouchers in the folder, each read by `pdftotext` in the pool.
std::vector<std::future<Voucher>> readVouchers(const QString& pdfFolder, Pool& pool) {
    std::vector<std::future<Voucher>> vouchers;
    for (const QFileInfo& file : QDir(pdfFolder).entryInfoList({"*Comprobante*.pdf"}, QDir::Files, QDir::Name))
        vouchers.push_back(pool.run([file] {
            Voucher voucher = readVoucher(pdfText(file.absoluteFilePath()));
            voucher.printed = file;
            return voucher;
        }));
    return vouchers;
}

QString element(const QString& xml, const QString& name) {
    return QRegularExpression("[<:]" + name + ">([^<]+)<").match(xml).captured(1);
}

/// The amount of each of a CFE's items, in cents, without its sign: a rounding states its sign by its IndFact. The
/// rounding of the totals by rate is paid and not billed, and is no line of the voucher.
QList<qint64> itemsOf(const QString& xml) {
    static const QRegularExpression item(R"([<:]Item>.*?</(?:\w+:)?Item>)",
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression amount(R"([<:]MontoItem>-?(\d+)(?:\.(\d{1,2}))?<)");
    QList<qint64> items;
    for (const QRegularExpressionMatch& each : item.globalMatch(xml)) {
        if (element(each.captured(0), "NomItem") == "Redondeo de totales por tasa")
            continue;
        const QRegularExpressionMatch figure = amount.match(each.captured(0));
        items << figure.captured(1).toLongLong() * 100 + figure.captured(2).leftJustified(2, '0').toLongLong();
    }
    return items;
}

/// "12.5" as a number of cents.
qint64 centsOfStated(const QString& stated) {
    return std::llround(stated.toDouble() * 100);
}

/// The printed lines that stand for items, without their signs: a gift prints at 0,00, and is no item.
QList<qint64> billedLinesOf(const Voucher& voucher) {
    QList<qint64> lines;
    for (const qint64 line : voucher.lines) {
        if (line != 0)
            lines << std::abs(line);
    }
    return lines;
}

/// A plain decimal text, such as "-12.5", in units of 10^-scale; false when it is none or has more decimals.
bool scaledValue(const QString& text, int scale, __int128& value) {
    static const QRegularExpression plain(R"(^(-?)(\d+)(?:\.(\d+))?$)");
    const QRegularExpressionMatch parts = plain.match(text);
    if (!parts.hasMatch() || parts.captured(3).size() > scale)
        return false;
    value = 0;
    for (const QChar digit : parts.captured(2) + parts.captured(3).leftJustified(scale, '0'))
        value = value * 10 + digit.digitValue();
    if (!parts.captured(1).isEmpty())
        value = -value;
    return true;
}

/// Why an item of a CFE is not its quantity times its unit price to the cent, or shows a discount or a surcharge:
/// bonus, discount and surcharge are inside the price. Empty for a sound one.
QString itemFault(const QString& item) {
    if (item.contains("DescuentoMonto") || item.contains("RecargoMnt"))
        return "it shows a discount or a surcharge";
    // A quantity has three decimals, a unit price six, as the schema holds them, and an amount two: their product has
    // nine.
    __int128 quantity = 0;
    __int128 price = 0;
    __int128 amount = 0;
    if (!scaledValue(element(item, "Cantidad"), 3, quantity) ||
        !scaledValue(element(item, "PrecioUnitario"), 6, price) || !scaledValue(element(item, "MontoItem"), 2, amount))
        return "its quantity, unit price or amount is no amount";
    const __int128 product = quantity * price;
    const __int128 magnitude = product < 0 ? -product : product;
    const __int128 made = (magnitude + 5'000'000) / 10'000'000; // to the cent, halves away from zero
    if (made != (amount < 0 ? -amount : amount)) {
        return QString("its amount %1 is not its quantity times its unit price, %2")
            .arg(element(item, "MontoItem"), asAmount(static_cast<qint64>(made)));
    }
    return {};
}

/// The faults of each item of a CFE, as itemFault() tells them.
QStringList itemFaultsOf(const QString& xml) {
    static const QRegularExpression item(R"([<:]Item>.*?</(?:\w+:)?Item>)",
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList faults;
    for (const QRegularExpressionMatch& each : item.globalMatch(xml)) {
        if (const QString fault = itemFault(each.captured(0)); !fault.isEmpty())
            faults << "item " + element(each.captured(0), "NroLinDet") + ": " + fault;
    }
    return faults;
}

QString amounts(QList<qint64> cents) {
    std::ranges::sort(cents);
    QStringList texts;
    for (const qint64 each : cents)
        texts << asAmount(each);
    return texts.join(' ');
}

/// Every signed document against its voucher, and every voucher against itself. A customer holds one original of each
/// document at most, one printed again is headed as a copy, and a copy is printed only of one whose original came out.
/// The vouchers printed of each document, by its key: the last of each, how many as originals and as copies, and the
/// file of its first copy.
struct Tally {
    QHash<QString, const Voucher*> printed;
    QHash<QString, int> originals;
    QHash<QString, int> copies;
    QHash<QString, QFileInfo> firstCopied;

    explicit Tally(const std::vector<Voucher>& vouchers) {
        for (const Voucher& voucher : vouchers) {
            printed.insert(voucher.key, &voucher);
            ++(voucher.copy ? copies : originals)[voucher.key];
            if (QFileInfo& first = firstCopied[voucher.key];
                voucher.copy && (first.filePath().isEmpty() || voucher.printed.lastModified() < first.lastModified()))
                first = voucher.printed;
        }
    }
};

VoucherAudit judged(const std::vector<Voucher>& vouchers, const Rows& documents, const Witnessed& witnessed,
                    const PrintHistory& history) {
    const std::vector<Interruption>& interruptions = witnessed.interruptions;
    VoucherAudit audit;
    for (const Voucher& voucher : vouchers)
        audit.findings += voucher.faults;
    const Tally tally(vouchers);
    const QHash<QString, const Voucher*>& printed = tally.printed;
    const QHash<QString, int>& originals = tally.originals;
    const QHash<QString, int>& copies = tally.copies;
    const auto voucherOf = [&](const QStringList& row) {
        const QString& xml = row[3];
        return printed.value(keyOf(row[1], row[2], element(xml, "Serie"), element(xml, "Nro")), nullptr);
    };
    QHash<int, std::vector<QDateTime>> printedByTill;
    for (const QStringList& row : documents) {
        if (!row[3].isEmpty() && voucherOf(row))
            printedByTill[row[6].toInt()].push_back(momentOf(row[5]));
    }
    for (std::vector<QDateTime>& moments : printedByTill)
        std::ranges::sort(moments);
    for (const QStringList& row : documents) {
        const auto& [name, xml, signing] = std::tie(row[0], row[3], row[4]);
        if (xml.isEmpty())
            continue;
        // Printed or not, each item is its quantity times its price.
        for (const QString& fault : itemFaultsOf(xml))
            audit.findings.push_back({name, fault});
        const Voucher* voucher = voucherOf(row);
        if (const int times = voucher ? originals.value(voucher->key) : 0; times > 1)
            audit.findings.push_back({name, QString("its voucher was printed %1 times as an original").arg(times)});
        if (voucher && originals.value(voucher->key) == 0 &&
            history.witnessGone(momentOf(row[5]), tally.firstCopied.value(voucher->key)))
            ++audit.copiedAfterHistoriesTaken;
        else if (voucher && originals.value(voucher->key) == 0)
            audit.findings.push_back(
                {name, QString("its voucher was printed %1 times as a copy, and its original never "
                               "came out")
                           .arg(copies.value(voucher->key))});
        if (!voucher) {
            if (signing.toInt() != 1)
                continue;
            const int user = row[6].toInt();
            const QDateTime confirmed = momentOf(row[5]);
            if (excusedByStop(interruptions, user, printedByTill.value(user), confirmed))
                ++audit.interrupted;
            else
                audit.findings.push_back({name, "it is signed and its voucher was never printed: confirmed at " +
                                                    confirmed.toString("HH:mm:ss") +
                                                    nextStopAfter(interruptions, user, confirmed)});
            continue;
        }
        if (centsOfStated(element(xml, "MntPagar")) != voucher->total)
            audit.findings.push_back({name, "its CFE asks for " + element(xml, "MntPagar") +
                                                " and its voucher's Total is " + asAmount(voucher->total)});
        // Where prices include VAT, each line prints as its item.
        if (element(xml, "MntBruto") != "1")
            continue;
        QList<qint64> lines = billedLinesOf(*voucher);
        QList<qint64> items = itemsOf(xml);
        std::ranges::sort(lines);
        std::ranges::sort(items);
        if (lines != items)
            audit.findings.push_back(
                {name, "its voucher's lines are " + amounts(lines) + " where its CFE's items are " + amounts(items)});
    }
    return audit;
}

} // namespace

QString pdfText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    if (!pdftotext.waitForFinished(-1) || pdftotext.exitStatus() != QProcess::NormalExit || pdftotext.exitCode() != 0)
        throw std::runtime_error("cannot read " + pdf.toStdString() + " with pdftotext");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

std::future<VoucherAudit> examineVouchers(const PlainSql& sql, const QString& pdfFolder, const Witnessed& witnessed,
                                          Pool& pool) {
    // The CFEs are read once the vouchers have been, when the signatures' reading of them all has let them go.
    return std::async(
        std::launch::deferred, [&sql, &witnessed, pdfFolder, reading = readVouchers(pdfFolder, pool)]() mutable {
            const std::vector<Voucher> vouchers = allOf(reading);
            return judged(vouchers, sql(withViews(confirmedDocuments)), witnessed, PrintHistory(pdfFolder, witnessed));
        });
}

} // namespace audit
