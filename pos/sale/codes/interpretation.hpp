#pragma once
#include "pos/sale/codes/barcode_template.hpp"
#include "pos/sale/codes/collection_order.hpp"
#include "pos/sale/document/sale.hpp"
#include "pos/sale/lines/listed_line.hpp"

namespace pos {

/// What a code turns out to be: a line that is not part of the sale yet.
struct Candidate : ListedLine {
    std::optional<TakenOrder> order; ///< to be put back unless the line gets stored
};

/// What reading a code may have to ask the cashier.
struct CodeDialogs {
    AskPrice price;
    std::function<QString()> reference; ///< of a bill whose barcode carries none; blank when none is given
};

/// Reads a scanned or typed code: by the barcode templates, else as an alternative code or a batch.
OrRefusal<Candidate> interpretCode(Context& context, const BarcodeTemplates& templates, const QString& code,
                                   const Buyer& buyer, const CodeDialogs& ask);

/// One unit of the product that has an internal code, priced from a list.
OrRefusal<Candidate> candidateByInternalCode(Context& context, Decimal internalCode, int list,
                                             const AskPrice& askPrice);

} // namespace pos
