/*
 * Registers the forms for dollar rates, barcode templates and document types in the given
 * `Modules`, under fixed names.
 */
#include "pos/till/modules.hpp"
#include "pos/admin/barcode_formats.hpp"
#include "pos/admin/document_types.hpp"
#include "pos/admin/exchange_rates.hpp"

namespace pos {

void addAdminModules(Modules& modules) {
    modules.add("pkdaycot", editTodaysDollarRates);
    modules.add("tbarras", editBarcodeTemplates);
    modules.add("tvdtipo", editDocumentTypes);
}

} // namespace pos
