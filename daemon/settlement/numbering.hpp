#pragma once
#include "daemon/batch/batch_memory.hpp"
#include "daemon/batch/refusal.hpp"
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"
#include "schema/document_key.hpp"

namespace noctar {

inline const QString collectionType = prefixOf(DocumentKind::Collection).toString();
inline const QString refundType = prefixOf(DocumentKind::Refund).toString();

/// No range can give a number. Only a person can mend that, so the reason is shown as well as audited.
struct OutOfNumbers : Refusal {
    using Refusal::Refusal;
};

/// A document's number was drawn as free and found stored when the document went in: another writer stored it after
/// the draw looked, or, in a batch, after the batch read which numbers were stored. The header under it is that
/// writer's, never the document's. Alone, the sale is refused with it; in a batch, no one sale is to blame for it, and
/// the batch is taken back, to be posted again sale by sale, each of which reads anew.
struct NumberTaken : Refusal {
    explicit NumberTaken(const DocumentKey& document);
};

struct DrawnNumber {
    DocumentKey document; ///< its type is the code, filled to five characters, and the range's series: "CCDO AA"
    int branch = 0;       ///< whose range gave it
};

/// Draws and reserves the first free number of a type. Branch 0 is this workstation's. Throws OutOfNumbers.
/// The range's counter stays where it is until markNumberUsed() is told of the stored document. The caller stores the
/// document under the number, or throws: in a batch the number counts as stored from here
/// (BatchMemory::knownNumbers()).
DrawnNumber drawDocumentNumber(BatchMemory& memory, const QString& typeCode, int branch);

/// Makes a stored document's number the last one used of the authorised ranges that contain it. The header is read as
/// stored.
void markNumberUsed(BatchMemory& memory, const DocumentKey& document);
/// As above, with the document's header at hand.
void markNumberUsed(BatchMemory& memory, const db::Row& header);

} // namespace noctar
