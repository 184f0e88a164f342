#pragma once

#include <optional>

namespace cfe {

/// The bodies of a CFE that a till issues.
enum class CfeKind { Ticket, Invoice, Export };

/// Each type of a contingency document is the normal one plus 100.
constexpr int normalType(int cfeType) {
    return cfeType > 200 ? cfeType - 100 : cfeType;
}

/// The only body in which the authority's schema admits a type code. Empty for remittances, withholding receipts
/// and codes that it does not know. The tens tell the kind; the units, a sale (1) from its two notes (2 and 3).
constexpr std::optional<CfeKind> kindOf(int cfeType) {
    const int units = cfeType % 10;
    if (units < 1 || units > 3)
        return std::nullopt;
    switch (normalType(cfeType) - units) {
    case 100:
    case 130: return CfeKind::Ticket;
    case 110:
    case 140: return CfeKind::Invoice;
    case 120: return CfeKind::Export;
    default: return std::nullopt;
    }
}

} // namespace cfe
