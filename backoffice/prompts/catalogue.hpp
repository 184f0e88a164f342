#pragma once
#include "backoffice/office/office.hpp"
#include "ground/db/row.hpp"

#include <optional>

// Each prompt gives the key of the row chosen, or nothing when the operator leaves it.
namespace backoffice {

/// Picks a family.
std::optional<int> pickFamily(Office& office);
/// Picks a subfamily of the family.
std::optional<int> pickSubfamily(Office& office, int family);
/// Picks a product group.
std::optional<int> pickProductGroup(Office& office);
/// Picks a production map.
std::optional<int> pickMap(Office& office);
/// Picks an origin.
std::optional<int> pickOrigin(Office& office);
/// Picks a size.
std::optional<int> pickSize(Office& office);
/// Picks a variant.
std::optional<int> pickVariant(Office& office);
/// Picks a colour.
std::optional<int> pickColour(Office& office);
/// Picks a unit of measure.
std::optional<int> pickUnitOfMeasure(Office& office);
/// Picks a packing.
std::optional<int> pickPacking(Office& office);
/// Picks an elaborating section.
std::optional<int> pickElaboratingSection(Office& office);
/// Picks a brand.
std::optional<QString> pickBrand(Office& office);
/// Picks a model.
std::optional<QString> pickModel(Office& office);
/// Picks a year of the model.
std::optional<int> pickModelYear(Office& office, const QString& model);

/// What a subfamily takes part in, as five letters that each keep their place: "CVSPT" for everything.
QString attributeLetters(const db::Row& subfamily);

} // namespace backoffice
