#pragma once
#include "daemon/ledger/journal.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"

namespace noctar {

/// An instrument that a collection or refund moved, as its journal posts it.
struct MovedInstrument {
    QString type;
    QString number;
    int issuer = 0;
    Decimal amount;
    int currency = 0;
    Decimal account;
};

/// Posts a stored collection or refund, with its instruments and any exchange difference, to an entry of the cash
/// journal. Throws Refusal when an amount has no value in national currency.
void postCashDocument(BatchMemory& memory, const DocumentKey& document, const Entry& entry);
/// As above, with the document's header as the transaction has read it for update.
void postCashDocument(BatchMemory& memory, const DocumentKey& document, db::Row& header, const Entry& entry);
/// As above, for a document just issued, with the instruments that it has moved: it has no other movements, and they
/// are not read back.
void postCashDocument(BatchMemory& memory, const DocumentKey& document, db::Row& header, const Entry& entry,
                      std::vector<MovedInstrument> instruments);

/// Adds an instalment to the capital that a folder's customer has paid in, and posts it. A negative amount gives
/// capital back, and goes to the customer's history instead of the journal.
void postCapitalInstalment(BatchMemory& memory, const Folder& folder, Decimal amount, QDate date,
                           const DocumentKey& document);

} // namespace noctar
