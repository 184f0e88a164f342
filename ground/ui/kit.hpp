#pragma once
// All that a screen needs. docs/screens.md shows how to write one.
#include "ground/ui/desk.hpp"
#include "ground/ui/model/list.hpp"
#include "ground/ui/screen.hpp"
