#include "shop/viewers/tables.hpp"

#include "ground/core/context.hpp"
#include "ground/ui/model/list_model.hpp"
#include "schema/all_tables.hpp"
#include "schema/secrets.hpp"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace viewers {
namespace {

const Value hidden("********");

bool holdsPasswords(const QString& column) {
    return std::ranges::any_of(schema::secretColumns(), [&](const db::Column* password) {
        return column.compare(password->name(), Qt::CaseInsensitive) == 0;
    });
}

bool isPasswordColumn(const db::ColumnSource& source) {
    return schema::isSecretColumn(source.table, source.column);
}

/// Whether the statement names, as a word of its own in any case, a password column or the table of one.
bool readsPasswords(const QString& statement) {
    QStringList names;
    for (const db::Column* password : schema::secretColumns())
        names << password->name() << password->table().tableName();
    const QRegularExpression named("\\b(" + names.join('|') + ")\\b", QRegularExpression::CaseInsensitiveOption);
    return statement.contains(named);
}

/// A compound select's columns are traced back by its first select alone, whatever its others read.
bool isCompound(const QString& statement) {
    static const QRegularExpression compound("\\b(UNION|INTERSECT|EXCEPT)\\b",
                                             QRegularExpression::CaseInsensitiveOption);
    return statement.contains(compound);
}

db::RawResult readTable(Context& context, const db::Table& table) {
    db::RawResult result;
    db::Query query = context.db.from(table);
    const std::vector<const db::Column*> columns = table.columns();
    for (const db::Column* column : columns) {
        result.columns << column->name();
        if (column->kind() == db::Kind::LongText)
            query.with(*column);
    }
    for (const db::Row& row : query.orderByKey().limit(ui::listRowLimit + 1).all()) {
        std::vector<Value>& cells = result.rows.emplace_back();
        for (const db::Column* column : columns)
            cells.push_back(row.value(*column));
    }
    return result;
}

} // namespace

db::RawResult withoutPasswords(db::RawResult result, const QString& statement) {
    const bool expressionsMayShowThem = result.readWithheld || readsPasswords(statement);
    const bool everyColumnMay = expressionsMayShowThem && isCompound(statement);
    for (int index = 0; index < result.columns.size(); ++index) {
        const db::ColumnSource source = index < std::ssize(result.sources) ? result.sources[index] : db::ColumnSource{};
        // Some drivers name a worked-out value's column after its label, but none gives it a table.
        const bool workedOut = source.table.isEmpty() || source.column.isEmpty();
        if (!everyColumnMay && !isPasswordColumn(source) && !(workedOut && expressionsMayShowThem) &&
            !holdsPasswords(result.columns[index]))
            continue;
        for (std::vector<Value>& row : result.rows)
            row[index] = hidden;
    }
    return result;
}

db::Error withoutPasswords(const db::Error& error, const QString& statement) {
    if (!readsPasswords(statement))
        return error;
    // A server quotes what it could not take between double quotes, and the values of a key after its columns. What
    // the statement itself says (a name, a literal) is no secret, and tells why it failed.
    static const QRegularExpression quoted(R"re("([^"]*)"|\)=\(([^)]*)\))re");
    QString text = error.text();
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch found = quoted.match(text, from);
        if (!found.hasMatch())
            break;
        const int part = found.capturedStart(1) >= 0 ? 1 : 2;
        const QString value = found.captured(part);
        const bool isOwn = statement.contains(value, Qt::CaseInsensitive);
        if (!isOwn)
            text.replace(found.capturedStart(part), value.size(), hidden.text());
        from = found.capturedEnd() + (isOwn ? 0 : hidden.text().size() - value.size());
    }
    return {error.number(), text};
}

std::variant<TableToBrowse, QString> tableToBrowse(Context& context, const QString& table) {
    const QString name = table.trimmed();
    for (const db::Table* declared : schema::allTables()) {
        if (name.compare(declared->tableName(), Qt::CaseInsensitive) == 0)
            return TableToBrowse{declared->tableName(), withoutPasswords(readTable(context, *declared), {})};
    }
    // The database is shared with other programs, whose tables are not declared here. Only a name that it has goes
    // into the statement, and only as a quoted identifier.
    const QStringList tables = context.db.tableNames();
    const auto found = std::ranges::find_if(
        tables, [&](const QString& table) { return table.compare(name, Qt::CaseInsensitive) == 0; });
    if (name.isEmpty() || found == tables.end())
        return "No existe la tabla " + name;
    const QString statement = "SELECT * FROM " + context.db.quoted(*found);
    db::RawResult result;
    try {
        result = context.db.execSQL(statement);
    } catch (const db::Error&) {
        return "No se puede abrir la tabla " + name;
    }
    return TableToBrowse{*found, withoutPasswords(std::move(result), statement)};
}

} // namespace viewers
