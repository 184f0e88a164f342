#pragma once

#include "ground/report/document.hpp"

#include <functional>
#include <optional>

namespace report {

/// Where documents go. Nothing is printed while a transaction is open: store first, then print.
class Printer {
public:
    /// Told what went wrong with a document that was printed without waiting for it.
    using Failed = std::function<void(const QString& failure)>;
    /// Told that it was printed, on whatever thread printed it, at once: a program that stops a moment later must not
    /// print it again.
    using Printed = std::function<void()>;

    virtual ~Printer() = default;

    /// Empty when it was printed; else what went wrong, in words for the operator. `printerName` chooses one of the
    /// system's printers in place of the usual one.
    [[nodiscard]] virtual std::optional<QString> print(const Document& document, const QString& printerName = {}) = 0;
    /// Prints on the usual printer, after whatever was handed over before, without making the caller wait when the
    /// printer can queue it; `failed` then hears of a failure later, on the caller's thread. By default it waits.
    virtual void printLater(const Document& document, const Failed& failed, const Printed& printed = {}) {
        if (const std::optional<QString> failure = print(document))
            failed(*failure);
        else if (printed)
            printed();
    }
    /// The printers that may be asked for by name.
    [[nodiscard]] virtual QStringList names() const { return {}; }
};

} // namespace report
