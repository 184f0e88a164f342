#pragma once
#include "backoffice/office/office.hpp"

namespace backoffice {

/// "Modelos": the vehicle models by brand, each with the years in which it was made. Opened on a model, it keeps to
/// that one, so that years can be added to it.
void modelsForm(Office& office, const QString& model);

} // namespace backoffice
