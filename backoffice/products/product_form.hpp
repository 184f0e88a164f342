#pragma once
#include "backoffice/office/office.hpp"
#include "backoffice/products/side_jobs.hpp"

namespace backoffice {

/// Creates and maintains products one at a time: their definition, attributes and stock, with what their subfamily
/// imposes shown beside. `opened` fixes the product; 0 lets any code be typed.
void productForm(Office& office, qint64 opened);

/// Asks on which attributes the other products of a master must agree with this one to take its weight. Empty when
/// the operator cancels.
std::optional<ReplicationFilter> askReplicationFilter(Office& office, qint64 master);

} // namespace backoffice
