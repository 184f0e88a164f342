/*
 * Hands documents to command-line programs, as temporary files where they come as text, and turns
 * the outcome into a test assertion or a string. Both assertions pass through judged(), so they
 * fail with the same kind of message.
 */
#include "tests/support/fiscal/judges.hpp"

#include "ground/system/files.hpp"
#include "tests/support/judge.hpp"

namespace judges {
namespace {

QString asFile(const QString& xml) {
    QString path = os::getTempFile("xml");
    os::writeWholeFile(path, xml.toUtf8());
    return path;
}

// The message carries the program's complaints and the whole document, so a failed test shows
// both.
testing::AssertionResult judged(const Verdict& verdict, const QString& xml) {
    return testing::AssertionResult(verdict.accepted) << verdict.complaints.toStdString() << xml.toStdString();
}

} // namespace

QString cfeSchema() {
    const QString folder = qEnvironmentVariable("DGI_SCHEMAS");
    // An unset folder stays empty instead of becoming a path from the root.
    return folder.isEmpty() ? folder : folder + "/v1.31/CFEDGI.xsd";
}

testing::AssertionResult obeysSchema(const QString& xml) {
    return judged(judge("xmllint", {"--nonet", "--noout", "--schema", cfeSchema(), asFile(xml)}), xml);
}

testing::AssertionResult signatureHolds(const QString& xml, const QString& certificateFile) {
    return judged(judge("xmlsec1", {"--verify", "--trusted-pem", certificateFile, asFile(xml)}), xml);
}

QString canonical(const QString& xml) {
    return judge("xmllint", {"--c14n", asFile(xml)}).output;
}

QString readCode(const QString& pictureFile) {
    // The order counts: all symbologies are turned off first, then QR alone is turned on again.
    return judge("zbarimg", {"--quiet", "--raw", "--nodbus", "-Sdisable", "-Sqrcode.enable", pictureFile})
        .output.trimmed();
}

} // namespace judges
