/*
 * Registers the price list form by name, opened on list 1 for any product with today's date; the
 * office's argument is not read.
 */
#include "backoffice/price_lists/price_list_form.hpp"

namespace backoffice {

void addPriceListModules(Modules& modules) {
    const QString group = "Listas de precios";
    modules.add("tnewpri",
                [](Office& office) {
                    constexpr int nationalList = 1;
                    priceListForm(office, nationalList, anyProduct, office.clock.today());
                },
                {"Precios Parametrizada", group});
}

} // namespace backoffice
