#pragma once
#include <QString>

struct Context;

namespace ui {

/// Walks the folders to choose a file, which need not exist yet, and returns its whole path; blank when cancelled.
/// `types` is a list of description:extension pairs with ";" between them; blank offers the usual types of export.
QString chooseFile(Context& context, const QString& types = {});

} // namespace ui
