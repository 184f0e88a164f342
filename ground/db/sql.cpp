#include "ground/db/sql.hpp"

#include "ground/db/layout.hpp"
#include "ground/db/node.hpp"

#include <algorithm>

namespace db::sql {
namespace {

using Form = Node::Form;

/// As values rather than arrays, each count of rows or of updates is a statement of its own, which PostgreSQL plans
/// anew for its first runs, and many would hand the driver thousands of values one by one; up to this many, a
/// statement for each count is planned once too, and runs faster than its arrays.
constexpr std::size_t mostWrittenAsValues = 10;

std::string_view symbolOf(Comparison comparison) {
    switch (comparison) {
    case Comparison::NotEqual: return " <> ";
    case Comparison::Less: return " < ";
    case Comparison::LessOrEqual: return " <= ";
    case Comparison::Greater: return " > ";
    case Comparison::GreaterOrEqual: return " >= ";
    case Comparison::Equal: break;
    }
    return " = ";
}

/// What goes before, between and after the arguments of a function.
struct Call {
    std::string_view before;
    std::string_view between = ", ";
    std::string_view after = ")";
};

/// SQLite has no exact arithmetic of its own: the back end adds these functions.
std::optional<Call> decimalCall(Function function) {
    switch (function) {
    case Function::Add: return Call{"decimal_add("};
    case Function::Subtract: return Call{"decimal_sub("};
    case Function::Multiply: return Call{"decimal_mul("};
    case Function::Sum: return Call{"decimal_sum("};
    default: return std::nullopt;
    }
}

Call upperCall(Dialect dialect) {
    if (dialect == Dialect::PostgreSql) // under the columns' byte order it would know only the ASCII letters
        return {"(upper(", "", R"( COLLATE "und-x-icu") COLLATE "C"))"};
    return {dialect == Dialect::SqlServer ? "UPPER(RTRIM(" : "unicode_upper(rtrim(", "", "))"};
}

/// Capitals without accents. The servers' translate() folds by the table that SQLite's name_key() follows.
Call nameKeyCall(Dialect dialect) {
    const auto letters = [](const char* quote) {
        const auto literal = [quote](const char16_t* text) { return quote + QString::fromUtf16(text) + "'"; };
        return (", " + literal(accentedCapitals) + ", " + literal(plainCapitals) + ")").toStdString();
    };
    switch (dialect) {
    case Dialect::PostgreSql: {
        static const std::string after = R"( COLLATE "und-x-icu"))" + letters("'") + R"( COLLATE "C"))";
        return {"(translate(upper(", "", after};
    }
    case Dialect::SqlServer: {
        static const std::string after = "))" + letters("N'");
        return {"TRANSLATE(UPPER(RTRIM(", "", after};
    }
    case Dialect::Sqlite: break;
    }
    return {"name_key(", "", ")"};
}

Call callOf(Dialect dialect, const Node& node) {
    if (dialect == Dialect::Sqlite && node.kind == Kind::Number) {
        if (const std::optional<Call> call = decimalCall(node.function))
            return *call;
    }
    switch (node.function) {
    case Function::Add: return {"(", " + "};
    case Function::Subtract: return {"(", " - "};
    case Function::Multiply: return {"(", " * "};
    case Function::Remainder: return {"(", " % "};
    case Function::Sum: return {"SUM("};
    case Function::Min: return {"MIN("};
    case Function::Max: return {"MAX("};
    case Function::Count: return {"COUNT(*"};
    case Function::CountDistinct: return {"COUNT(DISTINCT "};
    case Function::Substring:
        if (dialect == Dialect::PostgreSql) // the cast keeps trailing blanks from counting
            return {"CAST(substr(", ", ", ") AS bpchar)"};
        return {dialect == Dialect::SqlServer ? "SUBSTRING(" : "substr("};
    case Function::NameKey: return nameKeyCall(dialect);
    case Function::Upper: break;
    }
    return upperCall(dialect);
}

/// The type of an array of a column's values. A text goes as the columns' own type, so that a key compares with it
/// through the column's index.
std::string_view arrayType(Kind kind) {
    switch (kind) {
    case Kind::Integer:
    case Kind::Serial: return "bigint[]";
    case Kind::Number: return "numeric[]";
    case Kind::Date: return "date[]";
    case Kind::Timestamp: return "timestamp[]";
    case Kind::Text:
    case Kind::Flag: return "bpchar[]";
    case Kind::LongText: break;
    }
    return "text[]";
}

/// The name of the rows of arrays that an update by columns takes its values from.
constexpr std::string_view changes = "changes";

class Writer {
public:
    explicit Writer(Dialect dialect, Text text = Text::Sql) : dialect_(dialect), text_(text) {
        statement_.text.reserve(256);
        // A statement's key is written at each run, and its parameters grew one doubling at a time.
        statement_.parameters.reserve(8);
    }

