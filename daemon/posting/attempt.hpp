#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/posting/outcome.hpp"
#include "daemon/posting/posting.hpp"
#include "daemon/settlement/ticket.hpp"
#include "schema/document_key.hpp"

#include <optional>
#include <vector>

namespace noctar {

struct ConfirmedSale;

/// One try at posting one sale, inside a savepoint of the batch's transaction.
class Attempt {
public:
    /// `documents`, when given, are a ticket's fiscal documents as read before it was offered: none of them was
    /// posted since.
    Attempt(BatchMemory& memory, const DocumentKey& key, std::optional<std::vector<FiscalDocument>> documents);

    /// Once the sale has waited for a held row, the status line says that, and not again which sale is posted.
    void afterAWait() { announces_ = false; }

    /// Posts the sale in the open part of the batch, whose journal it leaves balanced, and tells how it went.
    Outcome run();

    /// Written in the batch once the attempt's own writes have been taken back.
    void auditRefusal(const QString& reason);

private:
    /// What may leave the sale as it is comes first.
    PostingResult checkAndPost();
    /// A ticket's settlement sets its observation on the header, which is then stored with its status in one write.
    /// `sale` refers to `header`, which is handed on once the sale is posted.
    void post(const ConfirmedSale& sale, db::Row& header, std::vector<Payment> payments);
    /// `saleHeader` is the sale's in KVENTA, marked posted, which goes with the document's rows.
    void postDocument(const ConfirmedSale& sale, db::Row& saleHeader);

    Context& context_;
    BatchMemory& memory_;
    const DocumentKey& key_;
    std::optional<std::vector<FiscalDocument>> documents_;
    SaleRows rows_; ///< what the sale begins with, as the batch read it ahead or as it is read now
    bool announces_ = true;
    int user_ = company::currentUser;
    int customer_ = 0;
};

} // namespace noctar
