/*
 * Turns what the operator types into values and back. The text after a keystroke goes through
 * `admit`, which may rewrite or refuse it; `Field::type` takes an admitted text and has `read`
 * make the value. Number, date and time fields keep a text that they cannot read in `unreadable_`:
 * it is shown in place of the value and makes `flaw` speak. Values from the program come through
 * `set` or `setCell` instead and end in `wasSet`, which drops the mark of an edit and raises the
 * revision.
 */
#include "ground/ui/model/fields.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/table.hpp"

#include <algorithm>

namespace ui {
namespace {

// This is also a limit: `TextField::set` cuts at the width and `admit` refuses beyond it.
constexpr int longTextWidth = 1'000'000;

/// The mask of a date or a time: groups of digits, with a separator that types itself when a group is full.
std::optional<QString> admitGroups(const QString& text, QStringView separators, const std::vector<int>& widths) {
    // With widths 2, 2, 4 and slashes, "3112" becomes "31/12" and "1-2" becomes "1/2": a typed
    // separator closes a group early, and whichever sign was typed, the mask's own is written.
    QString admitted;
    size_t group = 0;
    int digits = 0;
    for (const QChar symbol : text) {
        const bool separates = QStringView(u"/-.,: ").contains(symbol);
        if (!separates && (symbol < '0' || symbol > '9'))
            return std::nullopt;
        if (separates || digits == widths[group]) {
            // Nothing may follow the last group, so a ninth digit after "31/12/2024" is refused.
            // This check also keeps `group` within `widths` and `separators`.
            if (++group == widths.size())
                return std::nullopt;
            admitted += separators[static_cast<qsizetype>(group) - 1];
            digits = 0;
        }
        if (!separates) {
            admitted += symbol;
            ++digits;
        }
    }
    return admitted;
}

std::optional<QString> admitGroups(const QString& text, QChar separator, const std::vector<int>& widths) {
    // Three widths need two separators, one fewer than the groups. The temporary string lives
    // until the call that views it has returned.
    return admitGroups(text, QString(static_cast<qsizetype>(widths.size()) - 1, separator), widths);
}

/// A number as it is typed: its sign, its integer digits and its decimals, and whether it is still open to being read
/// with its points between thousands.
struct TypedNumber {
    // Undecided is a point that reads as a decimal sign now but may yet separate thousands: "1.2"
    // can still grow into "1.250,50".
    enum class Points { None, Decimal, Thousands, Undecided };

