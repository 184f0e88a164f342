#pragma once
#include "pos/till/till.hpp"

namespace pos {

/// Prints a sale document from a text template, to the serial ticket printer when the output begins "COM" and to the
/// system's printer otherwise. The number of named copies printed; 0 when the template asks for one copy only, and 0
/// when nothing was printed.
int xkinterp(Till& till, const QString& type, int number, const QString& templateFile, const QString& output);

} // namespace pos
