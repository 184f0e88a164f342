#pragma once

#include "ground/core/value.hpp"

#include <array>
#include <span>
#include <type_traits>
#include <vector>

// A table is declared once, as a constant. The declaration gives the DDL of every dialect, the typed handles that
// statements are built from, and the widths that entry fields and writes obey.
namespace db {

enum class Kind { Text, LongText, Flag, Integer, Serial, Number, Date, Timestamp };

/// Key columns make up the primary key in the order in which they are declared.
enum Role { Plain, Key };

class Column;
class Index;

class Table {
public:
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    [[nodiscard]] constexpr const char* tableName() const { return name_; }
    /// The table that holds this one's newest rows on SQLite until they are moved among the rest
    /// (Database::moveRecentRows()); null for a table kept whole.
    [[nodiscard]] constexpr const char* recentPartName() const { return recentPart_; }
    [[nodiscard]] constexpr int columnCount() const { return columnCount_; }
    [[nodiscard]] std::vector<const Column*> columns() const;
    [[nodiscard]] std::vector<const Column*> keyColumns() const;
    [[nodiscard]] std::vector<const Index*> indexes() const;
    /// Ignores case. Null when there is no such column.
    [[nodiscard]] const Column* columnNamed(QStringView name) const;

protected:
    constexpr explicit Table(const char* name, const char* recentPart = nullptr)
        : name_(name), recentPart_(recentPart) {}

private:
    friend class Column;
    friend class Index;

    // Members enrol themselves as they are constructed, each pointing at the one before.
    const char* name_;
    const char* recentPart_;
    const Column* lastColumn_ = nullptr;
    const Index* lastIndex_ = nullptr;
    int columnCount_ = 0;
};

class Column {
public:
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    [[nodiscard]] constexpr const Table& table() const { return *table_; }
    [[nodiscard]] constexpr const char* name() const { return name_; }
    [[nodiscard]] constexpr Kind kind() const { return kind_; }
    /// Characters of a text, or digits of a number with its decimals included.
    [[nodiscard]] constexpr int width() const { return width_; }
    [[nodiscard]] constexpr int scale() const { return scale_; }
    [[nodiscard]] constexpr bool isKey() const { return role_ == Key; }
    [[nodiscard]] constexpr int position() const { return position_; }
    /// "KVENTA.kvennro".
    [[nodiscard]] QString fullName() const;

    /// 0, false, no text or the empty date.
    [[nodiscard]] Value blank() const;
    /// The value as a write stores it: text cut to the width, a number rounded to the scale.
    /// Throws OutOfRange for a number or a date that the column cannot hold.
    [[nodiscard]] Value stored(const Value& value) const;
    /// Whether stored() would accept the number.
    [[nodiscard]] bool holds(Decimal number) const;

protected:
    constexpr Column(Table* table, const char* name, Kind kind, int width, int scale, Role role)
        : table_(table), previous_(table->lastColumn_), name_(name), kind_(kind), role_(role), width_(width),
          scale_(scale), position_(table->columnCount_++) {
        table->lastColumn_ = this;
    }

private:
    friend class Table;

    const Table* table_;
    const Column* previous_;
    const char* name_;
    Kind kind_;
    Role role_;
    int width_;
    int scale_;
    int position_;
};

/// A column that reads and writes as a `T`.
template <class T>
class Field : public Column {
public:
    using Type = T;

protected:
    using Column::Column;
};

struct Text : Field<QString> {
    constexpr Text(Table* table, const char* name, int width, Role role = Plain)
        : Field(table, name, Kind::Text, width, 0, role) {}
};

/// Text of any length, kept to the last character. A query reads it only when asked to.
struct LongText : Field<QString> {
    constexpr LongText(Table* table, const char* name) : Field(table, name, Kind::LongText, 0, 0, Plain) {}
};

/// Stored as "S" or "N"; anything but "S" is false.
struct Flag : Field<bool> {
    constexpr Flag(Table* table, const char* name, Role role = Plain) : Field(table, name, Kind::Flag, 1, 0, role) {}
};

/// Up to 9 digits.
struct Integer : Field<int> {
    constexpr Integer(Table* table, const char* name, int digits, Role role = Plain)
        : Field(table, name, Kind::Integer, digits, 0, role) {}
};

/// Up to 18 digits.
struct BigInteger : Field<qint64> {
    constexpr BigInteger(Table* table, const char* name, int digits, Role role = Plain)
        : Field(table, name, Kind::Integer, digits, 0, role) {}
};

/// A row number that the database gives out, and the table's key.
struct Serial : Field<qint64> {
    constexpr Serial(Table* table, const char* name) : Field(table, name, Kind::Serial, 18, 0, Key) {}
};

struct Number : Field<Decimal> {
    constexpr Number(Table* table, const char* name, int digits, int decimals, Role role = Plain)
        : Field(table, name, Kind::Number, digits, decimals, role) {}
};

struct Date : Field<QDate> {
    constexpr Date(Table* table, const char* name, Role role = Plain) : Field(table, name, Kind::Date, 0, 0, role) {}
};

/// Local time, to the second.
struct Timestamp : Field<QDateTime> {
    constexpr Timestamp(Table* table, const char* name, Role role = Plain)
        : Field(table, name, Kind::Timestamp, 0, 0, role) {}
};

template <class T>
concept LetterCode = std::is_enum_v<T> && std::same_as < std::underlying_type_t<T>,
char > ;

/// An enumeration: one over `char` is stored as its letter (' ' is blank), any other as a number of `digits`.
template <class Enum>
struct Coded : Field<Enum> {
    constexpr Coded(Table* table, const char* name, Role role = Plain) : Coded(table, name, 1, role) {}
    constexpr Coded(Table* table, const char* name, int digits, Role role = Plain)
        : Field<Enum>(table, name, LetterCode<Enum> ? Kind::Text : Kind::Integer, digits, 0, role) {}
};

class Index {
public:
    template <class... Columns>
    constexpr explicit Index(Table* table, const Columns&... columns) : Index(Purpose::Lookup, table, columns...) {}