    Statement done() { return std::move(statement_); }

    Writer& operator<<(std::string_view text) {
        statement_.text += text;
        return *this;
    }
    Writer& operator<<(int number) { return *this << std::to_string(number); }
    Writer& operator<<(const Table& table) {
        if (text_ == Text::Key)
            return address(&table);
        appendIdentifier(statement_.text, dialect_, table.tableName());
        return *this;
    }
    Writer& operator<<(const Column& column) {
        if (text_ == Text::Key)
            return address(&column);
        *this << column.table() << ".";
        appendIdentifier(statement_.text, dialect_, column.name());
        return *this;
    }

    void select(const Selection& selection) {
        if (const Table* table = joinedWithRecentPart(selection))
            return selectEachPart(selection, *table);
        noteOuterTables(selection);
        *this << (selection.distinct ? "SELECT DISTINCT " : "SELECT ");
        if (selection.limit && dialect_ == Dialect::SqlServer)
            *this << "TOP (" << *selection.limit << ") ";
        resultColumns(selection);
        source(selection);
        if (!selection.order.empty())
            *this << " ORDER BY ";
        list(selection.order, ", ", [this](const Order& order) {
            expression(order.by);
            *this << (order.descending ? " DESC" : "");
        });
        if (selection.limit && dialect_ != Dialect::SqlServer)
            *this << " LIMIT " << *selection.limit;
        // SQLite needs no hint: a transaction there holds the whole file.
        if (selection.forUpdate && dialect_ == Dialect::PostgreSql)
            *this << " FOR UPDATE OF " << *selection.table;
    }

    void count(const Selection& selection) {
        noteOuterTables(selection);
        *this << "SELECT COUNT(*)";
        const bool plain = !selection.distinct && selection.groups.empty();
        if (plain && !selection.limit)
            return source(selection);

        // Distinct rows are counted from a subquery that gives them, and so is a count that need go no further than
        // so many rows: it stops there, where counting them all would read every row that matches, however many.
        *this << " FROM (SELECT ";
        if (!plain)
            *this << "DISTINCT ";
        if (selection.limit && dialect_ == Dialect::SqlServer)
            *this << "TOP (" << *selection.limit << ") ";
        if (plain) {
            *this << "1 AS c";
        } else {
            int alias = 0;
            list(selection.distinct ? selection.columns : selection.groups, ", ", [&](const Expression& each) {
                expression(each);
                *this << " AS c" << ++alias;
            });
        }
        source(selection);
        if (selection.limit && dialect_ != Dialect::SqlServer)
            *this << " LIMIT " << *selection.limit;
        *this << ") AS counted";
    }

    void update(const Selection& selection, const std::vector<Assignment>& assignments, Part part = Part::Main) {
        *this << "UPDATE ";
        target(*selection.table, part);
        *this << " SET ";
        list(assignments, ", ", [this](const Assignment& each) { assignment(each); });
        clause(" WHERE ", selection.where);
    }

    /// As update(), each parameter a column of the rows that unnest() makes of their arrays, numbered in their order.
    void updateColumns(const Selection& selection, const std::vector<Assignment>& assignments) {
        byColumns_ = true;
        *this << "UPDATE " << *selection.table << " SET ";
        list(assignments, ", ", [this](const Assignment& each) { assignment(each); });
        const std::size_t where = statement_.text.size();
        clause(" WHERE ", selection.where);
        const std::vector<Parameter>& parameters = statement_.parameters;
        if (parameters.empty())
            throw std::logic_error("an update by columns takes its values from its parameters");
        std::string from = " FROM unnest(";
        std::string names;
        for (std::size_t at = 0; at < parameters.size(); ++at) {
            from.append(at == 0 ? "?::" : ", ?::").append(arrayType(parameters[at].kind));
            names.append(at == 0 ? "p" : ", p").append(std::to_string(at + 1));
        }
        from.append(") WITH ORDINALITY AS ").append(changes).append("(").append(names).append(", ordinal)");
        statement_.text.insert(where, from);
        *this << " RETURNING " << changes << ".ordinal";
    }

