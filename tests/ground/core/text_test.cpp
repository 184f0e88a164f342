#include "ground/core/check_digit.hpp"
#include "ground/core/text.hpp"
#include "ground/core/tokenizer.hpp"
#include "ground/core/value_range.hpp"
#include "ground/core/xml_text.hpp"
#include "tests/support/printers.hpp"

namespace {

using testing::ElementsAre;
using enum Value::Type;

TEST(Text, WidthsCountCharacters) {
    EXPECT_EQ(text::leftAligned("Ñandú", 7), "Ñandú  ");
    EXPECT_EQ(text::rightAligned("😀ñx", 2), "😀ñ");
    EXPECT_EQ(text::centred("ab", 5, u'*'), "*ab**");
    EXPECT_EQ(text::number(1234567, 6), "1234567");
    EXPECT_EQ(text::shortened(" abcdefghijkl ", 8), "abcde...");
    EXPECT_EQ(text::shortened("abcdefghijkl", 4), "abcd");
    EXPECT_EQ(text::trimmedNumber(12.50_dec, 2, tillNumbers), "12,5");
    EXPECT_EQ(text::trimmedNumber(1000.001_dec, 2, tillNumbers), "1000");
    EXPECT_THAT(text::applyWordWrap(" uno dos  electrodoméstico y", 7),
                ElementsAre("uno dos", "electro", "domésti", "co y"));
}

TEST(Text, CheckDigit) {
    EXPECT_EQ(gs1CheckDigit(u"400638133393"), 1);
    EXPECT_EQ(gs1CheckDigit(u"123"), 6);
    EXPECT_EQ(gs1CheckDigit(u"123 "), 0);
}

TEST(Tokenizer, CutsAtSeparatorsAndDropsQuotes) {
    EXPECT_EQ(nthToken(" a b ,,'x'", ",", 1), "a b ");
    EXPECT_EQ(nthToken(" a b ,,'x'", ",", 2), "x");
    EXPECT_EQ(nthToken("a,,b", ",", 3), "");
    EXPECT_EQ(nthToken("a,b\nc", "", 2), "c");

    StringTokenizer tokenizer("12-3x", "-");
    tokenizer.parseNumbers().returnSeparators();
    QStringList tokens;
    while (const auto token = tokenizer.nextToken())
        tokens += token->text + (token->numeric ? "=" : "~") + token->number.toString();
    EXPECT_THAT(tokens, ElementsAre("12=12", "-=0", "3x~3"));
}

TEST(ValueRange, HoldsItsItemsAndNothingWhenMalformed) {
    const ValueRange numbers = ValueRange::parseRange("R1", Number, "1-5, 8,10-12,20-15,");
    for (const int inside : {1, 5, 8, 11})
        EXPECT_TRUE(numbers.isElement(inside)) << inside;
    for (const int outside : {0, 6, 13, 17})
        EXPECT_FALSE(numbers.isElement(outside)) << outside;
    for (const char* malformed : {"1-", "-5", "1--5", "1-5-7", "1,,2"}) {
        const ValueRange range = ValueRange::parseRange("R1", Number, malformed);
        EXPECT_FALSE(range.isValid() || range.isElement(1)) << malformed;
    }
    EXPECT_TRUE(ValueRange::parseRange(1, Text, "08:00-12:30").isElement("09:15"));
    EXPECT_FALSE(ValueRange::parseRange(1, Number, "").isElement(0));
    EXPECT_TRUE(ValueRange::parseRange(0, Number, "1-").isElement(99));
    EXPECT_FALSE(ValueRange::parseRange("", Number, "").isElement("99"));
}

TEST(XmlText, CutsElementsAsPlainText) {
    using namespace xmltext;
    EXPECT_EQ(elementNamed("<a><a>x</a></a><a>y</a>", "a"), "<a><a>x</a></a>");
    EXPECT_EQ(elementNamed("<a><a>x</a></a><a>y</a>", "a", 3), "<a>y</a>");
    EXPECT_EQ(elementNamed("<a>1</a><a n='2'>2</a>", "a"), "<a n='2'>2</a>");
    EXPECT_EQ(elementNamed("<A>1</A><ns:a>2</ns:a><a>3", "a"), "");
    EXPECT_EQ(elementContent("<v><b>&amp;</b></v>"), "<b>&amp;</b>");
    EXPECT_EQ(elementContent("<v n='1'>x</v>"), "n='1'>x");

    const QString nested = "<t n='0'><t n='1'>q</t><t n='2'>x</t><t n='3'>z</t></t>";
    EXPECT_EQ(enclosingElement(nested, "x", "t"), "<t n='2'>x</t>");
    EXPECT_EQ(enclosingElement(nested, "x", "t", 2), nested);
    EXPECT_EQ(enclosingElement(nested, "x", "t", 3), "");
    EXPECT_EQ(depthOf(nested, "t"), 5);
    EXPECT_EQ(elementClosedAfter("<r><a><b>x</b></a></r>", "x", 2), "<a><b>x</b></a>");
    EXPECT_EQ(elementAround("<a>1x</a><a>2x</a>", "x", 2, "a"), "<a>2x</a>");
    EXPECT_EQ(quotedValueAfter(R"(<?xml version= "1.0")", "version="), "1.0");
    EXPECT_EQ(withoutPrefixOf("<n:CFE><n:b/></n:CFE>", "CFE"), "<CFE><n:b/></CFE>");
    EXPECT_EQ(withoutPrefixes("<n:a xmlns:n='u'><n:b>1</n:b></n:a>"), "<a ='u'><b>1</b></a>");
    EXPECT_EQ(characterData("0<a>1</a><b>2</b>3"), "1 2 ");
}

} // namespace
