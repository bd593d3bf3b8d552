#pragma once

// Lumaro.exe started as a user's Windows starts it, and its windows read back from outside the process.

#include "platform/ui/UiTestSupport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace exetest {

using uitest::ClassOf;
using uitest::TextOf;

// A Linux path of the build tree as Wine's Z: drive shows it.
inline std::string WindowsPath(std::string Path) {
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

inline BOOL CALLBACK CollectWindow(HWND Window, LPARAM Data) {
    auto* found = reinterpret_cast<TProcessWindows*>(Data);
    DWORD process = 0;
    GetWindowThreadProcessId(Window, &process);
    if (process == found->Process) {
        found->Windows.push_back(Window);
    }
    return TRUE;
}

// The process's top-level windows.
inline std::vector<HWND> WindowsOf(DWORD Process) {
    TProcessWindows found{Process, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found.Windows;
}

inline HWND FindOf(DWORD Process, const char* ClassName) {
    for (HWND window : WindowsOf(Process)) {
        if (ClassOf(window) == ClassName) {
            return window;
        }
    }
    return nullptr;
}

inline HWND ChildOfClass(HWND Parent, const char* ClassName) {
    return FindWindowExA(Parent, nullptr, ClassName, nullptr);
}

// A window's text asked of the window itself, as another process must for an edit box.
inline std::string SentTextOf(HWND Window) {
    char text[1024] = {};
    SendMessageA(Window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// A descendant window of the class with that text (any text when nullptr), at any depth.
inline HWND FindDescendant(HWND Parent, const char* ClassName, const char* Text = nullptr) {
    for (HWND child = GetWindow(Parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == ClassName && (Text == nullptr || SentTextOf(child) == Text)) {
            return child;
        }
        if (HWND found = FindDescendant(child, ClassName, Text); found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

// A running Lumaro.exe, ended by the test if it has not ended by itself.
class TLumaro {
public:
    // `Arguments` follows the quoted program path as it stands, so it starts with its own blank.
    explicit TLumaro(const std::string& Arguments, const std::string& Program = WindowsPath(LUMARO_EXE)) {
        std::string command = "\"" + Program + "\"" + Arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        Started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &FProcess) != FALSE;
    }
    TLumaro(const TLumaro&) = delete;
    TLumaro& operator=(const TLumaro&) = delete;
    ~TLumaro() {
        if (!Started) {
            return;
        }
        if (WaitForSingleObject(FProcess.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(FProcess.hProcess, 1);
            WaitForSingleObject(FProcess.hProcess, 5000);
        }
        CloseHandle(FProcess.hThread);
        CloseHandle(FProcess.hProcess);
    }
    DWORD Id() const { return FProcess.dwProcessId; }
    // Waits for a visible window of the class.
    HWND WaitForVisible(const char* ClassName, int Milliseconds = 15000) const {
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
    // Waits for the program to end and returns its exit code, or -1 if it did not end in time. Every
    // window class seen visible meanwhile is added to `Seen` when given.
    int WaitForExit(int Milliseconds = 15000, std::vector<std::string>* Seen = nullptr) const {
        for (int waited = 0; waited <= Milliseconds; waited += 50) {
            if (Seen != nullptr) {
                for (const std::string& window : VisibleWindows()) {
                    Seen->push_back(window);
                }
            }
            if (WaitForSingleObject(FProcess.hProcess, 50) == WAIT_OBJECT_0) {
                DWORD exitCode = 1;
                GetExitCodeProcess(FProcess.hProcess, &exitCode);
                return static_cast<int>(exitCode);
            }
        }
        return -1;
    }
    // Closes the main window (the preview window) and returns the exit code, or -1 if it did not end.
    int CloseMainWindow() const {
        HWND preview = FindOf(Id(), "TfrmPreview");
        if (preview == nullptr) {
            return -1;
        }
        PostMessageA(preview, WM_CLOSE, 0, 0);
        return WaitForExit();
    }
    bool Started = false;

private:
    PROCESS_INFORMATION FProcess{};
};

} // namespace exetest
