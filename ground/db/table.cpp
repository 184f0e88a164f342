/*
 * Lists a table's columns and indexes from the chains they formed at construction, and turns a
 * value into the form in which a write keeps it. Both chains start at the last member declared, so
 * the listing methods put the declaration order back. stored() settles nulls and types first, and
 * then fits the value by the column's kind.
 */
#include "ground/db/table.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/driver.hpp"
#include "ground/db/error.hpp"

#include <algorithm>

namespace db {
namespace {

constexpr int lastYear = 9999;

[[noreturn]] void refuse(const Column& column, const QString& shown) {
    throw OutOfRange("22003", QString("El valor %1 no cabe en %2").arg(shown, column.fullName()));
}

QDate storedDate(const Column& column, QDate date) {
    // An invalid date skips the range check and comes back as it is; emptyDate() becomes an
    // invalid QDate too.
    if (date.isValid() && (date < emptyDate() || date.year() > lastYear))
        refuse(column, dates::formatLong(date));
    return date == emptyDate() ? QDate() : date;
}

/// The type of blank(), told without making one: a row stores a few hundred values a sale.
constexpr Value::Type typeOf(Kind kind) {
    switch (kind) {
    case Kind::Text:
    case Kind::LongText: return Value::Type::Text;
    case Kind::Flag: return Value::Type::Logical;
    case Kind::Date: return Value::Type::Date;
    case Kind::Timestamp: return Value::Type::DateTime;
    case Kind::Integer:
    case Kind::Serial:
    case Kind::Number: break;
    }
    return Value::Type::Number;
}

} // namespace

std::vector<const Column*> Table::columns() const {
    // Positions count from 0 as columns are declared, so the backward walk needs no reversal.
    std::vector<const Column*> all(columnCount_);
    for (const Column* column = lastColumn_; column; column = column->previous_)
        all[column->position()] = column;
    return all;
}

std::vector<const Column*> Table::keyColumns() const {
    // Asked for at every read or write by key, so the key's few columns are picked out without listing all the others.
    std::vector<const Column*> key;
    for (const Column* column = lastColumn_; column; column = column->previous_) {
        if (column->isKey())
            key.push_back(column);
    }
    // Callers match key parts by position, so the declared order must come back.
    std::ranges::reverse(key);
    return key;
}

std::vector<const Index*> Table::indexes() const {
    std::vector<const Index*> all;
    for (const Index* index = lastIndex_; index; index = index->previous_)
        all.insert(all.begin(), index);
    return all;
}

const Column* Table::columnNamed(QStringView name) const {
    const Column* column = lastColumn_;
    while (column && name.compare(QLatin1String(column->name()), Qt::CaseInsensitive) != 0)
        column = column->previous_;
    return column;
}

QString Column::fullName() const {
    return QString("%1.%2").arg(table_->tableName(), name_);
}

Value Column::blank() const {
    return blankOf(kind_);
}

Value Column::stored(const Value& value) const {
    const Value::Type type = value.type();
    // Before the type check, which would throw for a null.
    if (type == Value::Type::Null)
        return blank();
    const bool isDay = type == Value::Type::Date || type == Value::Type::DateTime;
    if (kind_ == Kind::Date || kind_ == Kind::Timestamp ? !isDay : type != typeOf(kind_))
        throw std::logic_error("a value of the wrong type for " + fullName().toStdString());

    switch (kind_) {
    // Cut first, as the cut may leave a blank at the end: at width 4, "abc def" becomes "abc " and
    // then "abc".
    case Kind::Text: return text::withoutTrailingBlanks(text::cut(value.text(), width_));
    case Kind::Integer:
    case Kind::Serial:
    case Kind::Number:
        // Rounded before the check, as rounding can add a digit: at width 5 and scale 2, 999.996
        // becomes 1000.00, whose four whole digits exceed the three allowed.
        if (Decimal rounded = value.number().rounded(scale_); rounded.fitsDigits(width_ - scale_))
            return rounded;
        refuse(*this, value.toString());
    case Kind::Date: return storedDate(*this, value.date());
    case Kind::Timestamp: return {storedDate(*this, value.date()), value.time().addMSecs(-value.time().msec())};
    case Kind::LongText:
    case Kind::Flag: break;
    }
    return value;
}

bool Column::holds(Decimal number) const {
    // The same rounding and test as in stored(), so the two must change together.
    return number.rounded(scale_).fitsDigits(width_ - scale_);
}

} // namespace db
