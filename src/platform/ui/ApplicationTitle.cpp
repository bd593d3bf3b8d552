/*
 * Derives the application title from a path: the folder is dropped, the rest is cut at the first
 * dot, and everything after the first character is lower-cased. The path is walked by whole
 * characters, so a backslash that is a second byte does not count as a folder separator.
 */
#include "platform/ui/ApplicationTitle.h"

#include <windows.h>

namespace {

// The byte length of the character starting at `At`.
size_t CharLength(const std::string& Text, size_t At, const std::function<bool(unsigned char)>& IsLeadByte) {
    // A lead byte that ends the text counts as one byte, so no step goes past the end.
    return IsLeadByte(static_cast<unsigned char>(Text[At])) && At + 1 < Text.size() ? 2 : 1;
}

} // namespace

std::string ApplicationTitleFromPath(std::string Path, const std::function<bool(unsigned char)>& IsLeadByte) {
    size_t nameStart = 0;
    for (size_t i = 0; i < Path.size(); i += CharLength(Path, i, IsLeadByte)) {
        if (Path[i] == '\\') {
            nameStart = i + 1;
        }
    }
    Path.erase(0, nameStart);
    // No second byte of a double-byte character is a ".", so a plain search is exact here.
    const size_t dot = Path.find('.');
    if (dot != std::string::npos) {
        Path.erase(dot);
    }
    if (!Path.empty()) {
        const size_t first = CharLength(Path, 0, IsLeadByte);
        // "C:\Apps\MYTOOL.V2.EXE" has become "MYTOOL" here and ends as "Mytool".
        if (Path.size() > first) {
            CharLowerA(Path.data() + first);
        }
    }
    return Path;
}

std::string ApplicationTitleFromPath(std::string Path) {
    return ApplicationTitleFromPath(std::move(Path),
                                    [](unsigned char c) { return IsDBCSLeadByte(c) != FALSE; });
}

std::string ModuleApplicationTitle() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    path[length < MAX_PATH ? length : MAX_PATH] = '\0';
    OemToCharA(path, path);
    return ApplicationTitleFromPath(path);
}
