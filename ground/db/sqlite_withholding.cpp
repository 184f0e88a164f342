#include "ground/db/sqlite_withholding.hpp"

#include "ground/db/error.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace db::sqlite {
namespace {

bool sameName(const char* name, const std::string& other) {
    return name != nullptr && sqlite3_stricmp(name, other.c_str()) == 0;
}

/// The number that SQLite gives a statement refused by its authorizer.
const QString notAuthorised = QString::number(SQLITE_AUTH);

} // namespace

Withholding::Withholding(sqlite3* connection, std::span<const ColumnName> columns) : connection_(connection) {
    for (const ColumnName& column : columns)
        columns_.emplace_back(column.table.toStdString(), column.column.toStdString());
    sqlite3_db_config(connection_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(connection_, &Withholding::authorize, this);
}

Withholding::~Withholding() {
    sqlite3_set_authorizer(connection_, nullptr, nullptr);
}

void Withholding::begin() {
    read_.clear();
    refusal_.clear();
}

void Withholding::check(sqlite3_stmt* statement) const {
    if (!read_.isEmpty() && sqlite3_stmt_readonly(statement) == 0)
        throw Error(notAuthorised, "No se puede leer " + read_ + " por esta conexión");
}

int Withholding::authorize(void* self, int action, const char* first, const char* second, const char* schema,
                           const char* /*inner*/) {
    return static_cast<Withholding*>(self)->decide(action, first, second, schema);
}

int Withholding::decide(int action, const char* first, const char* second, const char* schema) {
    const bool inTemp = schema != nullptr && sqlite3_stricmp(schema, "temp") == 0;
    switch (action) {
    case SQLITE_READ:
        if (!isWithheld(first, second))
            return SQLITE_OK;
        if (read_.isEmpty())
            read_ = QString::fromUtf8(first) + '.' + QString::fromUtf8(second);
        return SQLITE_IGNORE;
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TRIGGER:
        return refuse(
            "Esta conexión no crea vistas ni disparadores permanentes: otras los ejecutarían sin sus límites");
    case SQLITE_CREATE_VTABLE:
        return inTemp ? SQLITE_OK
                      : refuse("Esta conexión no crea tablas virtuales permanentes: otras las leerían sin sus límites");
    case SQLITE_ALTER_TABLE: return refuseOnWithheld(second, "no modifica la tabla");
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
        // An index's order tells how the values that it holds compare with those of rows of one's own.
        return refuseOnWithheld(second, "no crea índices en la tabla");
    case SQLITE_ATTACH:
        // VACUUM takes an empty name for the copy that it makes and puts back; any other is a file.
        if (first != nullptr && *first != '\0')
            return refuse("Esta conexión no abre ni copia otros archivos de base de datos");
        break;
    default: break;
    }
    return SQLITE_OK;
}

bool Withholding::isWithheld(const char* table, const char* column) const {
    return std::ranges::any_of(columns_, [&](const auto& withheld) {
        return sameName(table, withheld.first) && sameName(column, withheld.second);
    });
}

bool Withholding::holdsWithheld(const char* table) const {
    return std::ranges::any_of(columns_, [&](const auto& withheld) { return sameName(table, withheld.first); });
}

int Withholding::refuseOnWithheld(const char* table, const char* what) {
    if (!holdsWithheld(table))
        return SQLITE_OK;
    return refuse(QString("Esta conexión %1 %2, que tiene columnas que no lee").arg(what, QString::fromUtf8(table)));
}

int Withholding::refuse(const QString& why) {
    if (refusal_.isEmpty())
        refusal_ = why;
    return SQLITE_DENY;
}

} // namespace db::sqlite
