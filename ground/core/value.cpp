/*
 * Holds one cell value in a variant and reads, compares and converts it. The typed accessors look
 * into the variant without throwing and give a blank for a type that is not held; isBlank(),
 * toString() and convertedTo() rely on that. The ordering looks at the type first and at the
 * content after. Equality follows the ordering, while isSameAs() is stricter for texts.
 */
#include "ground/core/value.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"

#include <array>
#include <ostream>

namespace {

template <class T, class Variant>
T heldOrBlank(const Variant& held) {
    const T* value = std::get_if<T>(&held);
    return value ? *value : T{};
}

// Asks only == and < of a type, and so serves texts, dates and times alike.
template <class T>
std::weak_ordering order(const T& a, const T& b) {
    if (a == b)
        return std::weak_ordering::equivalent;
    return a < b ? std::weak_ordering::less : std::weak_ordering::greater;
}

} // namespace

Value::Value() noexcept = default;
Value::Value(Decimal number) : held_(number) {}
Value::Value(int number) : held_(Decimal(number)) {}
Value::Value(qint64 number) : held_(Decimal(number)) {}
Value::Value(QString text) : held_(std::move(text)) {}
Value::Value(const char* text) : held_(QString::fromUtf8(text)) {}
Value::Value(QDate date) : held_(date) {}
Value::Value(const QDateTime& moment) : Value(moment.date(), moment.time()) {}
// A time without a valid date is dropped, so a blank date-time holds an empty pair, yet keeps its
// type.
Value::Value(QDate date, QTime time) : held_(date.isValid() ? Moment(date, time) : Moment()) {}

Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

Value::Type Value::type() const {
    // Has to list the types in the order of held_'s alternatives, as the variant's index picks the
    // entry.
    static constexpr std::array types{Type::Null, Type::Logical, Type::Number, Type::Text, Type::Date, Type::DateTime};
    return types[held_.index()];
}

bool Value::isBlank() const {
    // The accessors of types not held give blanks, so only the held value can decide. The text "0"
    // is therefore not blank.
    return !logical() && number().isZero() && text::isBlank(text()) && date().isNull();
}

bool Value::logical() const {
    return heldOrBlank<bool>(held_);
}

Decimal Value::number() const {
    return heldOrBlank<Decimal>(held_);
}

QString Value::text() const {
    return heldOrBlank<QString>(held_);
}

QDate Value::date() const {
    const Moment* moment = std::get_if<Moment>(&held_);
    return moment ? moment->first : heldOrBlank<QDate>(held_);
}

QTime Value::time() const {
    const QTime time = heldOrBlank<Moment>(held_).second;
    // A plain date reads as midnight, and so does a date-time whose time is invalid; the ordering
    // then treats that one as equal to 00:00 of its day.
    return time.isValid() ? time : QTime(0, 0);
}

QDateTime Value::dateTime() const {
    return date().isValid() ? QDateTime(date(), time()) : QDateTime();
}

QString Value::toString() const {
    switch (type()) {
    case Type::Logical: return logical() ? "S" : "N";
    case Type::Number: return number().toString();
    case Type::Date: return dates::format(date());
    case Type::DateTime: return dates::format(dateTime());
    case Type::Text:
    case Type::Null: break;
    }
    return text();
}

std::weak_ordering Value::operator<=>(const Value& other) const {
    // Null comes first, then logicals, numbers, texts, dates and date-times: the number 5 is less
    // than the text "1".
    if (held_.index() != other.held_.index())
        return held_.index() <=> other.held_.index();
    switch (type()) {
    case Type::Logical: return logical() <=> other.logical();
    case Type::Number: return number() <=> other.number();
    case Type::Text: return order(text::withoutTrailingBlanks(text()), text::withoutTrailingBlanks(other.text()));
    case Type::Date:
    case Type::DateTime: return date() == other.date() ? order(time(), other.time()) : order(date(), other.date());
    case Type::Null: break;
    }
    return std::weak_ordering::equivalent;
}

bool Value::isSameAs(const Value& other) const {
    if (held_.index() != other.held_.index())
        return false;
    // Numbers and texts, which are most values, are compared where they lie, without the copies that the ordering
    // makes: a row asks this at every cell that it sets.
    if (const auto* number = std::get_if<Decimal>(&held_))
        return *number == *std::get_if<Decimal>(&other.held_);
    if (const auto* text = std::get_if<QString>(&held_))
        return *text == *std::get_if<QString>(&other.held_);
    // The types left hold no text, so the ordering's equality is enough for them.
    return *this == other;
}

std::ostream& operator<<(std::ostream& stream, const Value& value) {
    return stream << value.toString().toStdString();
}

Value convertedTo(const Value& value, Value::Type target) {
    using enum Value::Type;
    const Value::Type source = value.type();
    // Ends equal types here, so a number keeps its decimals when a number is asked for, and the
    // cases below meet only a change of type.
    if (source == target)
        return value;
    switch (target) {
    case Text:
        if (source == Number)
            return value.number().format(0);
        // A logical gives empty text here, not the S or N of toString(). Null gives empty text as
        // well, but of type Text.
        return source == Logical ? QString() : value.toString();
    // text() is empty for a logical, a date or null, so only a text brings characters to read.
    case Number: return Decimal::leading(value.text());
    // When parseDateTime() gives nothing, the result is the empty date, still of type Date. A
    // date-time loses its time.
    case Date: return source == Text ? dates::parseDateTime(value.text()).value_or(QDateTime()).date() : value.date();
    // A plain date becomes midnight of that day.
    case DateTime: return source == Text ? dates::parseDateTime(value.text()).value_or(QDateTime()) : value.dateTime();
    case Logical: return false;
    case Null: break;
    }
    return {};
}
