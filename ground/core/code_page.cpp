/*
 * Converts text to and from single bytes by way of one 128-character table per code page. A
 * character's place in its table, plus 128, is its byte; below 128 byte and character are the
 * same. The public functions only choose the table, and encoded() and decoded() do the work for
 * them all.
 */
#include "ground/core/code_page.hpp"

namespace text {
namespace {

// The lower half of each code page is ASCII.
constexpr char16_t firstUpper = 128;

constexpr QStringView upper850 = u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒ"
                                 u"áíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
                                 u"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
                                 u"ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
constexpr QStringView upper437 = u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
                                 u"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
                                 u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
                                 u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// The question marks hold the places of bytes with no character here, so that later ones keep
// their position; such bytes decode to "?".
constexpr QStringView upper1252 = u"€?‚ƒ„…†‡ˆ‰Š‹Œ?Ž??‘’“”•–—˜™š›œ?žŸ"
                                  u"\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿"
                                  u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß"
                                  u"àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ";
// A table one character short would shift what follows, and decoded() could index past its end.
static_assert(upper850.size() == firstUpper && upper437.size() == firstUpper && upper1252.size() == firstUpper);

// Works by UTF-16 unit, so a character outside the basic plane becomes two question marks.
QByteArray encoded(QStringView text, QStringView upperHalf) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar character : text) {
        if (character.unicode() < firstUpper) {
            bytes += character.toLatin1();
        } else {
            // In code page 850 "é" is at place 2, which gives byte 130.
            const qsizetype place = upperHalf.indexOf(character);
            bytes += place < 0 ? '?' : static_cast<char>(firstUpper + place);
        }
    }
    return bytes;
}

QString decoded(QByteArrayView bytes, QStringView upperHalf) {
    // Latin-1 gives each byte the character of the same number, so the code less 128 is the index
    // into the table.
    QString text = QString::fromLatin1(bytes);
    for (QChar& character : text) {
        if (character.unicode() >= firstUpper)
            character = upperHalf[character.unicode() - firstUpper];
    }
    return text;
}

} // namespace

QByteArray toCodePage850(QStringView text) {
    return encoded(text, upper850);
}

QString fromCodePage850(QByteArrayView bytes) {
    return decoded(bytes, upper850);
}

QByteArray toCodePage437(QStringView text) {
    return encoded(text, upper437);
}

QByteArray toCodePage1252(QStringView text) {
    return encoded(text, upper1252);
}

QString fromCodePage1252(QByteArrayView bytes) {
    return decoded(bytes, upper1252);
}

} // namespace text
