/*
 * Parses a signed 32-bit integer, decimal or hexadecimal, in one pass: leading spaces, sign, base
 * prefix, digits. StrToInt wraps the same parser and turns its false into an exception.
 */
#include "platform/text/IntConvert.h"

// Value is assigned only on success, so a caller's default survives a failure.
bool TryStrToInt(const std::string& S, int32_t& Value) {
    size_t p = 0;
    const size_t n = S.size();
    while (p < n && S[p] == ' ') {
        ++p;
    }
    bool negative = false;
    if (p < n && (S[p] == '+' || S[p] == '-')) {
        negative = S[p] == '-';
        ++p;
    }
    // The prefix follows the sign: "-$10" is -16 and "x1F" is 31.
    unsigned base = 10;
    if (p < n && (S[p] == '$' || S[p] == 'x' || S[p] == 'X')) {
        base = 16;
        ++p;
    } else if (p + 1 < n && S[p] == '0' && (S[p + 1] == 'x' || S[p + 1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (p >= n) {
        return false; // no digit at all
    }
    // The magnitude is built in 64 bits and capped, so any number of digits cannot overflow it.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t magnitude = 0;
    for (; p < n; ++p) {
        const char c = S[p];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            // Trailing blanks end up here too, so "12 " is refused.
            return false;
        }
        magnitude = magnitude * base + digit;
        // Hexadecimal gets the same limit: "$FFFFFFFF" fails and does not become -1.
        if (magnitude > limit) {
            return false;
        }
    }
    // Negated in 64 bits because 2147483648 does not fit int32_t before the sign is applied.
    Value =
        negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

int32_t StrToInt(const std::string& S) {
    int32_t value = 0;
    if (!TryStrToInt(S, value)) {
        throw EConvertError("'" + S + "' is not a valid integer value");
    }
    return value;
}
