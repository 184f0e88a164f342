#pragma once

#include "ground/core/decimal.hpp"

// An amount in Spanish words, as receipts print it: "un mil doscientos treinta y cuatro con 56/100.".
// The amount is 0 or more and below 10^15; any other throws Decimal::Error.

/// In lower case without accents.
QString amountInWords(Decimal amount);
/// With the accents of "millón" and "billón".
QString amountInAccentedWords(Decimal amount);
/// In upper case without accents.
QString amountInUpperCaseWords(Decimal amount);
