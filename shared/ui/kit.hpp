#pragma once
// All that a screen needs. docs/screens.md shows how to write one.
#include "shared/ui/desk.hpp"
#include "shared/ui/model/list.hpp"
#include "shared/ui/screen.hpp"
