#include "shared/report/output/workstation_printer.hpp"

#include "shared/report/output/drawing.hpp"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace report {
namespace {

std::optional<QString> printOnPaper(const Document& document, const QString& printerName) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return printerName.isEmpty() ? "no hay una impresora predeterminada" : "no existe la impresora " + printerName;

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(document.title);
    printer.setFullPage(true);
    if (!draw(document, printer) || printer.printerState() == QPrinter::Error)
        return "la impresora " + info.printerName() + " no responde";
    return std::nullopt;
}

/// Creates the file, so that two tills that share the folder never take one name. Empty when it cannot.
QString claimFile(const QDir& folder, const QString& stem) {
    for (int copy = 1;; ++copy) {
        QFile file(folder.filePath(copy == 1 ? stem + ".pdf" : QString("%1-%2.pdf").arg(stem).arg(copy)));
        if (file.open(QIODevice::NewOnly))
            return file.fileName();
        if (!file.exists())
            return {};
    }
}

} // namespace

std::optional<QString> WorkstationPrinter::print(const Document& document, const QString& printerName) {
    const QString folder = settings_.verbatim("pdffolder");
    return folder.isEmpty() ? printOnPaper(document, printerName) : printToFolder(document, folder);
}

QStringList WorkstationPrinter::names() const {
    return settings_.verbatim("pdffolder").isEmpty() ? QPrinterInfo::availablePrinterNames() : QStringList();
}

std::optional<QString> WorkstationPrinter::printToFolder(const Document& document, const QString& folder) const {
    static const QRegularExpression unsafe(R"([^\p{L}\p{N}]+)");
    constexpr int longestTitle = 60;
    const QString stem =
        clock_.now().toString(u"yyyyMMdd-HHmmss-") + document.title.left(longestTitle).replace(unsafe, "-");

    QDir().mkpath(folder);
    const QString path = claimFile(folder, stem);
    if (path.isEmpty())
        return "no se puede escribir en la carpeta " + folder;
    const std::optional<QString> failure = writePdf(document, path);
    if (failure)
        QFile::remove(path);
    return failure;
}

} // namespace report
