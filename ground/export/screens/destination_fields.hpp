#pragma once
#include "ground/export/format.hpp"
#include "ground/ui/model/fields.hpp"

class Operator;

// What the export dialogs of the two programs have in common.
namespace listing {

inline constexpr auto exportTitle = "Exportación a un archivo";

/// A list of formats, which starts on the first.
class FormatField : public ui::ChoiceField {
public:
    /// With a `fixed` format the list shows that one and cannot be changed.
    FormatField(const QString& label, const std::vector<Format>& offered, std::optional<Format> fixed);

    [[nodiscard]] Format format() const { return *formatOf(value()); }
    [[nodiscard]] bool isFile() const { return !extensionOf(format()).isEmpty(); }
};

/// Whether the file may be written: it has a name, and is new or may be overwritten. `title` heads the boxes.
bool mayWrite(Operator& person, const QString& path, const QString& title);

} // namespace listing
