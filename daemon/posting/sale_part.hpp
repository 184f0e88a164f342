#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "daemon/posting/posting_batch.hpp"
#include "daemon/posting/read_ahead.hpp"
#include "ground/db/database.hpp"
#include "schema/document_key.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace noctar {

/// The part of a batch's transaction that a sale is posted in, with what the batch keeps in memory as it was when the
/// part began: leaving it unkept takes them back together.
class SalePart {
public:
    SalePart(BatchMemory& memory, const DocumentKey& sale)
        : sale(sale), memory_(memory), savepoint_(memory.context.db), events_(memory.auditTrail.keptCount()),
          journal_(memory.openEntries()) {
        memory.beginSale();
    }
    SalePart(const SalePart&) = delete;
    SalePart& operator=(const SalePart&) = delete;
    ~SalePart() {
        if (kept_)
            return;
        memory_.takeBackSale();
        memory_.auditTrail.forgetSince(events_);
    }

    void keep() {
        journal_.commit();
        savepoint_.commit();
        kept_ = true;
    }

    /// A ticket's documents as the batch has them at hand, when this part posted one of them: the ticket may then be
    /// settled in it, which spares the server a round trip a sale. None otherwise.
    [[nodiscard]] std::optional<std::vector<FiscalDocument>> documentsSettledHere(const DocumentKey& ticket) const {
        if (!ticket.settlesAsTicket())
            return std::nullopt;
        std::optional<std::vector<FiscalDocument>> documents = documentsAtHandOf(memory_, ticket);
        if (documents && std::ranges::none_of(*documents, [&](const FiscalDocument& each) { return each.key == sale; }))
            return std::nullopt;
        return documents;
    }

    const DocumentKey sale; ///< the one that it began with

private:
    BatchMemory& memory_;
    db::Savepoint savepoint_;
    std::size_t events_;
    OpenEntries::Savepoint journal_;
    bool kept_ = false;
};

/// A batch in progress: its transaction, its memory with the journal entries that its sales post to, and the part of
/// the sale posted last while it is open. Each refers to those before it, and goes before them.
struct OpenBatch {
    OpenBatch(Context& context, db::Durability durability, MissingPriceSource missingPrices,
              BatchMemory::SaleWrites saleWrites)
        : transaction(context.db, db::Locks::GiveUp, durability), batch(context, std::move(missingPrices), saleWrites) {
    }

    db::Transaction transaction;
    PostingBatch batch;
    /// A document's part, left open once it is posted for its ticket, which usually comes next; taken back when it
    /// ends unkept.
    std::unique_ptr<SalePart> part;
};

} // namespace noctar
