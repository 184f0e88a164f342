#pragma once

#include "shared/core/clock.hpp"
#include "shared/core/settings.hpp"
#include "shared/report/printer.hpp"

namespace report {

/// Prints on the system's printer or, when the setting `pdffolder` names a folder, into a new PDF file there.
class WorkstationPrinter final : public Printer {
public:
    WorkstationPrinter(const Settings& settings, const Clock& clock) : settings_(settings), clock_(clock) {}

    std::optional<QString> print(const Document& document, const QString& printerName = {}) override;
    [[nodiscard]] QStringList names() const override;

private:
    [[nodiscard]] std::optional<QString> printToFolder(const Document& document, const QString& folder) const;

    const Settings& settings_;
    const Clock& clock_;
};

} // namespace report
