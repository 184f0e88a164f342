#pragma once
#include "ground/export/listing.hpp"

// Text for other programs to read: Windows-1252, a decimal point, dates as yyyymmdd, and no heading line.
namespace listing {

/// One line for each row, with texts in double quotes.
QByteArray delimitedText(const Listing& listing, char separator);

/// One line for each row, in columns of fixed width with nothing between them.
QByteArray columnarText(const Listing& listing);

/// The declared width of each column, or more where a number needs it.
std::vector<int> fieldWidths(const Listing& listing);

/// A value in exactly that many bytes: a number at the right, all else at the left.
QByteArray fixedField(const Value& value, const Column& column, int width);

} // namespace listing
