#pragma once

#include <optional>

namespace cfe {

/// The bodies of a CFE that a till issues.
enum class CfeKind { Ticket, Invoice, Export };

/// What a CFE of a kind is for, as the units of its type code tell.
enum class Purpose { Sale = 1, CreditNote = 2, DebitNote = 3 };

/// The tens of the normal type code of each kind: 100, eTicket; 110, eFactura; 120, eFactura de exportación.
constexpr int tensOf(CfeKind kind) {
    switch (kind) {
    case CfeKind::Ticket: return 100;
    case CfeKind::Invoice: return 110;
    case CfeKind::Export: return 120;
    }
    return 0;
}

/// The authority's type code of a CFE of that kind and purpose: 112 is an eFactura's credit note.
constexpr int typeCodeOf(CfeKind kind, Purpose purpose) {
    return tensOf(kind) + static_cast<int>(purpose);
}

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
    // The tens 130 and 140 are the same bodies, of a sale made on behalf of another.
    constexpr int onBehalf = 30;
    for (const CfeKind kind : {CfeKind::Ticket, CfeKind::Invoice, CfeKind::Export}) {
        const int tens = normalType(cfeType) - units;
        if (tens == tensOf(kind) || (kind != CfeKind::Export && tens == tensOf(kind) + onBehalf))
            return kind;
    }
    return std::nullopt;
}

} // namespace cfe
