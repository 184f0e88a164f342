/*
 * Builds the messages of database errors and of waits on a lock.
 */
#include "ground/db/error.hpp"

namespace db {

Error::Error(const QString& number, const QString& text)
    : std::runtime_error(QString("Error %1 de la base de datos: %2").arg(number, text).toStdString()), number_(number),
      text_(text) {}

// With `held` empty the whole database is reported as reserved, otherwise one record.
QString Wait::described() const {
    const QString by = holder.isEmpty() ? QString("otro") : holder;
    return held.isEmpty() ? "Base de datos reservada por " + by : "Registro de " + held + " reservado por " + by;
}

} // namespace db
