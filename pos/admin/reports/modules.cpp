/*
 * Registers ten report functions under short text keys in the Modules that the caller passes. The
 * functions are only handed over here, so registering them reads nothing from the database.
 */
#include "pos/till/modules.hpp"

#include "pos/admin/reports/entries.hpp"

namespace pos {

void addReportModules(Modules& modules) {
    modules.add("wkresdia", showDaySalesByMeans);
    modules.add("pkresext", exportDiscriminatedDaySummary);
    modules.add("pkresex2", exportCompleteDaySummary);
    modules.add("pkpap", exportPaymentPapers);
    modules.add("pkcobr", exportTillInterventions);
    modules.add("pkresven", exportSalesPerUser);
    modules.add("pkprefac", exportPreInvoicing);
    modules.add("pkoperol", exportRollOperations);
    modules.add("pkopepue", exportWorkstationOperations);
    modules.add("pkopertr", exportDocumentOperations);
}

} // namespace pos