    [[nodiscard]] std::span<const Column* const> columns() const { return {columns_.data(), count_}; }
    [[nodiscard]] constexpr bool isUnique() const { return purpose_ == Purpose::Unique; }
    [[nodiscard]] constexpr bool ignoresCase() const { return purpose_ == Purpose::Names; }
    /// The column above zero in every row that the index holds, or null when it holds them all.
    [[nodiscard]] constexpr const Column* positiveColumn() const { return positive_; }

protected:
    enum class Purpose { Lookup, Unique, Names };

    template <class... Columns>
    constexpr Index(Purpose purpose, Table* table, const Columns&... columns)
        : previous_(table->lastIndex_), columns_{&columns...}, count_(sizeof...(columns)), purpose_(purpose) {
        table->lastIndex_ = this;
    }

    template <class... Columns>
    constexpr Index(const Column& positive, Table* table, const Columns&... columns)
        : Index(Purpose::Lookup, table, columns...) {
        positive_ = &positive;
    }

private:
    friend class Table;

    const Index* previous_;
    std::array<const Column*, 10> columns_;
    std::size_t count_;
    Purpose purpose_;
    const Column* positive_ = nullptr;
};

struct UniqueIndex : Index {
    template <class... Columns>
    constexpr explicit UniqueIndex(Table* table, const Columns&... columns)
        : Index(Purpose::Unique, table, columns...) {}
};

/// An index of only the rows in which `positive` is above zero, for searches that pass over all the others. A query
/// goes through it where its condition holds db::isPositive() of that column: a database takes such an index only for
/// a condition that it can see implies the index's own.
struct PositiveIndex : Index {
    template <class... Columns>
    constexpr PositiveIndex(Table* table, const Column& positive, const Columns&... columns)
        : Index(positive, table, columns...) {}
};

/// An index that also serves db::nameKey() of its column, and so the name searches, on PostgreSQL and SQLite.
struct NameIndex : Index {
    constexpr NameIndex(Table* table, const Column& name) : Index(Purpose::Names, table, name) {}
};

/// The untyped form of what a column holds.
template <class T>
Value toValue(const T& typed) {
    if constexpr (LetterCode<T>)
        return QString(QLatin1Char(static_cast<char>(typed)));
    else if constexpr (std::is_enum_v<T>)
        return static_cast<int>(typed);
    else
        return typed;
}

/// The reverse of toValue().
template <class T>
T fromValue(const Value& value) {
    if constexpr (LetterCode<T>)
        return static_cast<T>(value.isBlank() ? ' ' : value.text().at(0).toLatin1());
    else if constexpr (std::same_as<T, bool>)
        return value.logical();
    else if constexpr (std::same_as<T, qint64>)
        return value.number().toInt64();
    else if constexpr (std::is_enum_v<T> || std::same_as<T, int>)
        return static_cast<T>(value.number().toInt());
    else if constexpr (std::same_as<T, Decimal>)
        return value.number();
    else if constexpr (std::same_as<T, QString>)
        return value.text();
    else if constexpr (std::same_as<T, QDate>)
        return value.date();
    else
        return value.dateTime();
}

} // namespace db
