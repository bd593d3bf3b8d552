/*
 * Asks Windows for the text of an error code, trims its end, and gives the number instead when
 * nothing is left.
 */
#include "platform/SystemError.h"

std::string SystemErrorMessage(DWORD code, const char* module) {
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    HMODULE source = nullptr;
    if (module != nullptr) {
        // Finds the DLL only if the process has already loaded it; otherwise just the system's own
        // table is searched.
        source = GetModuleHandleA(module);
        if (source != nullptr) {
            flags |= FORMAT_MESSAGE_FROM_HMODULE;
        }
    }
    char buffer[512] = {};
    DWORD length = FormatMessageA(flags, source, code, 0, buffer, sizeof buffer, nullptr);
    // The final full stop goes as well: "Access is denied.\r\n" becomes "Access is denied".
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' ||
                          buffer[length - 1] == ' ' || buffer[length - 1] == '.')) {
        --length;
    }
    if (length == 0) {
        return "error " + std::to_string(code);
    }
    return std::string(buffer, length);
}
