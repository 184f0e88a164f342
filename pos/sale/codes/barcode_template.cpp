/*
 * Matches a scanned code against stored layouts, character by character, and gathers the product,
 * amount, quantity, currency, reference and date that it carries. The start of a layout gives the
 * kind of code; a fresh Reader then walks layout and code together and adds up digits under their
 * letter, and nothing is returned unless the whole code fits. The layouts are loaded once, in key
 * order, and the first that fits wins, so that order decides between overlapping ones. The date
 * rule only travels with the result: whoever uses the code must apply it.
 */
#include "pos/sale/codes/barcode_template.hpp"

#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/expression/expression.hpp"
#include "schema/products.hpp"

#include <algorithm>
#include <map>

namespace pos {
namespace {

constexpr QStringView digitLetters = u"&#$amd";

bool isScalable(QChar letter) {
    return letter == '$' || letter == '#';
}

int digitOf(QChar character) {
    return character >= '0' && character <= '9' ? character.unicode() - '0' : -1;
}

CodeKind kindOf(QStringView layout) {
    if (layout.startsWith('*'))
        return CodeKind::CollectionOrder;
    if (layout.startsWith('+'))
        return CodeKind::Referenced;
    // Unlike the one-character prefixes, the 68 stays in the layout, where read() matches it as
    // two literal digits.
    if (layout.startsWith(u"68"))
        return CodeKind::Priced;
    // Without any amount or quantity letter the search ends at the end of the layout, which gives
    // Quantity: a product alone.
    const auto* first = std::ranges::find_if(layout, isScalable);
    return first != layout.end() && *first == '$' ? CodeKind::Bill : CodeKind::Quantity;
}

std::optional<QDate> dateOf(Decimal year, Decimal month, Decimal day) {
    // One zero part is enough to count as no date, so a layout with only year and month yields the
    // empty date and not a failure.
    if (year.isZero() || month.isZero() || day.isZero())
        return QDate();
    // The widths are checked before toInt(), as a layout may repeat a date letter any number of
    // times.
    if (!year.fitsDigits(4) || !month.fitsDigits(2) || !day.fitsDigits(2))
        return std::nullopt;
    const QDate date(year < 100 ? dates::fullYear(year.toInt()) : year.toInt(), month.toInt(), day.toInt());
    return date.isValid() && dates::isStorable(date) ? std::optional(date) : std::nullopt;
}

/// Takes the characters of a code as the letters of a template ask for them.
class Reader {
public:
    // Every letter but the point takes one character, so comparing lengths first keeps
    // code[position++] in range. With layout &&&##.## and code 1230150, the product is 123 and the
    // quantity gathers 0150 as 150, which its two decimals scale to 1.50.
    bool read(QStringView letters, QStringView code) {
        if (letters.size() - letters.count('.') != code.size())
            return false;
        qsizetype position = 0;
        for (qsizetype at = 0; at < letters.size(); ++at) {
            const QChar letter = letters[at];
            if (letter == '.')
                decimals_ = 0;
            else if (!take(letter, code[position++]))
                return false;
            if (decimals_ && isScalable(letter))
                countDecimal(letter, !letters.sliced(at + 1).startsWith(letter));
        }
        return true;
    }

    DecodedBarcode decodedAs(CodeKind kind) {
        return {.kind = kind,
                .product = numbers_['&'],
                .amount = numbers_['$'],
                .quantity = numbers_['#'],
                .currency = currency_,
                .reference = text::withoutTrailingBlanks(reference_),
                .date = dateOf(numbers_['a'], numbers_['m'], numbers_['d'])};
    }

private:
    bool take(QChar letter, QChar character) {
        const int digit = digitOf(character);
        if (digitLetters.contains(letter)) {
            // A character that is no digit adds -1 here, but the false returned next makes the
            // caller abandon this reader, so the spoilt number is not seen.
            numbers_[letter] = numbers_[letter] * 10 + digit;
            return digit >= 0;
        }
        // The reference takes any character, and a currency that is no digit counts as 0. What
        // remains must equal its letter and be an ASCII letter or digit, so a layout with any
        // other sign fits no code.
        if (letter == '@')
            reference_ += character;
        else if (letter == '%')
            currency_ = std::max(digit, 0);
        else if (letter != '?')
            return letter == character && letter.unicode() < 0x80 && letter.isLetterOrNumber();
        return true;
    }

    /// The decimals are the first run of equal amount or quantity letters after the point.
    void countDecimal(QChar letter, bool endsRun) {
        const int decimals = decimals_.value_or(0) + 1;
        decimals_ = endsRun ? std::nullopt : std::optional(decimals);
        if (endsRun)
            numbers_[letter] *= Decimal::scaled(1, decimals);
    }

    std::map<QChar, Decimal> numbers_;
    // Empty outside the decimals; 0 from the point on, until the run that follows has been counted
    // and scaled.
    std::optional<int> decimals_;
    QString reference_;
    int currency_ = 0;
};

} // namespace

std::optional<DecodedBarcode> decodeBarcode(QStringView layout, QStringView code) {
    // Blanks around a stored layout would count in the length comparison and hide its prefix.
    layout = layout.trimmed();
    const CodeKind kind = kindOf(layout);
    const bool prefixed = kind == CodeKind::CollectionOrder || kind == CodeKind::Referenced;
    Reader reader;
    if (!reader.read(layout.sliced(prefixed ? 1 : 0), code))
        return std::nullopt;
    return reader.decodedAs(kind);
}

BarcodeTemplates::BarcodeTemplates(Context& context) {
    for (const db::Row& row : context.db.from(BARRAS).orderByKey().all())
        templates_.push_back({row[BARRAS.CodBarras], row[BARRAS.BarValFch]});
}

std::optional<DecodedBarcode> BarcodeTemplates::readByTemplates(const QString& code) const {
    const QString scanned = text::withoutTrailingBlanks(code);
    for (const Template& stored : templates_) {
        if (auto decoded = decodeBarcode(stored.layout, scanned)) {
            decoded->dateRule = stored.dateRule;
            return decoded;
        }
    }
    return std::nullopt;
}

bool dateRuleAccepts(std::optional<QDate> date, const QString& rule, QDate today) {
    // Dereferences the date, which holds because the return below calls on the rule only when
    // there is one.
    const auto onlyTheDate = [date](const QString& name, expression::Arguments arguments) {
        return name == u"fecha" && arguments.empty() ? std::optional<Value>(*date) : std::nullopt;
    };
    return text::isBlank(rule) || (date && expression::holds(rule, {today, onlyTheDate}));
}

} // namespace pos
