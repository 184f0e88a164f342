/*
 * Sends a finished print job to the ticket printer or to the system's printer, as the output's
 * name decides. An intervention's job is cut at its "@" lines, and each stretch of paper goes out
 * before the message that follows it is shown.
 */
#include "pos/templates/template_output.hpp"

#include "ground/core/code_page.hpp"
#include "pos/templates/template_format.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"

namespace pos::templates {

void Output::send(const PrintJob& job) {
    if (toSerialPort(output_))
        till_.devices->sendToTicketPrinter(job);
    else
        till_.devices->printUnformatted(job);
}

void Output::sendDocument(const PrintJob& job) {
    const bool leadingBreak = !toSerialPort(output_) && till_.options.startsTemplatesOnNewLine();
    send(leadingBreak ? PrintJob().command(lineBreak) + job : job);
}

void Output::sendPart(PrintJob& part) {
    if (!part.isBlank())
        send(part);
    // Emptied even when nothing was sent, so that blank lines before one message do not open the
    // next part.
    part = {};
}

void Output::sendInParts(const PrintJob& job) {
    PrintJob part;
    for (const PrintJob& line : job.lines()) {
        // `from == 0` lets an empty line through once, so that it still prints as a line break.
        for (qsizetype from = 0; from == 0 || from < line.size(); from += lineWidth) {
            const PrintJob piece = line.mid(from, lineWidth);
            if (piece.startsWithText('@')) {
                // Lines "a", "@b", "c" print "a", show "b", then print "c".
                sendPart(part);
                // As the printer would have printed it: the cashier's screen is given no control character either.
                const QString message = text::fromCodePage1252(piece.mid(1).bytes());
                if (toSerialPort(output_)) {
                    const QString company =
                        till_.cached.company.empty() ? QString() : till_.cached.company.front()[EMPRES.Des_empres];
                    showUnderTitle(till_, company, message);
                } else {
                    till_.person.show({message, "Intervención"});
                }
            } else {
                part += piece + PrintJob().command(lineBreak);
            }
        }
    }
    sendPart(part);
}

} // namespace pos::templates
