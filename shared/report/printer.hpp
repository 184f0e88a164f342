#pragma once

#include "shared/report/document.hpp"

#include <optional>

namespace report {

/// Where documents go. Nothing is printed while a transaction is open: store first, then print.
class Printer {
public:
    virtual ~Printer() = default;

    /// Empty when it was printed; else what went wrong, in words for the operator. `printerName` chooses one of the
    /// system's printers in place of the usual one.
    [[nodiscard]] virtual std::optional<QString> print(const Document& document, const QString& printerName = {}) = 0;
    /// The printers that may be asked for by name.
    [[nodiscard]] virtual QStringList names() const { return {}; }
};

} // namespace report
