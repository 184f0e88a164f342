#include "ground/db/sqlite_withholding.hpp"

#include "ground/db/error.hpp"

#include <sqlite3.h>

#include <QStringList>

#include <algorithm>
#include <array>
#include <map>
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

/// The longest text or blob on the connection, in bytes: far more than any signed fiscal document that the shop keeps.
constexpr int longestText = 1'000'000;
/// The longest pattern of LIKE and GLOB, in bytes: each call compares at most so many bytes for each of the text's.
constexpr int longestPattern = 500;
/// The pairs of bytes that one search of a text in another may compare: about a tenth of a second.
constexpr qint64 mostPairs = 100'000'000;

/// Why a call with these arguments is refused; empty when it is not.
using Judge = QString (*)(int count, sqlite3_value** arguments);

qint64 bytesOf(sqlite3_value* value) {
    return sqlite3_value_bytes(value);
}

/// A search of the second in the first, which SQLite makes by comparing them at each place of the first.
QString judgeSearch(int /*count*/, sqlite3_value** arguments) {
    if (bytesOf(arguments[0]) * bytesOf(arguments[1]) <= mostPairs)
        return {};
    return QString("Esta conexión no busca un texto de %1 bytes en uno de %2: son demasiado largos")
        .arg(bytesOf(arguments[1]))
        .arg(bytesOf(arguments[0]));
}

/// The number that a width or precision of a format spells from `at` on, no larger than past the longest text.
int widthAt(const QByteArray& format, qsizetype& at) {
    qint64 width = 0;
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
        width = std::min<qint64>(width * 10 + (format[at] - '0'), qint64{longestText} + 1);
        ++at;
    }
    return static_cast<int>(width);
}

/// printf pads to its width and repeats a character to its precision, one byte at a time and to the end even past
/// the longest text: no width, written or given as an argument ("*"), may be longer.
QString judgeFormat(int count, sqlite3_value** arguments) {
    if (count == 0)
        return {};
    const QByteArray format(reinterpret_cast<const char*>(sqlite3_value_text(arguments[0])),
                            sqlite3_value_bytes(arguments[0]));
    const QString refusal = QString("Esta conexión no rellena un texto a más de %1 caracteres").arg(longestText);
    bool fromArguments = false;
    for (qsizetype at = format.indexOf('%'); at >= 0 && at < format.size(); at = format.indexOf('%', at)) {
        ++at;
        while (at < format.size() && QByteArrayView("-+ 0#,!").contains(format[at]))
            ++at;
        for (bool precision = false;; precision = true) {
            if (at < format.size() && format[at] == '*') {
                fromArguments = true;
                ++at;
            } else if (widthAt(format, at) > longestText) {
                return refusal;
            }
            if (precision || at >= format.size() || format[at] != '.')
                break;
            ++at;
        }
    }
    for (int argument = 1; fromArguments && argument < count; ++argument) {
        if (const qint64 width = sqlite3_value_int64(arguments[argument]); width > longestText || width < -longestText)
            return refusal;
    }
    return {};
}

/// A function of the engine's whose one call could outlast the limit, and what judges its arguments first.
struct Bounded {
    const char* name;
    int arity; ///< -1 for any
    Judge judge;
};

constexpr std::array boundedFunctions{
    Bounded{"instr", 2, judgeSearch},   Bounded{"replace", 3, judgeSearch}, Bounded{"trim", 2, judgeSearch},
    Bounded{"ltrim", 2, judgeSearch},   Bounded{"rtrim", 2, judgeSearch},   Bounded{"json_patch", 2, judgeSearch},
    Bounded{"printf", -1, judgeFormat}, Bounded{"format", -1, judgeFormat},
};

} // namespace

