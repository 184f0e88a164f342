/*
 * Fills the export dialogs' list of formats and decides, asking the operator where needed, whether
 * a file may be written.
 */
#include "ground/export/screens/destination_fields.hpp"

#include "ground/core/operator.hpp"
#include "ground/system/files.hpp"

namespace listing {

FormatField::FormatField(const QString& label, const std::vector<Format>& offered, std::optional<Format> fixed)
    : ChoiceField(label) {
    // A fixed format replaces the offered ones, so it is the only entry when the list is locked.
    for (const Format format : fixed ? std::vector{*fixed} : offered)
        add({codeOf(format), captionOf(format)});
    enable(!fixed);
}

bool mayWrite(Operator& person, const QString& path, const QString& title) {
    if (path.isEmpty()) {
        person.tell("Ingrese el nombre del archivo", title);
        return false;
    }
    return os::locate(path).isEmpty() ||
           person.confirm("El archivo " + path + " ya existe, ¿ desea sobreescribirlo ?", title);
}

} // namespace listing
