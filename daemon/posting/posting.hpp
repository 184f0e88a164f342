#pragma once
#include "daemon/books/missing_price.hpp"
#include "schema/document_key.hpp"
#include "shared/core/context.hpp"

namespace noctar {

/// Whatever is not Posted has left the sale as it was.
enum class PostingResult {
    Posted = 0,
    NoBranch = 1,
    NoPayments = 2,   ///< a ticket with something to pay has no payment row
    Duplicate = 3,    ///< its back-office document exists already
    NotConfirmed = 4, ///< a till has taken it back, or it has been posted meanwhile
    Refused = 5,      ///< for the reason in the audit trail
};

/// Posts one confirmed sale, all of it or nothing. An invoice or credit note becomes a back-office document with its
/// stock movements, due dates, balance and journal entry; a ticket is settled, after its own fiscal documents.
/// `askPrice` may wait for a person: it is called with no transaction open, and the posting then starts again.
PostingResult pdaem2015(Context& context, const DocumentKey& sale, const MissingPriceSource& askPrice = {});

} // namespace noctar
