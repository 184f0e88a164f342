#pragma once

#include "ground/report/document.hpp"

namespace report {

/// A document as RTF, for a word processor. Each text is a frame of its own, so the pages look as they print.
QByteArray richText(const Document& document);

} // namespace report
