/*
 * Compares the tables that a program declares with those the database has, and writes in Spanish
 * what is lacking. readCatalogue() asks the engine for its columns and, except on SQL Server, its
 * indexes, and files them under lower-case names. lacking() then looks the declared names up
 * there, lower-cased the same way, without another statement. A column that is found is judged by
 * its type: by affinity alone on SQLite, and by lengths and digits too on the servers.
 */
#include "ground/db/catalogue.hpp"

#include <map>

namespace db {
namespace {

QString catalogueStatement(Dialect dialect) {
    // Every dialect's statement gives the same six columns in the same order, as readCatalogue()
    // reads them by position: table, column, type, length, precision, scale. A size of 0 means no
    // bound.
    switch (dialect) {
    case Dialect::Sqlite:
        // SQLite gives the declared type whole, as in varchar(20), so the size stays in the name
        // and the three sizes are 0.
        return "SELECT m.name, p.name, p.type, 0, 0, 0 FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
               "WHERE m.type = 'table'";
    // PostgreSQL keeps a declared size in atttypmod with 4 added, and -1 where there is none.
    // varchar(20) is kept as 24; numeric(14, 4) as 14 * 65536 + 4 + 4 = 917512, which less 4 gives
    // 14 in the high half and 4 in the low. Dropped columns keep their row in pg_attribute, so
    // they are filtered out.
    case Dialect::PostgreSql:
        // The system's own catalogue: its standard views are slow enough to be felt at each program's start.
        return "SELECT c.relname, a.attname, format_type(a.atttypid, NULL), "
               "CASE WHEN a.atttypid IN ('bpchar'::regtype, 'varchar'::regtype) AND a.atttypmod > 4 "
               "THEN a.atttypmod - 4 ELSE 0 END, "
               "CASE WHEN a.atttypid = 'numeric'::regtype AND a.atttypmod > 4 "
               "THEN ((a.atttypmod - 4) >> 16) & 65535 ELSE 0 END, "
               "CASE WHEN a.atttypid = 'numeric'::regtype AND a.atttypmod > 4 THEN (a.atttypmod - 4) & 65535 ELSE 0 "
               "END "
               "FROM pg_attribute AS a JOIN pg_class AS c ON c.oid = a.attrelid "
               "JOIN pg_namespace AS n ON n.oid = c.relnamespace "
               "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped";
    case Dialect::SqlServer: break;
    }
    // nvarchar(max) is of length -1.
    return "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, CASE WHEN CHARACTER_MAXIMUM_LENGTH > 0 THEN "
           "CHARACTER_MAXIMUM_LENGTH ELSE 0 END, COALESCE(NUMERIC_PRECISION, 0), COALESCE(NUMERIC_SCALE, 0) "
           "FROM INFORMATION_SCHEMA.COLUMNS";
}

} // namespace

Catalogue readCatalogue(Database& database) {
    Catalogue catalogue{.dialect = database.dialect()};
    for (const std::vector<Value>& row : database.execSQL(catalogueStatement(database.dialect())).rows) {
        const auto cell = [&row](std::size_t at) { return row.at(at).toString().trimmed(); };
        catalogue.columns[cell(0).toLower()][cell(1).toLower()] = {.type = cell(2).toLower(),
                                                                   .length = cell(3).toInt(),
                                                                   .precision = cell(4).toInt(),
                                                                   .scale = cell(5).toInt()};
    }
    // The set of indexes stays empty here, so on SQL Server an empty set does not mean that the
    // tables have none.
    if (database.dialect() == Dialect::SqlServer)
        return catalogue;
    // The system's own catalogue: the standard view of the indexes joins more than is needed here.
    const QString indexes = database.dialect() == Dialect::Sqlite
                                ? "SELECT name FROM sqlite_master WHERE type = 'index'"
                                : "SELECT relname FROM pg_class WHERE relkind = 'i' "
                                  "AND relnamespace = current_schema()::regnamespace";
    for (const std::vector<Value>& row : database.execSQL(indexes).rows)
        catalogue.indexes.insert(row.at(0).text().trimmed().toLower());
    return catalogue;
}

namespace {

/// SQLite keeps whatever a column is given, as the affinity of its declared type makes it.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity sqliteAffinity(const QString& type) {
    // The order of the tests is SQLite's own and settles types that match several: "floating
    // point" has "int" within "point", so it is Integer and not Real.
    if (type.contains("int"))
        return Affinity::Integer;
    if (type.contains("char") || type.contains("clob") || type.contains("text"))
        return Affinity::Text;
    if (type.isEmpty() || type.contains("blob"))
        return Affinity::Blob;
    if (type.contains("real") || type.contains("floa") || type.contains("doub"))
        return Affinity::Real;
    return Affinity::Numeric;
}

/// Amounts, dates and texts are kept as text, which a numeric affinity would turn into a binary fraction or a number.
bool sqliteHolds(const Column& column, const Described& found) {
    const Affinity affinity = sqliteAffinity(found.type);
    switch (column.kind()) {
    case Kind::Integer:
    case Kind::Serial: return affinity == Affinity::Integer || affinity == Affinity::Numeric;
    case Kind::Date:
    case Kind::Timestamp: return affinity == Affinity::Text || affinity == Affinity::Numeric;
    // Numbers with decimals come here along with the texts: a column declared decimal(14, 2) has
    // Numeric affinity and is refused, one declared varchar(20) passes.
    default: return affinity == Affinity::Text;
    }
}

bool isOneOf(const QString& type, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&type](const char* name) { return type == QLatin1String(name); });
}

