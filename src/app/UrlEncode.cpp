/*
 * Builds the escaped copy in one pass over the bytes, letting plain characters through and
 * replacing the others.
 */
#include "app/UrlEncode.h"

std::string URLEncode(const std::string& Text, bool SpaceAsPlus) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(Text.size());
    for (const char c : Text) {
        const auto code = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_') {
            result += c;
        } else if (c == ' ' && SpaceAsPlus) {
            result += '+';
        } else {
            // The high half goes first, so byte 0xE9 gives %E9; the unsigned code keeps both
            // indexes within 0 to 15.
            result += '%';
            result += Hex[code >> 4];
            result += Hex[code & 0x0F];
        }
    }
    return result;
}
