#pragma once

#include "ground/core/settings.hpp"

// Stored passwords are scrambled, not hashed: `USUARI` is filled by other programs, and the certificate's password
// is needed back. The setting `scramble` lists pairs of characters that swap places, so scrambling twice gives the
// text again. Both functions throw Settings::Error when it is not a list of distinct pairs.

/// Scrambles or unscrambles a text, keeping its length.
QString scrambledText(const Settings& settings, const QString& text);

/// Scrambles or unscrambles a login password: always 10 characters, cut or filled with blanks first.
QString scrambledPassword(const Settings& settings, const QString& text);
