/*
 * Writes an amount in Spanish words by splitting its whole part into groups of three digits and
 * naming each group with its scale. The accented form does the work and the range check; the plain
 * form strips its accents, and the upper-case form builds on the plain one. Helpers may leave
 * spare spaces, which wholeInWords removes at the end.
 */
#include "ground/core/amount_words.hpp"

#include "ground/core/text.hpp"

#include <array>

namespace {

// Zero is an empty word, so an empty group adds nothing: 1000 ends after "mil".
constexpr std::array belowTwenty{"",        "uno",    "dos",       "tres",       "cuatro",    "cinco",     "seis",
                                 "siete",   "ocho",   "nueve",     "diez",       "once",      "doce",      "trece",
                                 "catorce", "quince", "dieciseis", "diecisiete", "dieciocho", "diecinueve"};
constexpr std::array tens{"",          "",        "veinte",  "treinta", "cuarenta",
                          "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
constexpr std::array hundreds{"",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
                              "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

QString belowHundred(std::size_t number) {
    if (number < 20)
        return belowTwenty[number];
    if (number % 10 == 0)
        return tens[number / 10];
    // 21 gives "veintiuno" and 34 gives "treinta y cuatro"; 20 and 30 were answered above.
    return (number < 30 ? QString("veinti") : tens[number / 10] + QString(" y ")) + belowTwenty[number % 10];
}

QString belowThousand(std::size_t number) {
    // Exactly 100 is "cien", while 101 is "ciento uno".
    return number == 100 ? QString("cien") : hundreds[number / 100] + (u' ' + belowHundred(number % 100));
}

/// Before a noun "uno" loses its last letter: "veintiun mil".
QString counting(std::size_t number, const QString& noun) {
    return belowThousand(number).replace("uno", "un") + u' ' + noun + u' ';
}

QString wholeInWords(std::int64_t whole) {
    if (whole == 0)
        return "cero";
    // Lowest group first: 1234567 fills 567, 234, 1, 0, 0. Five groups hold the 15 digits that the
    // caller lets through.
    std::array<std::size_t, 5> groups{};
    for (std::size_t& group : groups) {
        group = static_cast<std::size_t>(whole % 1000);
        whole /= 1000;
    }
    const auto [units, thousands, millions, thousandMillions, billions] = groups;

    QString words;
    if (billions > 0)
        words += counting(billions, billions == 1 ? "billón," : "billones,");
    if (thousandMillions > 0)
        words += counting(thousandMillions, "mil");
    // The noun is needed even when its own group is zero: 2000000000 reads "dos mil millones,".
    if (thousandMillions > 0 || millions > 0)
        words += counting(millions, millions == 1 ? "millón," : "millones,");
    if (thousands > 0)
        words += counting(thousands, "mil");
    return (words + belowThousand(units)).simplified();
}

} // namespace

QString amountInAccentedWords(Decimal amount) {
    constexpr int wholeDigits = 15;
    // Rounded before the check and the split, so that cents rounding up to 100 carry into the
    // whole part.
    amount = amount.rounded(2);
    if (amount < 0 || !amount.fitsDigits(wholeDigits))
        throw Decimal::Error("No se puede escribir en letras el importe " + amount.toStdString());
    return wholeInWords(amount.toInt64()) + " con " + text::number(amount % 1 * 100, 2) + "/100.";
}

QString amountInWords(Decimal amount) {
    // Only "millón" and "billón" bring an accent, so one letter is enough.
    return amountInAccentedWords(amount).replace(u'ó', u'o');
}

QString amountInUpperCaseWords(Decimal amount) {
    return amountInWords(amount).toUpper();
}
