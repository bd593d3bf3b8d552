#include "platform/ui/ApplicationTitle.h"

#include <windows.h>

std::string ApplicationTitleFromPath(std::string Path) {
    const size_t slash = Path.rfind('\\');
    if (slash != std::string::npos) {
        Path.erase(0, slash + 1);
    }
    const size_t dot = Path.find('.');
    if (dot != std::string::npos) {
        Path.erase(dot);
    }
    if (Path.size() > 1) {
        CharLowerA(Path.data() + 1);
    }
    return Path;
}

std::string ModuleApplicationTitle() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    path[length < MAX_PATH ? length : MAX_PATH] = '\0';
    OemToCharA(path, path);
    return ApplicationTitleFromPath(path);
}