/// Digits before the point of a whole number type.
int integerDigits(const QString& type) {
    // Counts the digits of which every number fits, one fewer than the largest value has: tinyint
    // ends at 255, so 2 digits, and int at 2147483647, so 9.
    if (isOneOf(type, {"tinyint"}))
        return 2;
    if (isOneOf(type, {"smallint"}))
        return 4;
    if (isOneOf(type, {"integer", "int"}))
        return 9;
    return isOneOf(type, {"bigint"}) ? 18 : 0;
}

bool serverHolds(const Column& column, const Described& found) {
    const QString& type = found.type;
    const bool isText =
        isOneOf(type, {"character", "character varying", "text", "char", "nchar", "varchar", "nvarchar", "ntext"});
    const bool isDecimal = isOneOf(type, {"numeric", "decimal"});
    // Decimals and whole digits are compared apart, as a larger scale takes room from the digits
    // before the point. For 12 digits with 2 decimals, numeric(14, 4) passes, with 10 whole digits
    // for the 10 needed, and numeric(12, 4) fails with 8.
    const auto decimalHolds = [&found](int digits, int scale) {
        return found.precision == 0 || (found.scale >= scale && found.precision - found.scale >= digits - scale);
    };
    switch (column.kind()) {
    case Kind::Text:
    case Kind::Flag: return isText && (found.length == 0 || found.length >= column.width());
    case Kind::LongText: return isText && found.length == 0;
    case Kind::Integer:
    case Kind::Serial:
        // A decimal without decimals serves for a whole number as well: ten digits are too many
        // for int, but numeric(10, 0) holds them.
        return integerDigits(type) >= column.width() ||
               (isDecimal && found.scale == 0 && decimalHolds(column.width(), 0));
    case Kind::Number: return isDecimal && decimalHolds(column.width(), column.scale());
    case Kind::Date:
        if (type == "date")
            return true;
        // A date also fits in a type that keeps the time. The reverse would lose the time, so a
        // Timestamp column does not accept "date".
        [[fallthrough]];
    case Kind::Timestamp:
        return type.startsWith("timestamp") || isOneOf(type, {"datetime", "datetime2", "smalldatetime"});
    }
    return false;
}

/// As its declaration writes it, with the size that keeps it from holding more: "numeric(14, 4)".
QString declaredType(const Described& found) {
    if (found.length > 0)
        return QString("%1(%2)").arg(found.type).arg(found.length);
    if (found.precision > 0)
        return QString("%1(%2, %3)").arg(found.type).arg(found.precision).arg(found.scale);
    return found.type;
}

QString whatItHolds(const Column& column) {
    switch (column.kind()) {
    case Kind::Text: return QString("un texto de %1 caracteres").arg(column.width());
    case Kind::Flag: return "una marca S o N";
    case Kind::LongText: return "un texto de cualquier largo";
    case Kind::Integer: return QString("un entero de %1 dígitos").arg(column.width());
    case Kind::Serial: return "un número de fila";
    case Kind::Number:
        return QString("un número de %1 dígitos con %2 decimales").arg(column.width()).arg(column.scale());
    case Kind::Date: return "una fecha";
    case Kind::Timestamp: break;
    }
    return "una fecha y hora";
}

} // namespace

QStringList lacking(const Catalogue& catalogue, std::span<const Table* const> tables) {
    const bool isSqlite = catalogue.dialect == Dialect::Sqlite;
    QStringList lines;
    for (const Table* table : tables) {
        const auto found = catalogue.columns.find(QString(table->tableName()).toLower());
        if (found == catalogue.columns.end()) {
            lines += QString("falta la tabla %1").arg(table->tableName());
            // A missing table is told in one line, without a further one for each of its columns.
            continue;
        }
        // The walk goes over what is declared, so tables and columns that the database has beyond
        // that give no line.
        for (const Column* column : table->columns()) {
            const auto described = found->second.find(QString(column->name()).toLower());
            if (described == found->second.end())
                lines += QString("falta la columna %1").arg(column->fullName());
            else if (!(isSqlite ? sqliteHolds(*column, described->second) : serverHolds(*column, described->second)))
                lines += QString("la columna %1 es de tipo %2, que no guarda %3")
                             .arg(column->fullName(), declaredType(described->second), whatItHolds(*column));
        }
    }
    return lines;
}

} // namespace db
