#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/settlement/ticket.hpp"
#include "schema/document_key.hpp"

namespace noctar {

/// Settles a ticket whose fiscal documents have been posted: turns its payments into collections and refunds, applies
/// those and its credit notes, and puts the trace of its decisions in front of the observation in its header, which
/// the posting stores with the ticket's new status in one write. `header` is the ticket's row of KVENTA as the posting
/// locked it, `payments` its rows of KPAGO and `fiscalDocuments` as fiscalDocumentsAgainst() gives them once they are
/// posted. It runs inside the posting's transaction, and throws Refusal when the ticket cannot be settled whole.
void settleTicket(BatchMemory& memory, db::Row& header, QDate date, std::vector<Payment> payments,
                  std::vector<FiscalDocument> fiscalDocuments);

} // namespace noctar
