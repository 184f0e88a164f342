#include "ground/db/sqlite_withholding.hpp"

#include "ground/db/error.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace db::sqlite {
namespace {

using namespace std::string_view_literals;

/// What a select of the shop's rows calls: the engine's functions of values, dates, numbers and JSON, its aggregates
/// and window functions, and our own. None gives what the library holds in memory or reaches outside the database.
constexpr std::array allowedFunctions{
    // values and texts
    "abs"sv, "char"sv, "coalesce"sv, "format"sv, "glob"sv, "hex"sv, "ifnull"sv, "iif"sv, "instr"sv, "length"sv,
    "like"sv, "likelihood"sv, "likely"sv, "lower"sv, "ltrim"sv, "max"sv, "min"sv, "nullif"sv, "octet_length"sv,
    "printf"sv, "quote"sv, "random"sv, "replace"sv, "round"sv, "rtrim"sv, "sign"sv, "soundex"sv, "substr"sv,
    "substring"sv, "trim"sv, "typeof"sv, "unicode"sv, "unlikely"sv, "upper"sv,
    // numbers
    "acos"sv, "acosh"sv, "asin"sv, "asinh"sv, "atan"sv, "atan2"sv, "atanh"sv, "ceil"sv, "ceiling"sv, "cos"sv, "cosh"sv,
    "degrees"sv, "exp"sv, "floor"sv, "ln"sv, "log"sv, "log10"sv, "log2"sv, "mod"sv, "pi"sv, "pow"sv, "power"sv,
    "radians"sv, "sin"sv, "sinh"sv, "sqrt"sv, "tan"sv, "tanh"sv, "trunc"sv,
    // dates
    "current_date"sv, "current_time"sv, "current_timestamp"sv, "date"sv, "datetime"sv, "julianday"sv, "strftime"sv,
    "time"sv, "timediff"sv, "unixepoch"sv,
    // aggregates and windows
    "avg"sv, "count"sv, "group_concat"sv, "sum"sv, "total"sv, "cume_dist"sv, "dense_rank"sv, "first_value"sv, "lag"sv,
    "last_value"sv, "lead"sv, "nth_value"sv, "ntile"sv, "percent_rank"sv, "rank"sv, "row_number"sv,
    // JSON
    "->"sv, "->>"sv, "json"sv, "json_array"sv, "json_array_length"sv, "json_extract"sv, "json_group_array"sv,
    "json_group_object"sv, "json_insert"sv, "json_object"sv, "json_patch"sv, "json_quote"sv, "json_remove"sv,
    "json_replace"sv, "json_set"sv, "json_type"sv, "json_valid"sv,
    // the program's own
    "decimal_add"sv, "decimal_sub"sv, "decimal_mul"sv, "decimal_fit"sv, "decimal_sum"sv, "unicode_upper"sv,
    "name_key"sv};

/// The virtual tables that a select reads, which unfold a JSON value into rows.
constexpr std::array allowedModules{"json_each"sv, "json_tree"sv};

/// The settings that a person's statement may read, which describe the tables and change nothing.
constexpr std::array allowedPragmas{"table_info"sv, "table_xinfo"sv, "table_list"sv,      "index_list"sv,
                                    "index_info"sv, "index_xinfo"sv, "foreign_key_list"sv};

bool isAmong(const char* name, std::span<const std::string_view> names) {
    return name != nullptr && std::ranges::any_of(names, [&](std::string_view allowed) {
               return sqlite3_strnicmp(name, allowed.data(), static_cast<int>(allowed.size())) == 0 &&
                      name[allowed.size()] == '\0';
           });
}

/// How many of the engine's steps pass between looks at the clock.
constexpr int stepsBetweenLooks = 1000;

bool sameName(const char* name, const std::string& other) {
    return name != nullptr && sqlite3_stricmp(name, other.c_str()) == 0;
}

/// The number that SQLite gives a statement refused by its authorizer.
const QString notAuthorised = QString::number(SQLITE_AUTH);

} // namespace

Withholding::Withholding(sqlite3* connection, std::span<const ColumnName> columns, std::chrono::milliseconds limit)
    : connection_(connection), limit_(limit) {
    for (const ColumnName& column : columns)
        columns_.emplace_back(column.table.toStdString(), column.column.toStdString());
    sqlite3_stmt* modules = nullptr;
    if (sqlite3_prepare_v2(connection_, "PRAGMA module_list", -1, &modules, nullptr) == SQLITE_OK) {
        while (sqlite3_step(modules) == SQLITE_ROW)
            modules_.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(modules, 0)));
    }
    sqlite3_finalize(modules);
    sqlite3_db_config(connection_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(connection_, &Withholding::authorize, this);
    sqlite3_progress_handler(connection_, stepsBetweenLooks, &Withholding::interruptsLate, this);
}

Withholding::~Withholding() {
    sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
    sqlite3_set_authorizer(connection_, nullptr, nullptr);
}

void Withholding::begin() {
    read_.clear();
    refusal_.clear();
    deadline_ = std::chrono::steady_clock::now() + limit_;
}

void Withholding::end() {
    deadline_.reset();
}

bool Withholding::isOverdue() const {
    return deadline_ && std::chrono::steady_clock::now() > *deadline_;
}

int Withholding::interruptsLate(void* self) {
    return static_cast<Withholding*>(self)->isOverdue() ? 1 : 0;
}

void Withholding::check(sqlite3_stmt* statement) const {
    if (!read_.isEmpty() && sqlite3_stmt_readonly(statement) == 0)
        throw Error(notAuthorised, "No se puede leer " + read_ + " por esta conexión");
}

int Withholding::authorize(void* self, int action, const char* first, const char* second, const char* /*schema*/,
                           const char* /*inner*/) {
    return static_cast<Withholding*>(self)->decide(action, first, second);
}

int Withholding::decide(int action, const char* first, const char* second) {
    if (deadline_) {
        if (const int own = judgeOwn(action, first, second); own != SQLITE_OK)
            return own;
    }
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
        return refuse("Esta conexión no crea tablas virtuales: otras las leerían sin sus límites, y sus módulos "
                      "llegan a la memoria del programa");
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

int Withholding::judgeOwn(int action, const char* first, const char* second) {
    switch (action) {
    case SQLITE_FUNCTION:
        if (!isAmong(second, allowedFunctions))
            return refuse("Esta conexión no llama a la función " + QString::fromUtf8(second));
        break;
    case SQLITE_READ:
        if (first != nullptr && !isAmong(first, allowedModules) &&
            std::ranges::any_of(modules_, [&](const std::string& module) { return sameName(first, module); }))
            return refuse("Esta conexión no lee la tabla virtual " + QString::fromUtf8(first));
        break;
    case SQLITE_PRAGMA:
        if (!isAmong(first, allowedPragmas))
            return refuse("Esta conexión no lee ni cambia el ajuste " + QString::fromUtf8(first) +
                          " de la conexión o del archivo");
        break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return refuse("Esta conexión guarda cada sentencia al terminarla: no abre ni cierra transacciones");
    case SQLITE_ANALYZE:
        // Its averages are what every connection plans by from then on, and they hide how few sales wait.
        return refuse("Esta conexión no cambia las estadísticas por las que la base de datos planea sus lecturas");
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
