#pragma once

#include <QString>

/// The GS1 check digit of a code: for 12 digits, the last digit of the EAN-13. Anything but a digit counts as 0.
int gs1CheckDigit(QStringView code);
