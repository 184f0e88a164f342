#include "pos/till/modules.hpp"

#include "pos/sale/review/review.hpp"

namespace pos {

void addReviewModules(Modules& modules) {
    modules.add("wkventa", wkventa);
    modules.add("wpend2", wpend2);
}

} // namespace pos
