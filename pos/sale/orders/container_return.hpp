#pragma once
#include "ground/core/decimal.hpp"
#include "schema/document_key.hpp"

#include <vector>

namespace pos {

struct Till;

/// A returnable container, and how many of it a customer has brought back.
struct Container {
    qint64 product = 0;
    QString description;
    Decimal net; ///< of one, in national currency and unrounded
    Decimal vatRate;
    bool lacksRate = false; ///< `net` is 0 only because today has no exchange rate
    Decimal quantity;
};

/// The products of the container family by description, at today's prices and with no quantity yet.
std::vector<Container> returnableContainers(Till& till);

/// Stores the containers that have a quantity as a return that waits for a till, and prints its slip.
/// False, with nothing stored and the person told why, when there are none or they cannot be priced or numbered.
bool recordContainerReturn(Till& till, int customer, std::vector<Container> containers);

} // namespace pos
