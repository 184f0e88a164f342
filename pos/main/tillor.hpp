#pragma once
#include "ground/program/program.hpp"
#include "pos/till/modules.hpp"

namespace pos {

/// The program of the tills.
program::Definition tillor();

/// A till's whole life: start-up, then one login after another until the login screen is closed.
/// False when start-up found that it cannot sell.
bool runTill(Till& till);

/// Gives a till what its screens take for granted: the permission dialog and the devices of its settings.
void equip(Till& till);

/// Everything that can be started by name.
Modules allModules();

} // namespace pos
