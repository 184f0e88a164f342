#include "pos/templates/template_output.hpp"

#include "ground/core/code_page.hpp"
#include "pos/templates/template_format.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"

namespace pos::templates {

void Output::send(const QByteArray& text) {
    if (toSerialPort(output_))
        till_.devices->sendToTicketPrinter(QString::fromLatin1(text));
    else
        till_.devices->printUnformatted(QString::fromLatin1(text));
}

void Output::sendDocument(const QByteArray& text) {
    const bool leadingBreak = !toSerialPort(output_) && till_.settings.getLocals("impresion").startsWith('?');
    send(leadingBreak ? lineBreak + text : text);
}

void Output::sendPart(QByteArray& part) {
    if (!part.trimmed().isEmpty())
        send(part);
    part.clear();
}

void Output::sendInParts(const QByteArray& text) {
    QByteArray part;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        for (qsizetype from = 0; from == 0 || from < line.size(); from += lineWidth) {
            const QByteArray piece = line.mid(from, lineWidth);
            if (piece.startsWith('@')) {
                sendPart(part);
                const QString message = text::fromCodePage1252(piece.sliced(1));
                if (toSerialPort(output_)) {
                    const QString company =
                        till_.cached.empres.empty() ? QString() : till_.cached.empres.front()[EMPRES.Des_empres];
                    showUnderTitle(till_, company, message);
                } else {
                    till_.person.show({message, "Intervención"});
                }
            } else {
                part += piece + lineBreak;
            }
        }
    }
    sendPart(part);
}

} // namespace pos::templates
