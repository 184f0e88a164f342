/*
 * Keeps a small text file of the slips that are still to be printed, so that a stop between
 * storing a document and printing it loses none. The calls go in this order:
 * rememberOrderSlipsBefore ahead of the commit, then printOrderSlips after it, or forgetOrderSlips
 * if the document was not stored. At login, tellRememberedOrderSlips goes through what is left,
 * checks each document against the database, and prints or forgets its slips. The functions share
 * no state in memory: each opens the file anew through orderSlipsFile.
 */
#include "pos/sale/slip/remembered_order_slips.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/slip/order_slip.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "schema/sales.hpp"

namespace pos {
namespace {

// A slip is a line "ORDEAA 12 LABEL" followed by the words of its note (`wordsOf(PrintoutNote)`), its label "-" when
// it has none.
const QString unlabelled = QStringLiteral("-");
/// The customer's and the packer's, of an order that prints more than one.
const QStringList labelled{"CLIENTE", "EMPAQUE"};

StateFile orderSlipsFile(const Context& context) {
    return {context, Remembered::OrderSlips};
}

// A blank label is written as "-", since the words are found again by position and an empty one
// would shift the note into the label's place.
QString lineOf(const RememberedOrderSlip& slip) {
    return (QStringList{documentName(slip.document), slip.label.isEmpty() ? unlabelled : slip.label} +
            wordsOf(slip.note))
        .join(' ');
}

// Words 0 and 1 hold the document, word 2 the label and the rest the note. A line with an unknown
// label is rejected, and so is one cut short, because value(2) gives an empty string when the word
// is absent. Once that test is passed, words[2] is known to exist.
std::optional<RememberedOrderSlip> slipIn(const QStringList& words) {
    const std::optional<DocumentKey> document = keyInWords(words);
    if (!document || (!labelled.contains(words.value(2)) && words.value(2) != unlabelled))
        return std::nullopt;
    return RememberedOrderSlip{*document, words[2] == unlabelled ? QString() : words[2], noteIn(words.mid(3))};
}

std::vector<RememberedOrderSlip> readSlips(const StateFile& file) {
    return recordsOfLines<RememberedOrderSlip>(file, slipIn, [](const QStringList&) { return 3; });
}

/// A slip is known by its document and its label.
QString keyOf(const RememberedOrderSlip& slip) {
    // One document can have two slips, so its name alone would not tell CLIENTE from EMPAQUE.
    return documentName(slip.document) + ' ' + slip.label;
}

using Slips = PrintoutLines<RememberedOrderSlip, readSlips, lineOf, keyOf>;
using SlipsFile = PrintoutFile<Slips>;

/// As the boxes name it: "el boleto CLIENTE de la orden ORDEAA 12".
QString nameOf(const RememberedOrderSlip& slip) {
    const QString of = slip.document.isContainerReturn() ? "de la devolución de envases " : "de la orden ";
    return (slip.label.isEmpty() ? QString("el boleto ") : "el boleto " + slip.label + ' ') + of +
           documentName(slip.document);
}

void printSlip(Till& till, const RememberedOrderSlip& slip, report::PrintedAs printed) {
    const StateFile file = orderSlipsFile(till);
    // The callbacks hold their own copies of the file and the key, so they do not depend on the
    // slip reference passed in.
    const auto note = [file, key = Slips::key(slip)](const std::function<void(PrintoutNote&)>& change) {
        return SlipsFile(file).changeNote(key, change);
    };
    // Printing again goes back through this same function but as a copy, with the slip captured by
    // value.
    printRemembered(till, orderSlip(till, slip.document, slip.label, printed), printed,
                    {.named = nameOf(slip),
                     .file = file,
                     .standing = slip.document.isContainerReturn()
                                     ? "La devolución de envases quedó registrada: no la ingrese otra vez."
                                     : "La orden quedó registrada: no la ingrese otra vez.",
                     .note = note,
                     .forget = [file, key = Slips::key(slip)] { SlipsFile(file).forget(key); },
                     .again = [slip](Till& till) { printSlip(till, slip, report::PrintedAs::Copy); },
                     .handedBefore = handedBefore(slip.note)});
}

/// Whether this till stored the document, and it still stands: a number that its commit never kept may have been
/// drawn since by another workstation.
bool isStored(Till& till, const DocumentKey& document) {
    // The three tests must hold together. If this till remembered ORDEAA 12 but never committed
    // it, and another workstation has since stored an ORDEAA 12, the row exists but its LogiWkSt
    // differs, and the answer is no.
    const std::optional<db::Row> header = till.db.find(KVENTA, document.type, document.number);
    return header && (*header)[KVENTA.kvenstatus] != SaleStatus::Voided &&
           (*header)[KVENTA.LogiWkSt] == till.workstation;
}

/// Tells of one stored document, of which those slips are left, and prints them.
void tellRemembered(Till& till, const std::vector<RememberedOrderSlip>& slips, const PrinterOutcomes& outcomes) {
    // Needs at least one slip, all of the same document; the caller's group contains at least the
    // slip that started it.
    const DocumentKey& document = slips.front().document;
    std::vector<report::PrintedAs> printed;
    // Original or copy is settled for all the slips before any is printed, because the message
    // announces it and the loop below must do the same.
    for (const RememberedOrderSlip& slip : slips)
        printed.push_back(printedAgainAs(slip.note, outcomes));
    // One slip with a failed printer is enough for the message to blame the printer instead of the
    // program's closing.
    const bool printerFailed =
        std::ranges::any_of(slips, [](const RememberedOrderSlip& slip) { return slip.note.printerFailed; });
    const bool isReturn = document.isContainerReturn();
    const QString kind = isReturn ? "una devolución de envases" : "una orden";
    const QString named = (isReturn ? "La devolución de envases " : "La orden ") + documentName(document);
    till.person.tell(
        (printerFailed ? "La impresora no pudo imprimir los boletos de " + kind + '.'
                       : "El programa se cerró antes de imprimir " + kind + '.') +
        "\n\n" + named + " quedó registrada: no la ingrese otra vez. " +
        printedAgainSaid(printed, "boleto", slips.front().label.isEmpty() ? 1 : static_cast<int>(labelled.size())));
    for (std::size_t n = 0; n < slips.size(); ++n)
        printSlip(till, slips[n], printed[n]);
}

} // namespace

QStringList orderSlipLabels(const Till& till, const DocumentKey& document) {
    // This is a list with one blank label, not an empty list: callers that loop over it still get
    // one slip.
    if (document.isContainerReturn() || till.mode == TillMode::MedicalService)
        return {QString()};
    return labelled;
}

void rememberOrderSlipsBefore(Till& till, const DocumentKey& document) {
    const StateFile file = orderSlipsFile(till);
    const bool written = SlipsFile(file).change([&](std::vector<RememberedOrderSlip>& slips) {
        // Entries of the same document are dropped first, so remembering it twice does not leave
        // duplicate slips.
        std::erase_if(slips, [&](const RememberedOrderSlip& slip) { return slip.document == document; });
        for (const QString& label : orderSlipLabels(till, document))
            slips.push_back({document, label, {}});
        return true;
    });
    if (!written)
        file.refuseUnwritten(QString("%1 no quedó registrada.")
                                 .arg((document.isContainerReturn() ? "La devolución de envases " : "La orden ") +
                                      documentName(document)));
}

void forgetOrderSlips(Till& till, const DocumentKey& document) {
    // The callback reports whether anything was removed, so a document without slips counts as no
    // change.
    SlipsFile(orderSlipsFile(till)).change([&](std::vector<RememberedOrderSlip>& slips) {
        return std::erase_if(slips, [&](const RememberedOrderSlip& slip) { return slip.document == document; }) > 0;
    });
}

void printOrderSlips(Till& till, const DocumentKey& document) {
    // The loop runs over a list read beforehand, which stays whole while printed slips are taken
    // out of the file.
    for (const RememberedOrderSlip& slip : recallOrderSlips(till)) {
        if (slip.document == document)
            printSlip(till, slip, report::PrintedAs::Original);
    }
}

std::vector<RememberedOrderSlip> recallOrderSlips(const Context& context) {
    return SlipsFile(orderSlipsFile(context)).recall();
}

void tellRememberedOrderSlips(Till& till) {
    const std::optional<Recalled<RememberedOrderSlip>> recalled =
        askedAbout(till, orderSlipsFile(till), recallOrderSlips(till));
    // Without a result nothing is printed or forgotten here.
    if (!recalled)
        return;
    const auto& [slips, outcomes] = *recalled;
    std::vector<DocumentKey> told;
    // Slips are gathered by document at the first one met. With CLIENTE and EMPAQUE of ORDEAA 12
    // remembered, the first tells of both and the second is skipped, so the person reads one
    // message per document.
    for (const RememberedOrderSlip& slip : slips) {
        if (std::ranges::find(told, slip.document) != told.end())
            continue;
        told.push_back(slip.document);
        std::vector<RememberedOrderSlip> ofIt;
        std::ranges::copy_if(slips, std::back_inserter(ofIt),
                             [&](const RememberedOrderSlip& each) { return each.document == slip.document; });
        if (isStored(till, slip.document))
            tellRemembered(till, ofIt, outcomes);
        else
            forgetOrderSlips(till, slip.document);
    }
}

} // namespace pos