    bool negative = false;
    QString integer;
    QString decimals;
    bool hasDecimalSign = false;
    Points points = Points::None;
};

// An empty text passes, which lets "5," and ",5" through while they are being typed.
// `QChar::isDigit` would also take the digits of other scripts.
bool isDigits(QStringView text) {
    return std::ranges::all_of(text, [](QChar symbol) { return symbol >= '0' && symbol <= '9'; });
}

/// Digits in groups of three after a first of one to three, each group after a point. The last may be incomplete
/// when `open`.
bool isGrouped(QStringView text, bool open) {
    // "1.250" is grouped either way, "1.25" only when `open`, and "1250.5" and ".500" never.
    const QList<QStringView> groups = text.split(u'.');
    if (groups.size() < 2 || groups.front().isEmpty() || groups.front().size() > 3)
        return false;
    for (qsizetype index = 0; index < groups.size(); ++index) {
        const bool last = index == groups.size() - 1;
        // The last test of the length is for an open last group, which may be shorter than three
        // digits but not longer.
        if (!isDigits(groups[index]) || (index > 0 && groups[index].size() != 3 && !(last && open)) ||
            groups[index].size() > 3)
            return false;
    }
    return true;
}

QString withoutPoints(QStringView text) {
    return text.toString().remove(u'.');
}

/// How a typed text reads with `decimals` decimals; nothing when no number could be made of it by typing on.
std::optional<TypedNumber> readTyped(const QString& text, int decimals) {
    using Points = TypedNumber::Points;
    TypedNumber number{.negative = text.startsWith(u'-')};
    const QStringView body = QStringView(text).mid(number.negative ? 1 : 0);
    const qsizetype comma = body.indexOf(u',');
    const qsizetype points = body.count(u'.');
    // A comma settles the reading: what stands before it must be plain digits or complete groups.
    // "1.250,50" gives "1250" and "50", while "1.25,5" is refused. A second comma falls into the
    // fraction and fails there.
    if (comma >= 0) {
        const QStringView whole = body.left(comma);
        const QStringView fraction = body.mid(comma + 1);
        if (!isDigits(fraction) || (!isDigits(whole) && !isGrouped(whole, false)))
            return std::nullopt;
        return TypedNumber{number.negative, withoutPoints(whole), fraction.toString(), true,
                           points > 0 ? Points::Thousands : Points::None};
    }
    // An empty text and a lone "-" pass here as numbers without digits; `NumberField::read` tells
    // the two apart.
    if (points == 0)
        return isDigits(body) ? std::optional(TypedNumber{number.negative, body.toString()}) : std::nullopt;
    const qsizetype point = body.indexOf(u'.');
    // With two decimals allowed, "1250.5" can only be decimal, "1.25" may be either, and "1.250"
    // can only be thousands, having three digits after its point.
    const bool mayBeDecimal = points == 1 && isDigits(body.left(point)) && isDigits(body.mid(point + 1)) &&
                              body.size() - point - 1 <= decimals;
    const bool mayBeThousands = isGrouped(body, true);
    if (!mayBeDecimal && !mayBeThousands)
        return std::nullopt;
    // The decimal reading wins while both are possible, so an undecided "1.25" already counts as
    // one and a quarter.
    if (mayBeDecimal)
        return TypedNumber{number.negative, body.left(point).toString(), body.mid(point + 1).toString(), true,
                           mayBeThousands ? Points::Undecided : Points::Decimal};
    return TypedNumber{number.negative, withoutPoints(body), {}, false, Points::Thousands};
}

/// Whether the points of a text stand between complete groups of thousands.
bool hasWholeThousands(const QString& text) {
    return isGrouped(QStringView(text).mid(text.startsWith(u'-') ? 1 : 0), false);
}

} // namespace

void Field::type(const QString& text) {
    // Value and flaw are both compared because an unreadable number has the value 0: going from 0
    // to "-" changes only the flaw, and still counts as an edit.
    const Value before = cell();
    const QString flawBefore = flaw();
    read(text);
    if (cell() == before && flaw() == flawBefore)
        return;
    // The mark comes before the action, so an action that gives this field a value with `set`
    // leaves it unmarked.
    changed_ = true;
    if (onChange_)
        onChange_();
}

void Field::wasSet() {
    changed_ = false;
    ++revision_;
}

TextField::TextField(QString label, int width, Letters letters) : Field(std::move(label), width), letters_(letters) {}

TextField::TextField(QString label, const db::Column& column, Letters letters)
    : TextField(std::move(label), column.kind() == db::Kind::LongText ? longTextWidth : column.width(), letters) {}

QString TextField::value() const {
    return text::withoutTrailingBlanks(text_);
}

void TextField::set(const QString& text) {
    // Capitals come before the cut because they can lengthen a text: "ß" becomes "SS". The cut can
    // leave a blank at the end, as "AB C" at width 3 does, which `value` drops.
    text_ = text::withoutTrailingBlanks(letters_ == Letters::Capitals ? text.toUpper() : text).left(width());
    wasSet();
}

void TextField::setCell(const Value& value) {
    set(value.text());
}

std::optional<QString> TextField::admit(const QString& text, NumberStyle) const {
    const QString admitted = letters_ == Letters::Capitals ? text.toUpper() : text;
    // A text that is too long is refused whole rather than cut, so a long paste changes nothing.
    return admitted.size() <= width() ? std::optional(admitted) : std::nullopt;
}

void MemoField::setText(const QString& text) {
    text_ = text;
    cursor_ = 0;
    wasSet();
}

void MemoField::insert(const QString& text) {
    text_.insert(cursor_, text);
    cursor_ += static_cast<int>(text.size());
    wasSet();
}

QString PasswordField::shownText(NumberStyle) const {
    return {value().size(), QChar('*')};
}

NumberField::NumberField(QString label, int integerDigits, int decimals)
    : Field(std::move(label), 0), integerDigits_(integerDigits), format_{.decimals = decimals} {
    // The width passed to `Field` is only a placeholder; `grouped` works out the real one from the
    // digits and decimals.
    grouped(decimals > 0);
}

// A column's width counts all its digits: width 10 with scale 2 leaves 8 integer digits.
NumberField::NumberField(QString label, const db::Column& column)
    : NumberField(std::move(label), column.width() - column.scale(), column.scale()) {}

int NumberField::integer() const {
    return value_.toInt();
}

qint64 NumberField::bigInteger() const {
    return value_.toInt64();
}

void NumberField::set(Decimal value) {
    value_ = value.rounded(format_.decimals);
    unreadable_.clear();
    wasSet();
}

QString NumberField::flaw() const {
    if (unreadable_.isEmpty())
        return {};
    // The advice about the comma is for texts such as "1.250"; a lone "-" gets the short message.
    const bool hasDigits = std::ranges::any_of(unreadable_, [](QChar symbol) { return symbol.isDigit(); });
    return hasDigits ? "Número inválido: escriba los decimales después de una coma" : "Número inválido";
}

NumberField& NumberField::grouped(bool grouped) {
    format_.grouped = grouped;
    // Eight integer digits and two decimals give 8 + 2 + 1 + 1 = 12 when grouped, and 11 when not.
    // How many digits may be typed is decided in `admit`, by `integerDigits_`.
    setWidth(integerDigits_ + format_.decimals + (format_.decimals > 0 ? 1 : 0) + (grouped ? integerDigits_ / 6 : 0));
    return *this;
}

NumberField& NumberField::blankZero() {
    format_.blankZero = true;
    return *this;
}

NumberField& NumberField::withoutSign() {
    signed_ = false;
    return *this;
}

NumberField& NumberField::decimals(int decimals) {
    format_.decimals = decimals;
    value_ = value_.rounded(decimals);
    // The grouping stays as it was; the call is there to work out the width again for the new
    // decimals.
    return grouped(format_.grouped);
}

void NumberField::setCell(const Value& value) {
    set(value.number());
}

QString NumberField::shownText(NumberStyle style) const {
    return unreadable_.isEmpty() ? format_(value_, style) : unreadable_;
}

QString NumberField::editText(NumberStyle style) const {
    // The text to edit has no separators between thousands, so the operator does not have to keep
    // them in place while changing digits.
    return unreadable_.isEmpty() ? format_(value_, style.ungrouped()) : unreadable_;
}

std::optional<QString> NumberField::admit(const QString& text, NumberStyle style) const {
    using Points = TypedNumber::Points;
    // A field without decimals refuses points altogether, even those between thousands.
    if (text.contains(u' ') || (!signed_ && text.startsWith(u'-')) ||
        (format_.decimals == 0 && (text.contains(u',') || text.contains(u'.'))))
        return std::nullopt;
    const std::optional<TypedNumber> number = readTyped(text, format_.decimals);
    // The decimals are counted here because `readTyped` limits them only after a point, not after
    // a comma. With four integer digits "-123" fits and "-1234" does not.
    if (!number || number->decimals.size() > format_.decimals ||
        number->integer.size() + (number->negative ? 1 : 0) > integerDigits_)
        return std::nullopt;
    // A point that may yet turn out to separate thousands stays as typed, and so does one that can only.
    if (number->points == Points::Undecided || (number->points == Points::Thousands && !number->hasDecimalSign))
        return text;
    const QString sign = number->negative ? "-" : "";
    // The number is written anew without points and with the style's own decimal sign: where that
    // is a comma, "1250.5" becomes "1250,5" and "1.250,5" becomes "1250,5".
    return number->hasDecimalSign ? sign + number->integer + style.decimalSign + number->decimals
                                  : sign + number->integer;
}

void NumberField::read(const QString& text) {
    using Points = TypedNumber::Points;
    const std::optional<TypedNumber> number = readTyped(text, format_.decimals);
    // Without a comma, "1.250" and "1.250.5" stay open and are flaws, but "1.250.500" has two
    // points and complete groups, and reads as 1250500.
    const bool open = number && number->points == Points::Thousands && !number->hasDecimalSign &&
                      (!hasWholeThousands(text) || text.count(u'.') == 1);
    // A sign or a comma without a digit is no number, and never a zero: an empty text is.
    const bool bare = number && number->integer.isEmpty() && number->decimals.isEmpty() && !text.isEmpty();
    if (!number || open || bare) {
        // The value is 0 while the text is unreadable, so whoever uses it must ask `flaw` first to
        // know it from a real zero.
        value_ = 0;
        unreadable_ = text;
        return;
    }
    // An empty text gets this far too and is parsed as "0.0", a zero without a flaw.
    unreadable_.clear();
    // The zeros complete what is only half typed, such as "5," or ",5".
    const Decimal size = Decimal::parse("0" + number->integer + "." + number->decimals + "0").value_or(0);
    value_ = number->negative ? -size : size;
}

DateField::DateField(QString label, Year year) : Field(std::move(label), 10), year_(year) {}

void DateField::set(QDate date) {
    value_ = date;
    unreadable_.clear();
    wasSet();
}

QString DateField::flaw() const {
    return unreadable_.isEmpty() ? QString() : "Fecha inválida";
}

void DateField::setCell(const Value& value) {
    set(value.date());
}

QString DateField::shownText(NumberStyle style) const {
    return unreadable_.isEmpty() ? CellFormat{.fullYear = year_ == Year::FourDigits}(value_, style) : unreadable_;
}

std::optional<QString> DateField::admit(const QString& text, NumberStyle) const {
    return admitGroups(text, '/', {2, 2, 4});
}

void DateField::read(const QString& text) {
    const std::optional<QDate> date = dates::parse(text);
    // A text that is no date leaves the empty date as value, just as a blank does; only the flaw
    // tells them apart. An empty text can leave no flaw, whatever `parse` makes of it, since the
    // text kept is empty.
    value_ = date.value_or(QDate());
    unreadable_ = date ? QString() : text;
}

DateTimeField::DateTimeField(QString label) : Field(std::move(label), 14) {}

void DateTimeField::set(const QDateTime& moment) {
    value_ = moment;
    unreadable_.clear();
    wasSet();
}

QString DateTimeField::flaw() const {
    return unreadable_.isEmpty() ? QString() : "Fecha inválida";
}

void DateTimeField::setCell(const Value& value) {
    set(value.dateTime());
}

QString DateTimeField::shownText(NumberStyle style) const {
    if (!unreadable_.isEmpty())
        return unreadable_;
    return CellFormat{.toTheMinute = true}(value_, style);
}

std::optional<QString> DateTimeField::admit(const QString& text, NumberStyle) const {
    // Five groups of two digits take four separators in order: "0102241530" becomes "01/02/24
    // 15:30".
    return admitGroups(text, u"// :", {2, 2, 2, 2, 2});
}

void DateTimeField::read(const QString& text) {
    // A blank yields an optional that holds a null moment, not an empty optional, so it counts as
    // read and leaves no flaw.
    const std::optional<QDateTime> moment = text.isEmpty() ? QDateTime() : dates::parseDateTime(text);
    value_ = moment.value_or(QDateTime());
    unreadable_ = moment ? QString() : text;
}

TimeField::TimeField(QString label) : Field(std::move(label), 8) {}

void TimeField::set(QTime time) {
    value_ = time;
    unreadable_.clear();
    wasSet();
}

QString TimeField::flaw() const {
    return unreadable_.isEmpty() ? QString() : "Hora inválida";
}

Value TimeField::cell() const {
    // Half past nine gives "09:30", and seconds appear only when there are some. A null time has
    // -1 for its seconds and gives an empty text in either format.
    return value_.toString(value_.second() == 0 ? "HH:mm" : "HH:mm:ss");
}

void TimeField::setCell(const Value& value) {
    // `read` puts the time into `value_`, and `set` then takes it as given by the program,
    // clearing whatever `read` left in `unreadable_`.
    if (value.type() == Value::Type::Text)
        read(value.text());
    set(value.type() == Value::Type::Text ? value_ : value.time());
}

QString TimeField::shownText(NumberStyle) const {
    return unreadable_.isEmpty() ? cell().text() : unreadable_;
}

std::optional<QString> TimeField::admit(const QString& text, NumberStyle) const {
    return admitGroups(text, ':', {2, 2, 2});
}

void TimeField::read(const QString& text) {
    const QStringList parts = text.split(':');
    // Missing parts count as 0, so "9" is 09:00. An hour of 25 makes the `QTime` invalid, and the
    // text is kept as a flaw; a blank is invalid too, but the text kept for it is empty.
    value_ = text.isEmpty() ? QTime() : QTime(parts[0].toInt(), parts.value(1).toInt(), parts.value(2).toInt());
    unreadable_ = value_.isValid() ? QString() : text;
}

ChoiceField::ChoiceField(QString label, const std::vector<Option>& options) : Field(std::move(label), 0) {
    for (const Option& option : options)
        add(option);
}

void ChoiceField::add(const Option& option) {
    options_.push_back(option);
    // The field is as wide as its longest option and never shrinks.
    setWidth(std::max(width(), static_cast<int>(option.text.size())));
}

QString ChoiceField::value() const {
    if (index_ < 0)
        return unlisted_;
    return options_.empty() ? QString() : options_[index_].code;
}

void ChoiceField::set(const QString& code) {
    read(code);
    wasSet();
}

void ChoiceField::setCell(const Value& value) {
    const QString code = value.isNull() ? QString() : value.toString();
    // A previous unlisted code must not outlast the new value, so the index leaves -1 before the
    // search. A blank starts at the first option, and `set` below still moves to an option whose
    // code matches it.
    if (value.isBlank() || index_ < 0)
        index_ = 0;
    // This has to be tested here, because `read` leaves the index alone when it finds nothing.
    // With options "A" and "B", a stored "X" gives index -1 and the value "X"; a later "B" gives
    // index 1.
    if (!value.isBlank() && std::ranges::find(options_, code, &Option::code) == options_.end()) {
        index_ = -1;
        unlisted_ = code;
    }
    set(code);
}

QString ChoiceField::shownText(NumberStyle) const {
    return options_.empty() || index_ < 0 ? QString() : options_[index_].text;
}

void ChoiceField::read(const QString& code) {
    // When two options share a code, the first one is chosen.
    if (const auto found = std::ranges::find(options_, code, &Option::code); found != options_.end())
        index_ = static_cast<int>(found - options_.begin());
}

CheckField::CheckField(QString label, bool checked) : Field(std::move(label), 1), checked_(checked) {}

void CheckField::set(bool checked) {
    checked_ = checked;
    wasSet();
}

void CheckField::setCell(const Value& value) {
    set(value.logical() || value.text() == "S");
}

std::unique_ptr<Field> fieldFor(QString label, const db::Column& column, Letters letters) {
    switch (column.kind()) {
    case db::Kind::Text: return std::make_unique<TextField>(std::move(label), column, letters);
    case db::Kind::LongText: return std::make_unique<MemoField>(std::move(label), column, letters);
    case db::Kind::Flag: return std::make_unique<CheckField>(std::move(label));
    case db::Kind::Date: return std::make_unique<DateField>(std::move(label));
    case db::Kind::Timestamp: return std::make_unique<DateTimeField>(std::move(label));
    // Kinds not named above become numbers, so a new kind that is not numeric needs a case of its
    // own. `letters` matters only to the two text kinds.
    default: return std::make_unique<NumberField>(std::move(label), column);
    }
}

} // namespace ui
