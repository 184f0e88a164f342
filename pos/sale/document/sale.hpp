#pragma once
#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/document/sale_line.hpp"

namespace pos {

/// Who buys, and on what conditions: the result of the buyer step.
struct Buyer {
    int customer = 0;
    int subCustomer = 0; ///< a person authorised on the account; 0 for its holder
    InvoiceData invoiceData;
    QString info; ///< name, address and tax id in 60 characters; the special modes append their codes
    int policy = 0;
    int priceList = 0;
    int qualification = 0; ///< HabiCod, which grants the day-of-month discount
    Decimal globalCredit;
    Decimal creditWindow;  ///< what is left of the account's monthly window
    Decimal windowCeiling; ///< the whole window
    bool generalPublic = false;
    bool quickSale = false; ///< paid at once: nothing is asked about financing
    bool wantsInvoice = false;
};

/// The sale being made, from the buyer step until its header is recorded. Its lines live in the database.
struct Sale : OpenDocument {
    Buyer buyer;
    Service service;
    Decimal creditAvailable; ///< the buyer's window plus the allowance that the shop grants beyond it
};

/// How a step that the cashier can abandon ended.
enum class StepResult { Continue, Void };

/// How the payment of a ticket ended.
enum class PaymentResult { Paid, Void, LeftPending };

} // namespace pos
