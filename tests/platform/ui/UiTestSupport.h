#pragma once

// Reading windows back through Win32, and answering modal dialogs as a user would, for the window tests.

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace uitest {

// Pixels at 96 DPI at the resolution that the test runs with.
inline int S(int Value) {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return MulDiv(Value, dpi, 96);
}

inline std::string ClassOf(HWND Window) {
    char name[256] = {};
    GetClassNameA(Window, name, sizeof name);
    return name;
}

inline std::string TextOf(HWND Window) {
    char text[1024] = {};
    GetWindowTextA(Window, text, sizeof text);
    return text;
}

// Left, top, width and height relative to the parent's client area.
inline RECT BoundsOf(HWND Window) {
    RECT rect{};
    GetWindowRect(Window, &rect);
    MapWindowPoints(nullptr, GetParent(Window), reinterpret_cast<POINT*>(&rect), 2);
    return RECT{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline bool HasStyle(HWND Window, DWORD Style) {
    return (GetWindowLongA(Window, GWL_STYLE) & Style) == Style;
}

inline LOGFONTA FontOf(HWND Window) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The text colour that the parent gives a static or button child.
inline COLORREF TextColourOf(HWND Window, UINT Message = WM_CTLCOLORSTATIC) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SendMessageA(GetParent(Window), Message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Window));
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
}

// The children of a window in z-order, which is the keyboard's tab order.
inline std::vector<HWND> ChildrenOf(HWND Parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(Parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// Runs the thread's message loop for a while.
inline void PumpFor(int Milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// The tooltip window of this process that shows now, or nullptr.
inline BOOL CALLBACK FindVisibleToolTip(HWND Window, LPARAM Found) {
    DWORD process = 0;
    GetWindowThreadProcessId(Window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(Window) && ClassOf(Window) == TOOLTIPS_CLASSA) {
        *reinterpret_cast<HWND*>(Found) = Window;
        return FALSE;
    }
    return TRUE;
}
inline HWND VisibleToolTip() {
    HWND found = nullptr;
    EnumWindows(FindVisibleToolTip, reinterpret_cast<LPARAM>(&found));
    return found;
}

// What a modal dialog showed.
struct TDialogSeen {
    bool Found = false;
    std::string ClassName;
    std::string Caption;
    std::vector<std::string> Texts;   // static texts, in window order
    std::vector<std::string> Buttons; // button captions, in window order
    std::string DefaultButton;
    bool HasIcon = false;
    int EntryLimit = -1; // the entry's character limit, when there is an entry
};

// How the user answers: press the button with this caption, or press Escape, or the close box;
// `Entry` is typed into the entry first.
struct TDialogAction {
    enum TKind { Press, Escape, CloseBox } Kind = Press;
    std::string Button = {};
    std::string Entry = {};
};

// Waits on a second thread for the next visible top-level dialog window of this process, reads it and
// answers it; Wait() returns what it saw.
class TDialogAnswerer {
public:
    explicit TDialogAnswerer(TDialogAction Action) : FAction(std::move(Action)) {
        FThread = std::thread([this] { Run(); });
    }
    TDialogAnswerer(const TDialogAnswerer&) = delete;
    TDialogAnswerer& operator=(const TDialogAnswerer&) = delete;
    ~TDialogAnswerer() {
        if (FThread.joinable()) {
            FThread.join();
        }
    }
    TDialogSeen Wait() {
        if (FThread.joinable()) {
            FThread.join();
        }
        return FSeen;
    }

private:
    struct TSearch {
        DWORD Process;
        HWND Found;
    };
    static BOOL CALLBACK EnumProc(HWND Window, LPARAM Data) {
        auto* s = reinterpret_cast<TSearch*>(Data);
        DWORD process = 0;
        GetWindowThreadProcessId(Window, &process);
        if (process == s->Process && IsWindowVisible(Window) && ClassOf(Window) == "#32770") {
            s->Found = Window;
            return FALSE;
        }
        return TRUE;
    }
    static HWND FindDialog() {
        TSearch search{GetCurrentProcessId(), nullptr};
        EnumWindows(EnumProc, reinterpret_cast<LPARAM>(&search));
        return search.Found;
    }

    void Run() {
        HWND dialog = nullptr;
        for (int i = 0; i < 500 && dialog == nullptr; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            dialog = FindDialog();
        }
        if (dialog == nullptr) {
            return;
        }
        // Let it finish laying itself out.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        FSeen.Found = true;
        FSeen.ClassName = ClassOf(dialog);
        FSeen.Caption = TextOf(dialog);
        HWND entry = nullptr;
        HWND pressed = nullptr;
        HWND focusable = nullptr;
        for (HWND child : ChildrenOf(dialog)) {
            const std::string cls = ClassOf(child);
            if (cls == "Static") {
                if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                    FSeen.HasIcon = true;
                } else {
                    FSeen.Texts.push_back(TextOf(child));
                }
            } else if (cls == "Button") {
                const std::string caption = TextOf(child);
                FSeen.Buttons.push_back(caption);
                if ((GetWindowLongA(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) {
                    FSeen.DefaultButton = caption;
                }
                if (caption == FAction.Button) {
                    pressed = child;
                }
                focusable = child;
            } else if (cls == "Edit") {
                entry = child;
                FSeen.EntryLimit = static_cast<int>(SendMessageA(child, EM_GETLIMITTEXT, 0, 0));
            }
        }
        if (entry != nullptr && !FAction.Entry.empty()) {
            SendMessageA(entry, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(FAction.Entry.c_str()));
        }
        switch (FAction.Kind) {
        case TDialogAction::Press:
            if (pressed != nullptr) {
                PostMessageA(pressed, BM_CLICK, 0, 0);
            } else {
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            }
            break;
        case TDialogAction::Escape: {
            // The key goes to the control that has the focus, as the keyboard's would.
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
            HWND target = info.hwndFocus != nullptr ? info.hwndFocus : (entry != nullptr ? entry : focusable);
            PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
            break;
        }
        case TDialogAction::CloseBox:
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        // Wait until the dialog has gone, so the next one is not mistaken for it.
        for (int i = 0; i < 250 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    TDialogAction FAction;
    TDialogSeen FSeen;
    std::thread FThread;
};

} // namespace uitest
