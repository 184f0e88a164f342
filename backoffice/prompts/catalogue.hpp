#pragma once
#include "backoffice/office/office.hpp"
#include "ground/db/row.hpp"

#include <optional>

// Each prompt gives the key of the row chosen, or nothing when the operator leaves it.
namespace backoffice {

/// Picks a family.
std::optional<int> wselfami(Office& office);
/// Picks a subfamily of the family.
std::optional<int> wselsfam(Office& office, int family);
/// Picks a product group.
std::optional<int> wselgrup(Office& office);
/// Picks a production map.
std::optional<int> wselmapa(Office& office);
/// Picks an origin.
std::optional<int> wselorig(Office& office);
/// Picks a size.
std::optional<int> wseltalle(Office& office);
/// Picks a variant.
std::optional<int> wselvari(Office& office);
/// Picks a colour.
std::optional<int> wselcolr(Office& office);
/// Picks a unit of measure.
std::optional<int> wselmedi(Office& office);
/// Picks a packing.
std::optional<int> wselempa(Office& office);
/// Picks an elaborating section.
std::optional<int> wselelab(Office& office);
/// Picks a brand.
std::optional<QString> wselmark(Office& office);
/// Picks a model.
std::optional<QString> wselmode(Office& office);
/// Picks a year of the model.
std::optional<int> wselanio(Office& office, const QString& model);

/// What a subfamily takes part in, as five letters that each keep their place: "CVSPT" for everything.
QString attributeLetters(const db::Row& subfamily);

} // namespace backoffice
