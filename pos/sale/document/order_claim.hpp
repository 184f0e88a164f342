#pragma once
#include "ground/core/context.hpp"
#include "schema/sales.hpp"

// Every change of hands of an order, a container return or a collection order goes through here.
namespace pos {

/// Whether a till may take an order in that status. A collection order stays open to that until it is collected.
bool isClaimable(const DocumentKey& order, SaleStatus status);

/// Takes an order for this till and leaves it in status `taken`. False, with nothing changed, when it is not there to
/// be taken. It is one conditional update, so of any tills that try at once exactly one succeeds.
[[nodiscard]] bool claimOrder(Context& context, const DocumentKey& order, SaleStatus taken);

/// The document that a collection order's 14 characters name, as a barcode's reference and a payment's instrument
/// number carry them: 7 of type with its series, then 7 of number.
DocumentKey orderNamedIn(const QString& id);

/// Makes a collection order collectable again. Any other document stays taken.
void giveOrderBack(Context& context, const DocumentKey& order, SaleStatus open = SaleStatus::Recorded);

} // namespace pos
