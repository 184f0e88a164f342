#pragma once
#include "ground/report/document.hpp"

struct Context;

namespace ui {

/// Shows a document page by page, and prints it when asked to.
void preview(Context& context, const report::Document& document);

} // namespace ui
