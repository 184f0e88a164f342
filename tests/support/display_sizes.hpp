#pragma once
#include <QSize>

#include <gtest/gtest.h>

#include <string>

/// The smallest and the largest display that a till or the back office is laid out for, for a suite that walks its
/// screens at each: `INSTANTIATE_TEST_SUITE_P(Displays, Suite, displaySizes(), displayName);`
inline auto displaySizes() {
    return testing::Values(QSize(1024, 768), QSize(1920, 1080));
}

inline std::string displayName(const testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
}
