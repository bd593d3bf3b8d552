#pragma once

// Real input for the window tests, as a user's hand gives it: the mouse moved and rested, keys pressed
// into the focused control of the foreground window. Other tests' windows on the same display can take
// the foreground, and with it the keyboard, at any moment; a key press that such a window disturbed
// says nothing, so it is made again.

#include "platform/ui/Application.h"
#include "platform/ui/UiTestSupport.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace uitest {

// Moves the mouse to a point of the screen: the system moves the cursor and sends the window under it
// the mouse messages.
inline void MoveMouseTo(POINT Screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(Screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(Screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

// Rests the mouse on a point of the screen while the thread's messages run: the text of the tooltip that
// shows within `Milliseconds`, or "" when none does. The cursor is the display's, and other tests'
// windows appearing under it can move it (Wine hands on the X pointer's place); a rest that the cursor
// left is made again.
inline std::string ToolTipShownAt(POINT Screen, int Milliseconds = 3000) {
    std::string shown;
    for (int attempt = 0; attempt < 5; ++attempt) {
        MoveMouseTo(Screen);
        shown.clear();
        bool stayed = true;
        for (int waited = 0; waited < Milliseconds && shown.empty(); waited += 50) {
            PumpFor(50);
            POINT cursor{};
            GetCursorPos(&cursor);
            stayed = stayed && cursor.x == Screen.x && cursor.y == Screen.y;
            if (HWND tip = VisibleToolTip(); tip != nullptr) {
                shown = TextOf(tip);
            }
        }
        if (stayed) {
            break;
        }
    }
    return shown;
}

// Runs the thread's messages through the application's loop, with the forms' keyboard navigation.
inline void ProcessFor(int Milliseconds) {
    for (int waited = 0; waited < Milliseconds; waited += 10) {
        Application.ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    Application.ProcessMessages();
}

// How often a disturbed try is made again before a test gives up.
const int Attempts = 30;

// Makes `Window` the foreground window, as a click on its title bar would; false when other windows did
// not let it within a few seconds.
inline bool Activate(HWND Window) {
    for (int i = 0; i < 100; ++i) {
        if (GetForegroundWindow() != Window) {
            SetForegroundWindow(Window);
        }
        ProcessFor(20);
        if (GetForegroundWindow() == Window && GetActiveWindow() == Window) {
            return true;
        }
    }
    return false;
}

// The focus in `Window` once it is the foreground window; nullptr when other windows kept taking it.
inline HWND FocusWhenActive(HWND Window) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (Activate(Window)) {
            HWND focus = GetFocus();
            if (GetForegroundWindow() == Window) {
                return focus;
            }
        }
    }
    return nullptr;
}

// Makes `Window` the foreground window with the focus on `Control`; false when other windows did not
// let it within a few seconds.
inline bool TakeKeyboard(HWND Window, HWND Control) {
    for (int i = 0; i < 20; ++i) {
        if (!Activate(Window)) {
            return false;
        }
        if (GetFocus() != Control) {
            SetFocus(Control);
        }
        if (GetForegroundWindow() == Window && GetFocus() == Control) {
            return true;
        }
        ProcessFor(20);
    }
    return false;
}

struct TKeyPress {
    WORD Key;
    bool Shift = false;
    bool Control = false;
};

inline INPUT KeyInput(WORD Key, bool Up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = Key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(Key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Presses the key, with the modifiers held around it, and lets the forms handle it. True when `Window`
// kept the foreground throughout, so that the keys went to it.
inline bool PressKey(HWND Window, TKeyPress Press) {
    if (GetForegroundWindow() != Window) {
        return false;
    }
    std::vector<INPUT> inputs;
    if (Press.Control) {
        inputs.push_back(KeyInput(VK_CONTROL, false));
    }
    if (Press.Shift) {
        inputs.push_back(KeyInput(VK_SHIFT, false));
    }
    inputs.push_back(KeyInput(Press.Key, false));
    inputs.push_back(KeyInput(Press.Key, true));
    if (Press.Shift) {
        inputs.push_back(KeyInput(VK_SHIFT, true));
    }
    if (Press.Control) {
        inputs.push_back(KeyInput(VK_CONTROL, true));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    ProcessFor(100);
    return GetForegroundWindow() == Window;
}

// The control that has the focus after key presses in `Window` made from the focus on `From`, with
// `Prepare` run before each try; nullptr when no try went undisturbed.
inline HWND FocusAfter(HWND Window, HWND From, const std::vector<TKeyPress>& Presses,
                       const std::function<void()>& Prepare = {}) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (Prepare) {
            Prepare();
        }
        bool undisturbed = TakeKeyboard(Window, From);
        for (const TKeyPress& press : Presses) {
            undisturbed = undisturbed && PressKey(Window, press);
        }
        if (undisturbed) {
            return GetFocus();
        }
    }
    return nullptr;
}

} // namespace uitest
