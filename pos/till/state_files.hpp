#pragma once
#include "ground/core/context.hpp"
#include "schema/document_key.hpp"

#include <optional>

namespace pos {

/// Where a till keeps what it must remember across a restart: the file `stem`-WORKSTATION.txt, in the folder that the
/// setting `statefolder` names, the working folder by default. Named after the workstation, so that tills that share
/// a folder do not share the file; whatever in the name is not a letter or a digit becomes an underscore, so that no
/// name can point outside the folder.
QString stateFile(const Context& context, const QString& stem);

/// The document that the first two words of a line of such a file name, as `documentName` writes it: "TICKAA 32".
/// Empty when they name none.
std::optional<DocumentKey> keyInWords(const QStringList& words);

} // namespace pos
