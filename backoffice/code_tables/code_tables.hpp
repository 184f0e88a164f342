#pragma once
#include "backoffice/office/office.hpp"
#include "ground/ui/forms/model/level.hpp"

namespace backoffice {

/// Maintains the colours.
void coloursForm(Office& office);
/// Maintains the product groups.
void productGroupsForm(Office& office);
/// Maintains the origins.
void originsForm(Office& office);
/// Maintains the sizes.
void sizesForm(Office& office);
/// Maintains the variants.
void variantsForm(Office& office);
/// Maintains the units of measure.
void unitsOfMeasureForm(Office& office);
/// Maintains the list of elaborating sections.
void elaboratingSectionsForm(Office& office);
/// Maintains the packings.
void packingsForm(Office& office);
/// Maintains the brands.
void brandsForm(Office& office);

/// Maintains the lines of business of customers and creditors; a code other than 0 keeps the form on that one.
void linesOfBusinessForm(Office& office, int code);

/// Inserts, updates, deletes or displays folder types; only `type`, unless that is blank. Gives the mode in which the
/// form ended: Update for a deletion that was stopped.
forms::Mode folderTypesForm(Office& office, const QString& type, forms::Mode mode);

} // namespace backoffice
