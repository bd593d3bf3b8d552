// Lumaro.exe started by hand, with no argument: the settings window alone, on its "Tags" page.

#include "platform/ui/UiTestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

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
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD Process) {
    TProcessWindows found{Process, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found.Windows;
}

HWND FindOf(DWORD Process, const char* ClassName) {
    for (HWND window : WindowsOf(Process)) {
        if (ClassOf(window) == ClassName) {
            return window;
        }
    }
    return nullptr;
}

HWND ChildOfClass(HWND Parent, const char* ClassName) {
    return FindWindowExA(Parent, nullptr, ClassName, nullptr);
}

TEST(LumaroExeTest, WithoutArgumentsTheSettingsWindowShowsAloneOnItsTagsPage) {
    std::string command = "\"" + WindowsPath(LUMARO_EXE) + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << command;

    HWND settings = nullptr;
    for (int i = 0; i < 300 && settings == nullptr; ++i) {
        Sleep(50);
        HWND found = FindOf(process.dwProcessId, "TfrmMain");
        if (found != nullptr && IsWindowVisible(found)) {
            settings = found;
        }
    }
    ASSERT_NE(settings, nullptr) << "no settings window";
    Sleep(200);
    EXPECT_EQ(TextOf(settings), "Lumaro");
    RECT client{};
    GetClientRect(settings, &client);
    EXPECT_EQ(client.right, S(334));
    EXPECT_EQ(client.bottom, S(308));

    HWND preview = FindOf(process.dwProcessId, "TfrmPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(TextOf(preview), "Lumaro");
    EXPECT_FALSE(IsWindowVisible(preview));
    std::vector<std::string> visible;
    for (HWND window : WindowsOf(process.dwProcessId)) {
        if (IsWindowVisible(window)) {
            visible.push_back(ClassOf(window));
        }
    }
    EXPECT_EQ(visible, std::vector<std::string>{"TfrmMain"});

    HWND tabs = ChildOfClass(settings, "SysTabControl32");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    HWND tags = ChildOfClass(tabs, "TTabSheet");
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(TextOf(tags), "Tags");
    EXPECT_TRUE(IsWindowVisible(tags));
    HWND list = ChildOfClass(tags, "ListBox");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    std::vector<std::string> items;
    for (int i = 0; i < 2; ++i) {
        // Across processes the text travels in Unicode.
        wchar_t text[64] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        char narrow[64] = {};
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
        items.push_back(narrow);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"beach", "puppy"}));

    // Closing the main window (the hidden preview window) ends the program with exit code 0.
    PostMessageA(preview, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 15000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace
