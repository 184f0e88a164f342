#pragma once
#include "ground/core/registry.hpp"
#include "pos/till/till.hpp"

namespace pos {

/// What can be started by name at a till. A feature joins with a file `modules.cpp` in its folder, which the build
/// finds by a line of this form:
///
///     void addClosingModules(Modules& modules) {
using Modules = modules::Registry<Till>;

} // namespace pos
