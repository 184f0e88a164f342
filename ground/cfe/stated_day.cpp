/*
 * Reads the FchEmis element as an ISO date and falls back to lastChange when that gives no valid
 * date.
 */
#include "ground/cfe/stated_day.hpp"

#include "ground/core/xml_text.hpp"

namespace cfe {

QDate statedDay(const QString& storedCfe, const QDate& lastChange) {
    const QDate issued =
        QDate::fromString(xmltext::elementContent(xmltext::elementNamed(storedCfe, "FchEmis")), Qt::ISODate);
    return issued.isValid() ? issued : lastChange;
}

} // namespace cfe
