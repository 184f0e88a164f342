#pragma once
#include "ground/core/context.hpp"

namespace pos {

/// Hands bytes to a printer of the system as one job, to be printed as they are. A name that is blank or names no
/// printer, in any case, means the default one. When documents go to a folder instead of a printer, so does this, as a
/// text file. False when the job was not taken.
bool printRawBytes(const Context& context, const QByteArray& bytes, const QString& printer);

} // namespace pos
