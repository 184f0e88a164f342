#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// "Modelos y Cod. de Fabrica": the models and years that a stored product fits, and its factory codes. A product
/// that is not stored is refused and nothing is written.
void productModelsForm(Office& office, qint64 product);

} // namespace backoffice