/// Runs each bounded function, once its arguments pass, as the engine's own on a connection in memory of its own: the
/// person's connection has ours in their place, and no other way to reach the engine's.
class Withholding::BoundedCalls {
public:
    explicit BoundedCalls(sqlite3* connection) : connection_(connection) {
        sqlite3* engine = nullptr;
        sqlite3_open_v2(":memory:", &engine, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr);
        engine_ = engine;
        sqlite3_limit(engine_, SQLITE_LIMIT_LENGTH, longestText);
        for (std::size_t index = 0; index < boundedFunctions.size(); ++index) {
            calls_[index] = {this, &boundedFunctions[index]};
            sqlite3_create_function_v2(connection_, boundedFunctions[index].name, boundedFunctions[index].arity,
                                       SQLITE_UTF8 | SQLITE_DETERMINISTIC, &calls_[index], &BoundedCalls::call, nullptr,
                                       nullptr, nullptr);
        }
    }
    BoundedCalls(const BoundedCalls&) = delete;
    BoundedCalls& operator=(const BoundedCalls&) = delete;
    /// The engine's own functions are the connection's again.
    ~BoundedCalls() {
        for (const Bounded& function : boundedFunctions)
            sqlite3_create_function_v2(connection_, function.name, function.arity, SQLITE_UTF8, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
        for (const auto& [name, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(engine_);
    }

private:
    struct Call {
        BoundedCalls* self;
        const Bounded* function;
    };

    static void call(sqlite3_context* context, int count, sqlite3_value** arguments) {
        const auto& [self, function] = *static_cast<const Call*>(sqlite3_user_data(context));
        if (const QString refusal = function->judge(count, arguments); !refusal.isEmpty()) {
            sqlite3_result_error(context, refusal.toUtf8().constData(), -1);
            sqlite3_result_error_code(context, SQLITE_TOOBIG);
            return;
        }
        sqlite3_stmt* statement = self->statementOf(function->name, count);
        if (statement == nullptr) {
            sqlite3_result_error(context, sqlite3_errmsg(self->engine_), -1);
            return;
        }
        for (int argument = 0; argument < count; ++argument)
            sqlite3_bind_value(statement, argument + 1, arguments[argument]);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            sqlite3_result_value(context, sqlite3_column_value(statement, 0));
        } else {
            sqlite3_result_error(context, sqlite3_errmsg(self->engine_), -1);
            sqlite3_result_error_code(context, sqlite3_errcode(self->engine_));
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    /// "SELECT name(?, ?, …)" with so many arguments, prepared once.
    sqlite3_stmt* statementOf(const char* name, int count) {
        sqlite3_stmt*& statement = statements_[{name, count}];
        if (statement == nullptr) {
            QStringList places;
            for (int argument = 0; argument < count; ++argument)
                places << "?";
            const QByteArray sql = QString("SELECT %1(%2)").arg(name, places.join(", ")).toUtf8();
            sqlite3_prepare_v3(engine_, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        }
        return statement;
    }

    sqlite3* connection_;
    sqlite3* engine_ = nullptr;
    std::array<Call, boundedFunctions.size()> calls_{};
    std::map<std::pair<std::string, int>, sqlite3_stmt*> statements_;
};

Withholding::Withholding(sqlite3* connection, const Withheld& withheld, std::chrono::milliseconds limit)
    : connection_(connection), limit_(limit) {
    for (const ColumnName& column : withheld.columns)
        columns_.emplace_back(column.table.toStdString(), column.column.toStdString());
    for (const QString& table : withheld.tables)
        tables_.push_back(table.toStdString());
    sqlite3_stmt* modules = nullptr;
    if (sqlite3_prepare_v2(connection_, "PRAGMA module_list", -1, &modules, nullptr) == SQLITE_OK) {
        while (sqlite3_step(modules) == SQLITE_ROW)
            modules_.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(modules, 0)));
    }
    sqlite3_finalize(modules);
    sqlite3_db_config(connection_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(connection_, &Withholding::authorize, this);
    sqlite3_progress_handler(connection_, stepsBetweenLooks, &Withholding::interruptsLate, this);
    sqlite3_limit(connection_, SQLITE_LIMIT_LENGTH, longestText);
    sqlite3_limit(connection_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, longestPattern);
    bounded_ = std::make_unique<BoundedCalls>(connection_);
}

Withholding::~Withholding() {
    bounded_.reset();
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
    case SQLITE_ALTER_TABLE:
        if (const int withheld = refuseOnWithheld(second, "no modifica la tabla"); withheld != SQLITE_OK)
            return withheld;
        return refuseOnShops(second, "no modifica la tabla");
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
        // An index's order tells how the values that it holds compare with those of rows of one's own.
        if (const int withheld = refuseOnWithheld(second, "no crea índices en la tabla"); withheld != SQLITE_OK)
            return withheld;
        // And what it computes runs on every connection that writes the table.
        return refuseOnShops(second, "no crea índices en la tabla");
    case SQLITE_DROP_INDEX: return refuseOnShops(second, "no borra índices de la tabla");
    case SQLITE_DROP_TRIGGER: return refuseOnShops(second, "no borra disparadores de la tabla");
    case SQLITE_DROP_TABLE: return refuseOnShops(first, "no borra la tabla");
    // One of that name that somebody else dropped, made anew with a CHECK of its own.
    case SQLITE_CREATE_TABLE: return refuseOnShops(first, "no crea la tabla");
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

int Withholding::refuseOnShops(const char* table, const char* what) {
    if (!std::ranges::any_of(tables_, [&](const std::string& shops) { return sameName(table, shops); }))
        return SQLITE_OK;
    return refuse(QString("Esta conexión %1 %2, que es de la tienda: de ella cambia solo las filas")
                      .arg(what, QString::fromUtf8(table)));
}

int Withholding::refuse(const QString& why) {
    if (refusal_.isEmpty())
        refusal_ = why;
    return SQLITE_DENY;
}

} // namespace db::sqlite
