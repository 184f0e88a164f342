#pragma once
#include "ground/core/context.hpp"

namespace pos {

/// The form of the template fields, the only writer of KAVDEF. A till reads the table when it starts.
void editTemplateFields(Context& context);

/// The supervisor's editor of template files: it starts each file from a skeleton and writes it in Windows-1252.
void editTemplateFiles(Context& context);

/// Picks a template field. Its reference as wide as the field prints, "[12    ]"; empty when none is chosen.
QString pickTemplateField(Context& context);

enum class FileAction { Open, Save };

/// Asks for the name of a template file, without its extension. The name with ".fmt"; blank when none was accepted.
/// A file to open must exist, and one to save over is replaced only when the person says so.
QString askTemplateFile(Context& context, FileAction action);

/// The skeleton of a new template: comments naming its author and date, then the four sections.
QString templateSkeleton(QDate today, const QString& author);

} // namespace pos