    void remove(const Selection& selection, Part part) {
        *this << "DELETE FROM ";
        target(*selection.table, part);
        clause(" WHERE ", selection.where);
    }

    template <class Items, class Write>
    void list(const Items& items, std::string_view separator, Write write) {
        std::string_view before;
        for (const auto& item : items) {
            *this << std::exchange(before, separator);
            write(item);
        }
    }

private:
    /// The part of a table that a statement writes, under the table's own name, by which its columns are written.
    void target(const Table& table, Part part) {
        if (part == Part::Recent && text_ == Text::Key)
            *this << "recent ";
        else if (part == Part::Recent)
            *this << identifier(dialect_, recentPart(dialect_, table)) << " AS ";
        *this << table;
    }

    /// A table that a statement reads. One with a recent part is read as both parts together, under its own name; in
    /// a select written part by part, as the part at hand. SQLite takes the conditions on the table's columns into
    /// each part, where its indexes serve them, and merges the parts' rows in the order asked for.
    void tableSource(const Table& table) {
        const char* recent = recentPart(dialect_, table);
        if (!recent || text_ == Text::Key) {
            *this << table;
        } else if (&table == arm_.table) {
            target(table, arm_.part);
        } else {
            *this << "(";
            for (const char* part : {table.tableName(), recent}) {
                *this << (part == recent ? " UNION ALL SELECT " : "SELECT ");
                list(table.columns(), ", ",
                     [this](const Column* column) { appendIdentifier(statement_.text, dialect_, column->name()); });
                *this << " FROM ";
                appendIdentifier(statement_.text, dialect_, part);
            }
            *this << ") AS " << table;
        }
    }

    /// A table with a recent part that a select joins, where its rows are neither grouped nor aggregated. SQLite
    /// cannot search both parts together for the rows that a join's condition names: it would read every row of both
    /// and index them for the statement. Joined on the outside, the table stays whole: each half would give a row of
    /// blanks for a row that the other part matches.
    const Table* joinedWithRecentPart(const Selection& selection) const {
        if (selection.joins.empty() || !selection.groups.empty() || !selection.having.isAbsent() ||
            std::ranges::any_of(selection.columns, isAggregate) || std::ranges::any_of(selection.extras, isAggregate))
            return nullptr;
        if (recentPart(dialect_, *selection.table))
            return selection.table;
        for (const Selection::Join& join : selection.joins) {
            if (recentPart(dialect_, *join.table))
                return join.outer ? nullptr : join.table;
        }
        return nullptr;
    }

    static bool isAggregate(const Expression& expression) {
        const Node& node = expression.node();
        if (node.form == Form::Function &&
            (node.function == Function::Sum || node.function == Function::Min || node.function == Function::Max ||
             node.function == Function::Count || node.function == Function::CountDistinct))
            return true;
        return std::ranges::any_of(node.arguments, isAggregate);
    }

    /// A select written once for each part of `table`, the two halves' rows merged in its order. A compound select
    /// sorts by its results alone, so each half gives the order's terms after the results asked for.
    void selectEachPart(const Selection& selection, const Table& table) {
        noteOuterTables(selection);
        const Arm outside = std::exchange(arm_, {.table = &table});
        for (const Part part : {Part::Main, Part::Recent}) {
            arm_.part = part;
            if (part == Part::Recent)
                *this << (selection.distinct ? " UNION " : " UNION ALL ");
            *this << "SELECT ";
            resultColumns(selection);
            for (int term = 0; const Order& order : selection.order) {
                *this << ", ";
                expression(order.by);
                *this << " AS o" << ++term;
            }
            source(selection);
        }
        arm_ = outside;
        for (int term = 1; const Order& order : selection.order) {
            *this << (term == 1 ? " ORDER BY o" : ", o") << term << (order.descending ? " DESC" : "");
            ++term;
        }
        if (selection.limit)
            *this << " LIMIT " << *selection.limit;
    }

