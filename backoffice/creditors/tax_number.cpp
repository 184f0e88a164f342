/*
 * Checks a tax number by position, in a text cut or padded to 14 characters. The first rule broken
 * gives its message, so later steps can rely on earlier ones: the check digit is compared once all
 * twelve characters are known to be digits.
 */
#include "backoffice/creditors/tax_number.hpp"

#include <array>

namespace backoffice {

namespace {

constexpr qsizetype fieldWidth = 14;
constexpr qsizetype digits = 12;
constexpr int highestRegion = 22;
constexpr std::array<int, digits - 1> weights{4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

/// As a text-to-number conversion reads it: leading blanks skipped, up to the first character that cannot go on.
int leadingNumber(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    int sign = 1;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        sign = text[at++] == '-' ? -1 : 1;
    int number = 0;
    // The limit of 128 keeps out the digits of other scripts, which isDigit() accepts as well.
    // Text without a number gives 0.
    for (; at < text.size() && text[at].isDigit() && text[at].unicode() < 128; ++at)
        number = number * 10 + text[at].digitValue();
    return sign * number;
}

bool isDigit(QChar character) {
    return character >= '0' && character <= '9';
}

} // namespace

QString checkTaxNumber(QStringView number) {
    const QString text = number.left(fieldWidth).toString().leftJustified(fieldWidth, ' ');
    if (text.trimmed().isEmpty())
        return "El RUC no puede ser nulo";
    if (text.mid(digits, 2) != "  ")
        return "En el RUC no puede tener mas de 12 digitos";
    if (text.mid(8, 2) != "00")
        return "En el RUC las posiciones 9a. y 10a. deben ser 00";
    // A blank followed by 5 reads as 5 and passes here; the blank is refused later, by the digit
    // check.
    if (const int region = leadingNumber(QStringView(text).left(2)); region < 1 || region > highestRegion)
        return "En el RUC las dos primeras posiciones deben estar en el rango de 1 a 22";
    if (text.mid(2, 6) == "000000")
        return "En el Ruc de la 3a. a la 8va. posición debe ser distinto de 000000";
    int sum = 0;
    // The twelfth character must be a digit too, but only the first eleven are weighted.
    for (qsizetype at = 0; at < digits; ++at) {
        if (!isDigit(text[at]))
            return "En el Ruc todos los digitos tienen que ser numéricos";
        if (at < digits - 1)
            sum += text[at].digitValue() * weights[static_cast<std::size_t>(at)];
    }
    // A remainder of 1 would ask for 10, which no digit is: every twelfth digit is refused then.
    const int remainder = sum % 11;
    // A sum of 18 leaves 7 and asks for 4; a sum of 22 leaves 0 and asks for 0.
    const int expected = remainder < 2 ? 0 : 11 - remainder;
    if (remainder == 1 || text[digits - 1].digitValue() != expected)
        return "En el Ruc el digito verificador tiene que ser " + QString::number(expected);
    return "OK";
}

} // namespace backoffice
