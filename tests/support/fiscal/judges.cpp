#include "tests/support/fiscal/judges.hpp"

#include "shared/system/files.hpp"

#include <QProcess>

namespace judges {
namespace {

struct Verdict {
    bool passed;
    QString output;
    QString complaints;
};

/// Throws when the judge is missing, which must not pass for a rejection.
Verdict ask(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit) {
        throw std::runtime_error("Could not run " + program.toStdString());
    }
    return {process.exitCode() == 0, process.readAllStandardOutput(), process.readAllStandardError()};
}

QString asFile(const QString& xml) {
    QString path = os::getTempFile("xml");
    os::WriteFileFromString(path, xml.toUtf8());
    return path;
}

testing::AssertionResult judged(const Verdict& verdict, const QString& xml) {
    return testing::AssertionResult(verdict.passed) << verdict.complaints.toStdString() << xml.toStdString();
}

} // namespace

QString cfeSchema() {
    const QString folder = qEnvironmentVariable("DGI_SCHEMAS");
    return folder.isEmpty() ? folder : folder + "/v1.31/CFEDGI.xsd";
}

testing::AssertionResult obeysSchema(const QString& xml) {
    return judged(ask("xmllint", {"--nonet", "--noout", "--schema", cfeSchema(), asFile(xml)}), xml);
}

testing::AssertionResult signatureHolds(const QString& xml, const QString& certificateFile) {
    return judged(ask("xmlsec1", {"--verify", "--trusted-pem", certificateFile, asFile(xml)}), xml);
}

QString canonical(const QString& xml) {
    return ask("xmllint", {"--c14n", asFile(xml)}).output;
}

QString readCode(const QString& pictureFile) {
    return ask("zbarimg", {"--quiet", "--raw", "--nodbus", "-Sdisable", "-Sqrcode.enable", pictureFile})
        .output.trimmed();
}

} // namespace judges
