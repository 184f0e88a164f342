#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "ground/db/database.hpp"
#include "schema/document_key.hpp"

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

    const DocumentKey sale; ///< the one that it began with

private:
    BatchMemory& memory_;
    db::Savepoint savepoint_;
    std::size_t events_;
    OpenEntries::Savepoint journal_;
    bool kept_ = false;
};

} // namespace noctar
