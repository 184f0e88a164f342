/*
 * Checks the verdict given on a tax number: "OK", or the message of the first rule it breaks. The
 * check digit is 11 less the remainder of the weighted sum divided by 11, with 11 itself written
 * as 0.
 */
#include "backoffice/creditors/tax_number.hpp"

#include <gtest/gtest.h>

namespace backoffice {
namespace {

const QString checkDigit = "En el Ruc el digito verificador tiene que ser ";

// The weights are 4 3 2 9 8 7 6 5 4 3 2; each sum below is worked out by hand from them.
TEST(TaxNumber, FindsTheFirstRuleBrokenOrTheCheckDigit) {
    // Several numbers break two rules and so fix the order of the checks. The 13-digit one also
    // has 01 in positions 9 and 10, yet its length is reported. "2112345600" has its 00 in place
    // and fails only later, for not being twelve digits.
    const std::vector<std::pair<QString, QString>> cases{
        {"211234560019", "OK"},             // sum 145 = 13 × 11 + 2: digit 9
        {"211234560019  ", "OK"},           // as the 14-character field holds it
        {"211234560018", checkDigit + "9"}, //
        {"211234560000", "OK"},             // sum 143 = 13 × 11: digit 0
        {"211234560051", "OK"},             // sum 153 = 13 × 11 + 10: digit 1
        {"215566770017", "OK"},             // 8+3+10+45+48+42+42+35+0+0+2 = 235 = 21 × 11 + 4: digit 7
        {"215566770013", checkDigit + "7"}, //
        {"211234560060", checkDigit + "0"}, // sum 155 = 14 × 11 + 1: no digit will do
        {"211234560065", checkDigit + "0"}, //
        {"", "El RUC no puede ser nulo"},   //
        {"              ", "El RUC no puede ser nulo"},
        {"2112345601191", "En el RUC no puede tener mas de 12 digitos"},
        {"211234560119", "En el RUC las posiciones 9a. y 10a. deben ser 00"},
        {"231234560019", "En el RUC las dos primeras posiciones deben estar en el rango de 1 a 22"},
        {"001234560019", "En el RUC las dos primeras posiciones deben estar en el rango de 1 a 22"},
        {"AB1234560019", "En el RUC las dos primeras posiciones deben estar en el rango de 1 a 22"},
        {"210000000019", "En el Ruc de la 3a. a la 8va. posición debe ser distinto de 000000"},
        {"21123456001A", "En el Ruc todos los digitos tienen que ser numéricos"},
        {"2A1234560019", "En el Ruc todos los digitos tienen que ser numéricos"},
        {"2112345600", "En el Ruc todos los digitos tienen que ser numéricos"},
        {" 21123456001", "En el RUC las posiciones 9a. y 10a. deben ser 00"},
    };
    // The quotes in the failure text make leading and trailing blanks visible.
    for (const auto& [number, verdict] : cases)
        EXPECT_EQ(checkTaxNumber(number), verdict) << '"' << number.toStdString() << '"';
}

} // namespace
} // namespace backoffice
