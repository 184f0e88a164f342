#pragma once

#include "ground/core/context.hpp"

namespace tools {

/// Names a self-signed certificate in the company's row. Its two files are written first, unless they are there.
void certifyCompany(Context& context, const QString& basePath, const QString& password);

} // namespace tools
