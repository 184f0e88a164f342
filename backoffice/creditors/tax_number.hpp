#pragma once
#include <QString>

namespace backoffice {

/// Checks a Uruguayan tax number: twelve digits, a fixed shape and a modulo-11 check digit. Gives "OK" or the message
/// of the first rule broken. The text is read by position as it comes, blanks included.
QString checkTaxNumber(QStringView number);

} // namespace backoffice
