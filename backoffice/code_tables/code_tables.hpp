#pragma once
#include "backoffice/office/office.hpp"
#include "ground/ui/forms/model/level.hpp"

namespace backoffice {

/// Maintains the colours.
void tcolor(Office& office);
/// Maintains the product groups.
void tprodgr(Office& office);
/// Maintains the origins.
void torigen(Office& office);
/// Maintains the sizes.
void ttalles(Office& office);
/// Maintains the variants.
void tvarian(Office& office);
/// Maintains the units of measure.
void tmedida(Office& office);
/// Maintains the list of elaborating sections.
void telabor(Office& office);
/// Maintains the packings.
void tempaqu(Office& office);
/// Maintains the brands.
void tmarcas(Office& office);

/// Maintains the lines of business of customers and creditors; a code other than 0 keeps the form on that one.
void tramos(Office& office, int code);

/// Inserts, updates, deletes or displays folder types; only `type`, unless that is blank. Gives the mode in which the
/// form ended: Update for a deletion that was stopped.
forms::Mode tcarpti(Office& office, const QString& type, forms::Mode mode);

} // namespace backoffice
