#include "tools/day/audit/audit.hpp"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace audit {
namespace {

constexpr const char* confirmedDocuments = R"(
    SELECT RTRIM(kventip) || ' ' || kvennro, VDocuDGI || ' ' || RTRIM(SUBSTR(kventip, 6)) || ' ' || kvennro, kvenXML,
           DocuTotal
    FROM KVENTA LEFT JOIN VDTIPO ON RTRIM(VDTiTip) = SUBSTR(kventip, 1, 5)
    LEFT JOIN DOCUME ON DocuTip = kventip AND DocuNro = kvennro
    WHERE kvenstatus >= 0 AND (kventip LIKE 'FC%' OR kventip LIKE 'NC%') ORDER BY kventip, kvennro)";

/// A CFE rounds the net and the VAT of each rate to the cent, and the books only the total.
constexpr double roundingByRate = 0.035;

QString element(const QString& xml, const QString& name) {
    return QRegularExpression("[<:]" + name + ">([^<]+)<").match(xml).captured(1);
}

bool allVerify(const QStringList& files, const QString& certificateFile) {
    QProcess xmlsec;
    xmlsec.start("xmlsec1", QStringList{"--verify", "--trusted-pem", certificateFile} + files);
    if (!xmlsec.waitForFinished(-1))
        throw std::runtime_error("cannot run xmlsec1");
    return xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0;
}

/// One run of `xmlsec1` judges many files, but does not say which of them it refused.
QStringList refusedAmong(const QStringList& files, const QString& certificateFile) {
    constexpr int mostAtOnce = 500;
    if (files.isEmpty() || (files.size() <= mostAtOnce && allVerify(files, certificateFile)))
        return {};
    if (files.size() == 1)
        return files;
    const qsizetype half = files.size() / 2;
    return refusedAmong(files.mid(0, half), certificateFile) + refusedAmong(files.mid(half), certificateFile);
}

} // namespace

QList<Finding> examineSignedDocuments(const PlainSql& sql, const QString& certificateFile) {
    const QTemporaryDir folder;
    QList<Finding> findings;
    QStringList files;
    QHash<QString, QString> holders;
    for (const QStringList& row : sql(confirmedDocuments)) {
        const auto& [name, expected, xml, total] = std::tie(row[0], row[1], row[2], row[3]);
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
        const QString stated = element(xml, "MntPagar");
        if (!total.isEmpty() && qAbs(stated.toDouble() - total.toDouble()) > roundingByRate)
            findings.push_back({name, "its CFE says " + stated + " and the books " + total});

        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
            throw std::runtime_error("cannot write " + file.fileName().toStdString());
        files << file.fileName();
    }
    for (const QString& file : refusedAmong(files, certificateFile))
        findings.push_back({file.section('/', -1), "its signature does not verify"});
    return findings;
}

} // namespace audit
