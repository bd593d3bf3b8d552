#include "platform/text/Utf8.h"

#include <windows.h>

#include <climits>

std::string AnsiToUtf8(const std::string& Text) {
    if (Text.empty() || Text.size() > INT_MAX / 3) {
        return Text;
    }
    const int length = static_cast<int>(Text.size());
    // Every byte of an ANSI code page has a character, so the conversion itself cannot fail; only a
    // call with bad arguments would, and then the text goes out as it stands.
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, Text.data(), length, nullptr, 0);
    if (wideLength <= 0) {
        return Text;
    }
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, Text.data(), length, wide.data(), wideLength);
    const int utf8Length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (utf8Length <= 0) {
        return Text;
    }
    std::string utf8(static_cast<size_t>(utf8Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
    return utf8;
}
