/*
 * Weighs digits 3, 1, 3 and on from the right; a skipped character still takes its turn.
 */
#include "ground/core/check_digit.hpp"

int gs1CheckDigit(QStringView code) {
    int sum = 0;
    int weight = 3;
    for (auto c = code.rbegin(); c != code.rend(); ++c, weight = 4 - weight) {
        if (*c >= u'0' && *c <= u'9')
            sum += weight * c->digitValue();
    }
    // The outer remainder turns 10 into 0 when the sum already ends in 0.
    return (10 - sum % 10) % 10;
}
