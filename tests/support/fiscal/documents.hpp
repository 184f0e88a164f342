#pragma once

#include "ground/cfe/element.hpp"

/// Small documents of the authority's kinds, each as little as its schema lets it hold.
namespace documents {

/// A day's e-Ticket of one line, unsigned.
cfe::Element ticket(int number);

/// The envelope that carries those tickets to the authority.
cfe::Element envelope(std::initializer_list<int> numbers);

/// A day's report of tickets, of a late credit note and of an export remittance.
cfe::Element dailyReport();

} // namespace documents
