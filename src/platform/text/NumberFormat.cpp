/*
 * Writes an integer in decimal with a separator between groups of three digits, keeping the sign
 * out of the grouping.
 */
#include "platform/text/NumberFormat.h"

std::string FormatGrouped(int64_t Value, const std::string& Separator) {
    // Unsigned magnitude: the smallest value has no positive counterpart.
    uint64_t magnitude = Value < 0 ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
    const std::string digits = std::to_string(magnitude);
    std::string result = Value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // 1234567 has seven digits, so separators go before indexes 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            result += Separator;
        }
        result += digits[i];
    }
    return result;
}