    /// A subquery that gives the greatest or least of something among the rows of a table with a recent part.
    static const Table* extremeOfRecentPart(Dialect dialect, const Selection& selection) {
        if (!recentPart(dialect, *selection.table) || !selection.joins.empty() || !selection.groups.empty() ||
            !selection.having.isAbsent() || selection.columns.size() != 1 || !selection.extras.empty())
            return nullptr;
        const Node& node = selection.columns.front().node();
        const bool extreme =
            node.form == Form::Function && (node.function == Function::Max || node.function == Function::Min);
        return extreme ? selection.table : nullptr;
    }

    /// The greatest or least of each part's own. SQLite finds each at an end of one of the part's indexes, where
    /// through both parts together it would read every row that passes, and for a subquery that names an outer row,
    /// every row of both parts at each outer row.
    void extremeOfEachPart(const Selection& selection, const Table& table) {
        const Node& extreme = selection.columns.front().node();
        *this << (extreme.function == Function::Max ? "SELECT MAX(extreme" : "SELECT MIN(extreme");
        collation(extreme.kind);
        *this << ")";
        collation(extreme.kind);
        *this << " FROM (";
        const Arm outside = std::exchange(arm_, {.table = &table});
        for (const Part part : {Part::Main, Part::Recent}) {
            arm_.part = part;
            *this << (part == Part::Main ? "SELECT " : " UNION ALL SELECT ");
            expression(selection.columns.front());
            *this << " AS extreme";
            source(selection);
        }
        arm_ = outside;
        *this << ")";
    }

    void noteOuterTables(const Selection& selection) {
        for (const Selection::Join& join : selection.joins) {
            if (join.outer)
                outerTables_.push_back(join.table);
        }
    }

    Writer& address(const void* object) {
        statement_.text.append(reinterpret_cast<const char*>(&object), sizeof object);
        return *this;
    }

    void resultColumns(const Selection& selection) {
        if (selection.columns.empty()) {
            usualColumns(*selection.table);
            for (const Selection::Join& join : selection.joins) {
                *this << ", ";
                usualColumns(*join.table);
            }
        }
        expressions(selection.columns, ", ");
        *this << (selection.extras.empty() ? "" : ", ");
        expressions(selection.extras, ", ");
    }

    void usualColumns(const Table& table) {
        if (text_ == Text::Key)
            *this << "*";
        else
            list(Layout::usualColumns(table), ", ", [this](const Column* column) { *this << *column; });
    }

    void source(const Selection& selection) {
        *this << " FROM ";
        tableSource(*selection.table);
        if (selection.forUpdate && dialect_ == Dialect::SqlServer)
            *this << " WITH (UPDLOCK, ROWLOCK)";
        // A join's own condition must see the plain columns, or no index could serve it.
        auto outerTables = std::exchange(outerTables_, {});
        for (const Selection::Join& join : selection.joins) {
            *this << (join.outer ? " LEFT JOIN " : " INNER JOIN ");
            tableSource(*join.table);
            *this << " ON ";
            expression(join.on.test());
        }
        outerTables_ = std::move(outerTables);
        clause(" WHERE ", selection.where);
        *this << (selection.groups.empty() ? "" : " GROUP BY ");
        expressions(selection.groups, ", ");
        clause(" HAVING ", selection.having);
    }

    void clause(std::string_view keyword, const Condition& condition) {
        if (condition.isAbsent())
            return;
        *this << keyword;
        expression(condition.test());
    }

    void assignment(const Assignment& assignment) {
        const Column& column = *assignment.column;
        if (text_ == Text::Key)
            address(&column);
        else
            appendIdentifier(statement_.text, dialect_, column.name());
        *this << " = ";
        if (!assignment.expression) {
            bind(column.kind(), column.stored(assignment.value));
        } else if (dialect_ == Dialect::Sqlite && column.kind() == Kind::Number) {
            // The servers round and check what they assign; here that has to be asked for.
            *this << "decimal_fit(";
            expression(*assignment.expression);
            if (text_ == Text::Sql) // a key has the column already
                *this << ", " << column.width() << ", " << column.scale() << ", '" << column.fullName().toStdString()
                      << "'";
            *this << ")";
        } else {
            expression(*assignment.expression);
        }
    }

    void bind(Kind kind, Value value) {
        statement_.parameters.push_back({kind, std::move(value)});
        if (byColumns_)
            *this << changes << ".p" << static_cast<int>(statement_.parameters.size());
        else
            *this << "?";
    }

    void expressions(std::span<const Expression> items, std::string_view separator) {
        list(items, separator, [this](const Expression& each) { expression(each); });
    }

