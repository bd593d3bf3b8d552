// Lumaro.exe started by hand, with no argument: the settings window alone, on its "Tags" page.

#include "platform/ui/UiTestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Turns an absolute path with forward slashes into one on drive Z:, where Wine by default shows
// the root of the file system: "/out/a.exe" becomes "Z:\out\a.exe". LUMARO_EXE has to be such a
// path.
std::string WindowsPath(std::string Path) {
    for (char& c : Path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return "Z:" + Path;
}

struct TProcessWindows {
    DWORD Process;
    std::vector<HWND> Windows;
};

BOOL CALLBACK CollectWindow(HWND Window, LPARAM Data) {
    auto* found = reinterpret_cast<TProcessWindows*>(Data);
    DWORD process = 0;
    GetWindowThreadProcessId(Window, &process);
    if (process == found->Process) {
        found->Windows.push_back(Window);
    }
    // TRUE keeps the enumeration going, so all top-level windows are looked at. Data points to a
    // local of WindowsOf(), which is still alive because EnumWindows returns only when it is done.
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD Process) {
    TProcessWindows found{Process, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found.Windows;
}

// Hidden windows are found as well, which CloseMainWindow() relies on. With several of the class,
// the first in enumeration order is returned.
HWND FindOf(DWORD Process, const char* ClassName) {
    for (HWND window : WindowsOf(Process)) {
        if (ClassOf(window) == ClassName) {
            return window;
        }
    }
    return nullptr;
}

// Searches direct children only. A null Parent would mean the desktop, so the tests assert each
// handle before they go one level down.
HWND ChildOfClass(HWND Parent, const char* ClassName) {
    return FindWindowExA(Parent, nullptr, ClassName, nullptr);
}

// A running Lumaro.exe, ended by the test if it has not ended by itself.
class TLumaro {
public:
    explicit TLumaro(const std::string& Arguments) {
        // Arguments follows the closing quote directly, so a caller begins it with a blank, as in
        // " one two".
        std::string command = "\"" + WindowsPath(LUMARO_EXE) + "\"" + Arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        Started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &FProcess) != FALSE;
    }
    // A copy would close the same two handles a second time.
    TLumaro(const TLumaro&) = delete;
    TLumaro& operator=(const TLumaro&) = delete;
    ~TLumaro() {
        if (!Started) {
            return;
        }
        // A timeout of 0 only asks whether the process has ended. Because this runs in the
        // destructor, a test that stops at a failed ASSERT leaves no process behind.
        if (WaitForSingleObject(FProcess.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(FProcess.hProcess, 1);
        }
        CloseHandle(FProcess.hThread);
        CloseHandle(FProcess.hProcess);
    }
    DWORD Id() const { return FProcess.dwProcessId; }
    // Waits for a visible window of the class.
    HWND WaitForVisible(const char* ClassName, int Milliseconds = 15000) const {
        // Looks every 50 ms, 300 times by default. Only the sleeps are counted, so the real wait
        // can be somewhat longer.
        for (int waited = 0; waited < Milliseconds; waited += 50) {
            HWND found = FindOf(Id(), ClassName);
            if (found != nullptr && IsWindowVisible(found)) {
                return found;
            }
            Sleep(50);
        }
        return nullptr;
    }
    std::vector<std::string> VisibleWindows() const {
        std::vector<std::string> visible;
        for (HWND window : WindowsOf(Id())) {
            if (IsWindowVisible(window)) {
                visible.push_back(ClassOf(window));
            }
        }
        return visible;
    }
    // Closes the main window (the preview window) and returns the exit code, or -1 if it did not end.
    int CloseMainWindow() const {
        HWND preview = FindOf(Id(), "TfrmPreview");
        if (preview == nullptr) {
            return -1;
        }
        // Posted rather than sent, so the test does not wait inside the other program's handler;
        // the wait below has its own limit of 15 seconds.
        PostMessageA(preview, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(FProcess.hProcess, 15000) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD exitCode = 1;
        GetExitCodeProcess(FProcess.hProcess, &exitCode);
        return static_cast<int>(exitCode);
    }
    bool Started = false;

private:
    PROCESS_INFORMATION FProcess{};
};

TEST(LumaroExeTest, WithoutArgumentsTheSettingsWindowShowsAloneOnItsTagsPage) {
    TLumaro lumaro("");
    ASSERT_TRUE(lumaro.Started);
    HWND settings = lumaro.WaitForVisible("TfrmMain");
    ASSERT_NE(settings, nullptr) << "no settings window";
    // The window can be visible before the start has finished, so the program gets a moment before
    // its state is read.
    Sleep(200);
    EXPECT_EQ(TextOf(settings), "Lumaro");
    RECT client{};
    GetClientRect(settings, &client);
    EXPECT_EQ(client.right, S(334));
    EXPECT_EQ(client.bottom, S(308));

    HWND preview = FindOf(lumaro.Id(), "TfrmPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(TextOf(preview), "Lumaro");
    EXPECT_FALSE(IsWindowVisible(preview));
    // Compares the whole list, so any second visible window of the process fails the test.
    EXPECT_EQ(lumaro.VisibleWindows(), std::vector<std::string>{"TfrmMain"});

    HWND tabs = ChildOfClass(settings, "SysTabControl32");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    HWND tags = ChildOfClass(tabs, "TTabSheet");
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(TextOf(tags), "Tags");
    EXPECT_TRUE(IsWindowVisible(tags));
    HWND list = ChildOfClass(tags, "ListBox");
    ASSERT_NE(list, nullptr);
    // An ASSERT, because the loop below reads exactly two items.
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    std::vector<std::string> items;
    for (int i = 0; i < 2; ++i) {
        // Across processes the text travels in Unicode.
        wchar_t text[64] = {};
        // LB_GETTEXT takes no buffer size, so text must have room for the whole item and its
        // terminating zero.
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        char narrow[64] = {};
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
        items.push_back(narrow);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"beach", "puppy"}));

    // Closing the main window (the hidden preview window) ends the program with exit code 0.
    EXPECT_EQ(lumaro.CloseMainWindow(), 0);
}

TEST(LumaroExeTest, OnlyPairsOfQuotesCountAsNoArgument) {
    // Both arguments are empty pairs of quotes, which CountArguments() is expected to count as 0,
    // so the program should start as it does without any.
    TLumaro lumaro(" \"\" \"\"");
    ASSERT_TRUE(lumaro.Started);
    EXPECT_NE(lumaro.WaitForVisible("TfrmMain"), nullptr);
    EXPECT_EQ(lumaro.CloseMainWindow(), 0);
}

TEST(LumaroExeTest, TwoArgumentsShowNoWindow) {
    TLumaro lumaro(" one two");
    ASSERT_TRUE(lumaro.Started);
    // Null is the expected result, so this call normally takes its full 2 seconds. The close below
    // still needs a preview window to exist, though hidden, since CloseMainWindow() returns -1
    // without one.
    EXPECT_EQ(lumaro.WaitForVisible("TfrmMain", 2000), nullptr);
    EXPECT_TRUE(lumaro.VisibleWindows().empty());
    EXPECT_EQ(lumaro.CloseMainWindow(), 0);
}

TEST(LumaroExeTest, CarriesItsManifestIconsAndVersion) {
    const std::string path = WindowsPath(LUMARO_EXE);
    // Mapped as data: the resources can be read, but none of the program's code runs.
    HMODULE exe = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    HRSRC manifest = FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(manifest, nullptr);
    // A resource has no terminating zero, so the string is built with its explicit size.
    const std::string text(static_cast<const char*>(LockResource(LoadResource(exe, manifest))),
                           SizeofResource(exe, manifest));
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(text.find("<dpiAware"), std::string::npos);

    // The application's icon first (index 0), then the preview window's 32 x 32, 16-colour icon.
    for (int id : {1, 2}) {
        HRSRC group = FindResourceA(exe, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14));
        ASSERT_NE(group, nullptr) << id;
        const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(exe, group)));
        // An icon group starts with a 6-byte header whose last two bytes hold the number of
        // entries, low byte first. Entries of 14 bytes follow, each beginning with width, height
        // and number of colours.
        const int count = directory[4] | (directory[5] << 8);
        bool large16 = false;
        for (int i = 0; i < count; ++i) {
            const BYTE* entry = directory + 6 + 14 * i;
            large16 = large16 || (entry[0] == 32 && entry[1] == 32 && entry[2] == 16);
        }
        EXPECT_TRUE(large16) << id;
    }
    // Comes after the last use of directory, which points into the mapped file.
    FreeLibrary(exe);

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    char* version = nullptr;
    UINT length = 0;
    // On success version points into info and not to a copy, so info has to outlive it. The path
    // names one language and code page, so a version string stored under another pair is not
    // found.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                               reinterpret_cast<void**>(&version), &length));
    EXPECT_STREQ(version, "0.2");
}

} // namespace
