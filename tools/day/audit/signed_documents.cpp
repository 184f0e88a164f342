#include "tools/day/audit/audit.hpp"
#include "tools/day/audit/pool.hpp"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace audit {
namespace {

constexpr const char* confirmedDocuments = R"(
    SELECT fiscal.name, VDocuDGI || ' ' || RTRIM(SUBSTR(kventip, 6)) || ' ' || kvennro, kvenXML, reckoned.total,
           reckoned.amount
    FROM fiscal LEFT JOIN VDTIPO ON RTRIM(VDTiTip) = SUBSTR(kventip, 1, 5)
    LEFT JOIN reckoned USING (name)
    WHERE kvenstatus >= 0 ORDER BY kventip, kvennro)";

QString element(const QString& xml, const QString& name) {
    return QRegularExpression("[<:]" + name + ">([^<]+)<").match(xml).captured(1);
}

/// SQLite keeps amounts as text, which arithmetic turns into binary fractions.
bool differ(const QString& one, const QString& other) {
    return qAbs(one.toDouble() - other.toDouble()) > 0.005;
}

/// A CFE must add up, state what its lines come to as the authority reckons them, and ask for what its lines charged:
/// what the totals of each rate part from the lines by is paid and not billed.
QStringList moneyFaults(const QString& xml, const QString& total, const QString& charged) {
    const QString statedTotal = element(xml, "MntTotal");
    const QString statedUnbilled = element(xml, "MontoNF");
    const QString payable = element(xml, "MntPagar");
    QStringList faults;
    if (differ(QString::number(statedTotal.toDouble() + statedUnbilled.toDouble(), 'f', 2), payable))
        faults << "its CFE does not add up: " + statedTotal + " and " + statedUnbilled + " are not " + payable;
    if (differ(statedTotal, total))
        faults << "its CFE's total is " + statedTotal + " where its lines come to " + total;
    if (differ(payable, charged))
        faults << "its CFE asks for " + payable + " where its lines charged " + charged;
    return faults;
}

bool allVerify(const QStringList& files, const QString& certificateFile) {
    QProcess xmlsec;
    xmlsec.start("xmlsec1", QStringList{"--verify", "--trusted-pem", certificateFile} + files);
    if (!xmlsec.waitForFinished(-1))
        throw std::runtime_error("cannot run xmlsec1");
    return xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0;
}

QString written(const QString& path, const QString& xml) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0 || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

/// One run of `xmlsec1` judges many files, but does not say which of them it refused.
QStringList refusedAmong(const QStringList& files, const QString& certificateFile) {
    if (files.isEmpty() || allVerify(files, certificateFile))
        return {};
    if (files.size() == 1)
        return files;
    const qsizetype half = files.size() / 2;
    return refusedAmong(files.mid(0, half), certificateFile) + refusedAmong(files.mid(half), certificateFile);
}

/// Enough for a run of `xmlsec1` to outweigh its start, few enough that every processor has some.
constexpr qsizetype filesAtOnce = 64;

} // namespace

std::future<QList<Finding>> examineSignedDocuments(const PlainSql& sql, const QString& certificateFile, Pool& pool) {
    const auto folder = std::make_shared<const QTemporaryDir>();
    QList<Finding> findings;
    std::vector<std::future<QStringList>> refusals;
    QStringList files;
    QHash<QString, QString> holders;
    // Each batch of files is verified while the next is written.
    const auto verifyWritten = [&] {
        refusals.push_back(pool.run([folder, certificateFile, batch = std::exchange(files, {})] {
            return refusedAmong(batch, certificateFile);
        }));
    };
    for (const QStringList& row : sql(withViews(confirmedDocuments))) {
        const auto& [name, expected, xml] = std::tie(row[0], row[1], row[2]);
        if (xml.isEmpty()) {
            findings.push_back({name, "it has no CFE"});
            continue;
        }
        const QString number = element(xml, "TipoCFE") + ' ' + element(xml, "Serie") + ' ' + element(xml, "Nro");
        if (holders.contains(number))
            findings.push_back({name, "its number is used twice: " + holders[number] + " is CFE " + number + " too"});
        else if (number != expected)
            findings.push_back({name, "its CFE is another document's: " + number});
        holders[number] = name;
        for (const QString& fault : moneyFaults(xml, row[3], row[4]))
            findings.push_back({name, fault});

        files << written(folder->filePath(name), xml);
        if (files.size() == filesAtOnce)
            verifyWritten();
    }
    verifyWritten();
    return std::async(std::launch::deferred,
                      [findings = std::move(findings), refusals = std::move(refusals)]() mutable {
                          for (const QStringList& refused : allOf(refusals)) {
                              for (const QString& file : refused)
                                  findings.push_back({file.section('/', -1), "its signature does not verify"});
                          }
                          return findings;
                      });
}

} // namespace audit