    void call(const Call& call, std::span<const Expression> arguments) {
        *this << call.before;
        expressions(arguments, call.between);
        *this << call.after;
    }

    void expression(const Expression& expression) {
        const Node& node = expression.node();
        const std::span<const Expression> arguments = node.arguments;
        switch (node.form) {
        case Form::Column: return column(*node.column);
        case Form::Parameter: return bind(node.kind, node.value);
        case Form::Constant: *this << node.value.number().toInt(); return;
        case Form::Function:
            call(callOf(dialect_, node), arguments);
            // A name key compares byte for byte, as the index on it does.
            return node.function == Function::NameKey ? void() : collation(node.kind);
        case Form::Compare: return expressions(arguments, symbolOf(node.comparison));
        case Form::In: this->expression(arguments.front()); return call({" IN ("}, arguments.subspan(1));
        case Form::Like:
            expressions(arguments, " LIKE ");
            *this << " ESCAPE '" << std::string_view(&likeEscape, 1) << "'";
            return;
        case Form::And: return expressions(arguments, " AND ");
        case Form::Or: return call({arguments.empty() ? "(1 = 0" : "(", " OR "}, arguments);
        case Form::Not: return call({"NOT ("}, arguments);
        case Form::Missing: *this << *arguments.front().node().column << " IS NULL"; return;
        case Form::Exists:
            noteOuterTables(*node.subquery);
            *this << "EXISTS (SELECT 1";
            source(*node.subquery);
            *this << ")";
            return;
        case Form::Subquery:
            *this << "(";
            if (const Table* table = extremeOfRecentPart(dialect_, *node.subquery))
                extremeOfEachPart(*node.subquery, *table);
            else
                select(*node.subquery);
            *this << ")";
            return;
        }
    }

    void column(const Column& column) {
        if (std::ranges::find(outerTables_, &column.table()) == outerTables_.end()) {
            *this << column;
            return;
        }
        *this << "COALESCE(" << column << ", " << blankLiteral(dialect_, column.kind()) << ")";
        collation(column.kind());
    }

    /// On SQLite a computed value does not inherit the way in which its columns compare.
    void collation(Kind kind) {
        if (dialect_ == Dialect::Sqlite && kind == Kind::Number)
            *this << " COLLATE decimal";
        else if (dialect_ == Dialect::Sqlite && kind == Kind::Text)
            *this << " COLLATE RTRIM";
    }

    /// One half of a statement written for each part of a table.
    struct Arm {
        const Table* table = nullptr;
        Part part = Part::Main;
    };

