#include "platform/text/NumberFormat.h"

#include <windows.h>

std::string UserThousandSeparator() {
    char buffer[16];
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buffer, sizeof buffer);
    // Without an answer the pattern's own comma stands.
    if (length <= 0) {
        return ",";
    }
    return std::string(buffer, static_cast<size_t>(length - 1));
}
