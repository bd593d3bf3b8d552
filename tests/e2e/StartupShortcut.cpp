// Writes the startup shortcut that "Install/Save changes" writes, for the settings window's default
// options and tags but a countdown of the caller's choice, through the program's own settings-string
// and shell-link code. The run command uses it so that the unattended change it shows counts down a few
// seconds, not ten.
//
// Usage: StartupShortcut.exe LUMARO_EXE COUNTDOWN
// Prints the shortcut's argument text, which is what Windows passes to the program at log-on.

#include "app/SettingsString.h"
#include "app/ShellLinker.h"
#include "platform/ui/ApplicationTitle.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

// The settings window's initial options: "Large", "Stretch", no size shown.
const int32_t LargeSource = 1;
const int32_t StretchPosition = 1;

bool ReadCountdown(const std::string& Text, int16_t& Countdown) {
    if (Text.empty() || Text.size() > 2 || Text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int value = std::stoi(Text);
    Countdown = static_cast<int16_t>(value);
    // The settings window's countdown range.
    return value <= 30;
}

} // namespace

int main(int argc, char** argv) {
    int16_t countdown = 0;
    if (argc != 3 || !ReadCountdown(argv[2], countdown)) {
        std::fprintf(stderr, "usage: StartupShortcut.exe LUMARO_EXE COUNTDOWN (0 to 30 seconds)\n");
        return 2;
    }
    const std::string target = argv[1];
    const std::string arguments = BuildShortcutArguments(
        BuildSettingsString(countdown, LargeSource, StretchPosition, false, {"beach", "puppy"}));
    const std::string folder = GetSpecialFolderPath(CSIDL_STARTUP);
    if (folder.empty() ||
        !CreateLinkInFolder(ApplicationTitleFromPath(target), folder, target, arguments, "Lumaro")) {
        std::fprintf(stderr, "StartupShortcut: could not write the startup shortcut in \"%s\"\n",
                     folder.c_str());
        return 1;
    }
    std::printf("%s\n", arguments.c_str());
    return 0;
}
