#pragma once

#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "ground/report/printer.hpp"
#include "pos/fiscal/fiscal_document.hpp"
#include "pos/fiscal/issue.hpp"
#include "schema/document_key.hpp"

namespace pos {

/// Prints the voucher of a fiscal document; with its QR code and authorisation when `issueCfe` has signed it.
/// The till does not wait for the printer; a printer that fails is reported to the cashier. The setting `hostQR` names
/// the host that the code leads to. `watch` hears, on the printer's thread, that the voucher goes out and that it was
/// printed; `failed`, on the caller's, that it was not, before the cashier is told: what it gives follows the voucher's
/// name in the box, as when it will be printed. A voucher that waits in the printer's queue, or for a print server that
/// does not answer, is told as such unless `watch` hears of it.
void printFiscalVoucher(Context& context, const DocumentKey& key, const report::Printer::Watch& watch = {},
                        report::PrintedAs copy = report::PrintedAs::Original,
                        const std::function<QString()>& failed = {});
/// The same for a document that has been read.
void printFiscalVoucher(Context& context, const FiscalDocument& document, const report::Printer::Watch& watch = {},
                        report::PrintedAs copy = report::PrintedAs::Original,
                        const std::function<QString()>& failed = {});

/// A voucher as its paper names it: "e-Ticket Serie AA Nro. 3".
[[nodiscard]] QString printedName(Context& context, const FiscalDocument& document);

/// The total that a document's voucher prints and its QR code carries.
Decimal voucherTotal(const FiscalDocument& document);

/// Checks that a document's CFE adds up, `MntTotal` and `MontoNF` making `MntPagar`, and that its items state the lines
/// that the voucher prints.
CfeCheck statesWhatIsPrinted(const FiscalDocument& document);

} // namespace pos
