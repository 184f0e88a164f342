#include "pos/till/modules.hpp"

#include "pos/admin/reports/entries.hpp"

namespace pos {

void addReportModules(Modules& modules) {
    modules.add("wkresdia", wkresdia);
    modules.add("pkresext", pkresext);
    modules.add("pkresex2", pkresex2);
    modules.add("pkpap", pkpap);
    modules.add("pkcobr", pkcobr);
    modules.add("pkresven", pkresven);
    modules.add("pkprefac", pkprefac);
    modules.add("pkoperol", pkoperol);
    modules.add("pkopepue", pkopepue);
    modules.add("pkopertr", pkopertr);
}

} // namespace pos