    Dialect dialect_;
    Text text_;
    bool byColumns_ = false;
    Arm arm_;
    Statement statement_;
    std::vector<const Table*> outerTables_;
};

/// The columns that an insert gives a value to: a serial one is the database's to number.
std::vector<const Column*> insertedColumns(const Table& table) {
    std::vector<const Column*> columns = table.columns();
    std::erase_if(columns, [](const Column* column) { return column->kind() == Kind::Serial; });
    return columns;
}

/// "INSERT INTO table (columns)": into the table's recent part, where it has one, unless its main part is asked for.
void insertInto(Writer& writer, Dialect dialect, const Table& table, std::span<const Column* const> columns,
                Part part = Part::Recent) {
    const char* recent = recentPart(dialect, table);
    writer << "INSERT INTO " << identifier(dialect, part == Part::Recent && recent ? recent : table.tableName())
           << " (";
    writer.list(columns, ", ", [&](const Column* column) { writer << identifier(dialect, column->name()); });
    writer << ")";
}

} // namespace

Statement select(Dialect dialect, const Selection& selection, Text text) {
    Writer writer(dialect, text);
    writer.select(selection);
    return writer.done();
}

Statement count(Dialect dialect, const Selection& selection, Text text) {
    Writer writer(dialect, text);
    writer.count(selection);
    return writer.done();
}

const char* recentPart(Dialect dialect, const Table& table) {
    // SQLite writes each page that a commit changes to its log whole. The daemon's batches each add a few rows for
    // each of many products to a table whose indexes lead with the product, and in a long history those rows' pages
    // are a pair for each row: a shop with a million rows wrote several times the pages of a new one for the same
    // batch. In a small table of their own, the newest rows share a few pages, and moved a thousand at a time, sorted
    // by the product, a product's rows reach its pages once. A server writes its changes to its log row by row.
    return dialect == Dialect::Sqlite ? table.recentPartName() : nullptr;
}

Statement update(Dialect dialect, const Selection& selection, const std::vector<Assignment>& assignments, Text text,
                 Part part) {
    Writer writer(dialect, text);
    writer.update(selection, assignments, part);
    return writer.done();
}

bool updatesColumns(Dialect dialect, std::size_t updates) {
    // SQLite runs each update alone, at no cost, and SQL Server has no arrays.
    return dialect == Dialect::PostgreSql && updates > mostWrittenAsValues;
}

Statement updateColumns(Dialect dialect, const Selection& selection, const std::vector<Assignment>& assignments) {
    if (dialect != Dialect::PostgreSql)
        throw std::logic_error("the dialect takes no arrays");
    Writer writer(dialect);
    writer.updateColumns(selection, assignments);
    return writer.done();
}

std::vector<int> countsByPlace(const Value& places, std::size_t updates) {
    std::vector<int> counts(updates);
    const QString text = places.text();
    for (const QStringView place : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype at = place.toLongLong() - 1;
        if (at < 0 || std::cmp_greater_equal(at, updates))
            throw std::logic_error("an update by columns answered with a place that it was not given");
        ++counts[static_cast<std::size_t>(at)];
    }
    return counts;
}

Statement remove(Dialect dialect, const Selection& selection, Text text, Part part) {
    Writer writer(dialect, text);
    writer.remove(selection, part);
    return writer.done();
}

std::string moveRecentRows(Dialect dialect, const Table& table) {
    const char* recent = recentPart(dialect, table);
    if (!recent)
        throw std::logic_error(std::string(table.tableName()) + " is kept whole");
    const std::vector<const Column*> columns = table.columns();
    Writer writer(dialect);
    insertInto(writer, dialect, table, columns, Part::Main);
    std::string names;
    for (const Column* column : columns)
        names.append(names.empty() ? "" : ", ").append(identifier(dialect, column->name()));
    // Sorted as the first index is, a product's rows go into its pages together.
    const std::vector<const Index*> indexes = table.indexes();
    const std::vector<const Column*> key = table.keyColumns();
    const std::span<const Column* const> order =
        indexes.empty() ? std::span<const Column* const>(key) : indexes.front()->columns();
    std::string by;
    for (const Column* column : order)
        by.append(by.empty() ? "" : ", ").append(identifier(dialect, column->name()));
    writer << " SELECT " << names << " FROM " << identifier(dialect, recent) << " ORDER BY " << by;
    return writer.done().text;
}

std::string insert(Dialect dialect, const Table& table, std::size_t rows, TakenKey taken) {
    const std::vector<const Column*> columns = insertedColumns(table);
    Writer writer(dialect);
    insertInto(writer, dialect, table, columns);
    writer << " VALUES ";
    std::string marks = "(";
    for (std::size_t column = 0; column < columns.size(); ++column)
        marks += column == 0 ? "?" : ", ?";
    marks += ")";
    for (std::size_t row = 0; row < rows; ++row)
        writer << (row == 0 ? "" : ", ") << marks;
    writer << (dialect == Dialect::SqlServer || taken == TakenKey::Fails ? "" : " ON CONFLICT DO NOTHING");
    return writer.done().text;
}

bool insertsColumns(Dialect dialect, std::size_t rows) {
    // SQLite binds a value at no cost, and SQL Server has no arrays.
    return dialect == Dialect::PostgreSql && rows > mostWrittenAsValues;
}

std::string insertColumns(Dialect dialect, const Table& table, TakenKey taken) {
    if (dialect != Dialect::PostgreSql)
        throw std::logic_error("the dialect takes no arrays");
    const std::vector<const Column*> columns = insertedColumns(table);
    Writer writer(dialect);
    insertInto(writer, dialect, table, columns);
    writer << " SELECT * FROM unnest(";
    writer.list(columns, ", ", [&](const Column* column) { writer << "?::" << arrayType(column->kind()); });
    writer << (taken == TakenKey::Fails ? ")" : ") ON CONFLICT DO NOTHING");
    return writer.done().text;
}

std::size_t mostRowsInserted(Dialect dialect, std::size_t parametersPerRow) {
    // SQL Server takes no more rows than this in one VALUES, and the others gain nothing from longer statements.
    constexpr std::size_t mostRows = 1000;
    return std::clamp<std::size_t>(mostParameters(dialect) / std::max<std::size_t>(parametersPerRow, 1), 1, mostRows);
}

std::size_t mostParameters(Dialect dialect) {
    // SQLite as it is built by default; PostgreSQL as its client library reads the description of a prepared
    // statement's parameters, which it refuses beyond 30,000 bytes, 4 for each; and SQL Server less the two that its
    // driver adds to run a prepared statement.
    switch (dialect) {
    case Dialect::PostgreSql: return 7'000;
    case Dialect::SqlServer: return 2'098;
    case Dialect::Sqlite: break;
    }
    return 32'766;
}

bool insertsTogether(Dialect dialect) {
    // SQLite is called in the process, and a statement more costs it no trip. SQL Server refuses a whole insert at a
    // taken key, where each row has to be tried again alone.
    return dialect == Dialect::PostgreSql;
}

std::string insert(Dialect dialect, const InsertPart& part, TakenKey taken) {
    return part.rows == 0 ? insertColumns(dialect, *part.table, taken) : insert(dialect, *part.table, part.rows, taken);
}

std::string insertTogether(Dialect dialect, std::span<const InsertPart> parts) {
    std::vector<Write> inserts;
    inserts.reserve(parts.size());
    for (const InsertPart& part : parts)
        inserts.push_back({insert(dialect, part)});
    return together(dialect, inserts);
}

std::string together(Dialect dialect, std::span<const Write> writes) {
    if (!insertsTogether(dialect))
        throw std::logic_error("the dialect runs each write in a statement of its own");
    // Each write is a part, which runs whole though nothing reads its rows. A counted one's rows come back as one mark
    // each, and counting the marks tells how many rows it wrote; an update by columns marks each row with its update's
    // place, and the places are listed instead. Where nothing is counted, the last write is the statement itself.
    const bool counted = std::ranges::any_of(writes, &Write::counted);
    std::string text;
    std::string counts;
    for (std::size_t part = 0; part < writes.size(); ++part) {
        const Write& write = writes[part];
        if (!counted && part + 1 == writes.size())
            return text + (text.empty() ? "" : " ") + write.text;
        const std::string name = "part" + std::to_string(part + 1);
        text += (part == 0 ? "WITH " : ", ") + name + " AS (" + write.text;
        text += write.byColumns || !write.counted ? ")" : " RETURNING 1)";
        if (!write.counted)
            continue;
        counts += counts.empty() ? " SELECT " : ", ";
        counts += write.byColumns ? "(SELECT string_agg(CAST(ordinal AS text), ' ') FROM " + name + ")"
                                  : "(SELECT COUNT(*) FROM " + name + ")";
    }
    return text + counts;
}

std::string identifier(Dialect dialect, std::string_view name) {
    std::string quoted;
    appendIdentifier(quoted, dialect, name);
    return quoted;
}

void appendIdentifier(std::string& text, Dialect dialect, std::string_view name) {
    const char closing = dialect == Dialect::SqlServer ? ']' : '"';
    text.reserve(text.size() + name.size() + 2);
    text += dialect == Dialect::SqlServer ? '[' : '"';
    if (dialect != Dialect::PostgreSql && name.find(closing) == std::string_view::npos) {
        text += name;
    } else {
        for (const char c : name) {
            if (c == closing)
                text += closing;
            text += dialect == Dialect::PostgreSql && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    text += closing;
}

std::string nameKey(Dialect dialect, const Column& column) {
    const Call call = nameKeyCall(dialect);
    return std::string(call.before).append(identifier(dialect, column.name())).append(call.after);
}

std::string_view blankLiteral(Dialect dialect, Kind kind) {
    switch (kind) {
    case Kind::Text:
    case Kind::LongText: return "''";
    case Kind::Flag: return "'N'";
    case Kind::Number: return dialect == Dialect::Sqlite ? "'0'" : "0";
    // Only without its hyphens does SQL Server read a date alike in every language.
    case Kind::Date: return dialect == Dialect::Sqlite ? "'1753-01-01'" : "'17530101'";
    case Kind::Timestamp: return dialect == Dialect::Sqlite ? "'1753-01-01 00:00:00'" : "'17530101'";
    case Kind::Integer:
    case Kind::Serial: break;
    }
    return "0";
}

} // namespace db::sql
