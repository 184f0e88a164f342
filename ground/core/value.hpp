#pragma once

#include "ground/core/decimal.hpp"

#include <QDateTime>
#include <QString>

#include <variant>

/// A value whose type is known only at run time: a cell of a row, a grid or a listing.
class Value {
public:
    /// The letters are those that stored definitions use.
    enum class Type : char { Null = 'U', Logical = 'L', Number = 'N', Text = 'C', Date = 'D', DateTime = 'T' };

    Value() noexcept;
    Value(std::same_as<bool> auto logical) : held_(logical) {}
    Value(Decimal number);
    Value(int number);
    Value(qint64 number);
    Value(QString text);
    Value(const char* text);
    Value(QDate date);
    Value(const QDateTime& moment);
    Value(QDate date, QTime time);

    // Out of line, so that the many files that hold values do not each compile the variant's machinery.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    [[nodiscard]] Type type() const;
    [[nodiscard]] bool isNull() const { return type() == Type::Null; }
    /// Null, false, 0, only blanks or the empty date.
    [[nodiscard]] bool isBlank() const;

    // Each gives false, 0, no text or the empty date for a value of another type; dates and date-times convert.
    [[nodiscard]] bool logical() const;
    [[nodiscard]] Decimal number() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] QDate date() const;
    [[nodiscard]] QTime time() const;
    [[nodiscard]] QDateTime dateTime() const;

    /// The plain text form, whatever the type.
    [[nodiscard]] QString toString() const;

    /// Texts compare by character code without their trailing blanks; unlike types by the order of the types.
    std::weak_ordering operator<=>(const Value& other) const;
    bool operator==(const Value& other) const { return (*this <=> other) == 0; }
    /// As ==, but texts are the same only to the last character, trailing blanks included.
    [[nodiscard]] bool isSameAs(const Value& other) const;

private:
    /// A wall-clock reading. QDateTime would consult the time zone for every cell read.
    using Moment = std::pair<QDate, QTime>;

    std::variant<std::monostate, bool, Decimal, QString, QDate, Moment> held_;
};

std::ostream& operator<<(std::ostream& stream, const Value& value);

/// Converts a value to a type; a pair with no natural conversion gives that type's blank.
Value convertedTo(const Value& value, Value::Type target);
