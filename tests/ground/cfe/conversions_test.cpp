/*
 * Tries the conversions between Latin-1 and UTF-8 and between bytes, base64 and hexadecimal on
 * tables whose rows are checked in both directions, so a pair must be exact either way. A second
 * group of texts must be refused whole, and a last test asks for the wording of a library error.
 */
#include "ground/cfe/pki.hpp"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>

namespace cfe {
namespace {

// The values are unsigned because 0xF1 would not fit a signed char in a braced list. They are
// appended one at a time so that a zero byte, as in 00 0F F0, does not end the array.
QByteArray bytes(std::initializer_list<unsigned char> values) {
    QByteArray result;
    for (const unsigned char value : values)
        result.append(static_cast<char>(value));
    return result;
}

TEST(Conversions, TakeTextsBetweenLatin1AndUtf8) {
    struct Case {
        QByteArray latin1;
        QByteArray utf8;
    };
    for (const Case& each : {
             Case{"", ""}, Case{"ABC 123", "ABC 123"},
             Case{bytes({'P', 'e', 0xF1, 'a'}), bytes({'P', 'e', 0xC3, 0xB1, 'a'})}, // Peña
             Case{bytes({0xB0, 0xC1}), bytes({0xC2, 0xB0, 0xC3, 0x81})},             // °Á
             Case{bytes({0xFF}), bytes({0xC3, 0xBF})},                               // ÿ, the last of Latin-1
         }) {
        EXPECT_EQ(latin1ToUtf8(each.latin1), each.utf8) << each.latin1.toHex().constData();
        EXPECT_EQ(utf8ToLatin1(each.utf8), each.latin1) << each.utf8.toHex().constData();
    }
    // Three bytes become one question mark. This direction loses the character, so the pair cannot
    // stand in the table above.
    EXPECT_EQ(utf8ToLatin1(bytes({'1', '0', ' ', 0xE2, 0x82, 0xAC})), "10 ?") << "the euro sign is not in Latin-1";
}

TEST(Conversions, TakeBytesToBase64AndHexadecimalAndBack) {
    struct Case {
        QByteArray bytes;
        QString base64;
        QString hex;
    };
    for (const Case& each : {
             Case{"", "", ""},
             Case{"M", "TQ==", "4D"},
             Case{"Ma", "TWE=", "4D61"},
             Case{"Man", "TWFu", "4D616E"},
             Case{bytes({0xFF, 0xFE}), "//4=", "FFFE"},
             Case{bytes({0x00, 0x0F, 0xF0}), "AA/w", "000FF0"},
         }) {
        EXPECT_EQ(base64FromBytes(each.bytes), each.base64);
        EXPECT_EQ(bytesFromBase64(each.base64), each.bytes) << each.base64.toStdString();
        EXPECT_EQ(hexFromBytes(each.bytes), each.hex);
        EXPECT_EQ(bytesFromHex(each.hex), each.bytes) << each.hex.toStdString();
        EXPECT_EQ(bytesFromHex(each.hex.toLower()), each.bytes) << "either case is read";
        EXPECT_EQ(base64FromHex(each.hex), each.base64);
        EXPECT_EQ(hexFromBase64(each.base64), each.hex);
    }
}

TEST(Conversions, GiveNothingForATextTheyCannotRead) {
    // A foreign sign inside a group of four, one after a complete group, and a space: "TWFu!"
    // gives nothing although its first four signs are readable.
    for (const QString& base64 : QStringList{"TW@u", "TWFu!", "TW Fu"}) {
        EXPECT_TRUE(bytesFromBase64(base64).isEmpty()) << base64.toStdString();
        EXPECT_TRUE(hexFromBase64(base64).isEmpty()) << base64.toStdString();
    }
    // An odd count of digits, a letter past F, a space, a 0x prefix and a full-width digit.
    for (const QString& hex : QStringList{"4D6", "4G", "4D 61", "0x4D", "４D"}) {
        EXPECT_TRUE(bytesFromHex(hex).isEmpty()) << hex.toStdString();
        EXPECT_TRUE(base64FromHex(hex).isEmpty()) << hex.toStdString();
    }
}

TEST(Conversions, NameAnErrorOfTheCryptographicLibrary) {
    // ERR_PACK builds the code directly, so no real failure has to be provoked.
    EXPECT_EQ(pkiErrorText(ERR_PACK(ERR_LIB_PEM, 0, PEM_R_NO_START_LINE)), "no start line");
}

} // namespace
} // namespace cfe
