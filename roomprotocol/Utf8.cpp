/*
 * Checks UTF-8 by decoding each sequence to its code point and testing the result; empty text
 * passes.
 */
#include "Utf8.h"

namespace Ludo::Room {

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form.
        unsigned min;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xe0) == 0xc0) { extra = 1; min = 0x80; c &= 0x1f; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; min = 0x800; c &= 0x0f; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; min = 0x10000; c &= 0x07; }
        else return false;
        // The sequence is cut off by the end of the text.
        if (i + extra >= text.size()) return false;
        unsigned code = c;
        for (int k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            code = (code << 6) | (d & 0x3f);
        }
        // C0 AF decodes to 0x2f, below 0x80, and is refused; E2 82 AC gives 0x20ac and passes.
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace Ludo::Room
