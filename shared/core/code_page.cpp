/*
 * Converts text to one byte per UTF-16 unit, by position in a table of the upper 128 characters.
 */
#include "shared/core/code_page.hpp"

namespace text {

QByteArray toCodePage850(QStringView text) {
    constexpr char16_t firstUpper = 128;
    constexpr QStringView upperHalf = u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒ"
                                      u"áíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
                                      u"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
                                      u"ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
    // A character missing from the table would shift all those after it.
    static_assert(upperHalf.size() == firstUpper);

    QByteArray bytes;
    for (const QChar character : text) {
        if (character.unicode() < firstUpper) {
            bytes += character.toLatin1();
        } else {
            const qsizetype place = upperHalf.indexOf(character);
            // "ü" stands at place 1 and becomes byte 129.
            bytes += place < 0 ? '?' : static_cast<char>(firstUpper + place);
        }
    }
    return bytes;
}

} // namespace text
