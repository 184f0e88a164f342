/*
 * Registers the prize promotions console under its module name.
 */
#include "pos/till/modules.hpp"

#include "pos/sale/promotions/screens/promotion_screens.hpp"

namespace pos {

void addPromotionModules(Modules& modules) {
    modules.add("wpromociones", showPrizePromotions);
}

} // namespace pos
