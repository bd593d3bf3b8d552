/*
 * Runs a Windows timer on a hidden window and turns its WM_TIMER messages into calls of FOnTimer.
 * The window's user data points back to the TTimer, which is how the static WindowProc finds its
 * object. The setters pass through UpdateTimer, which stops and restarts the timer from the
 * current state. Messages arrive only while the creating thread runs a message loop.
 */
#include "platform/ui/Timer.h"

#include "platform/Exception.h"
#include "platform/ui/Application.h"

namespace {

const char TimerWindowClass[] = "LumaroTimerWindow";
const UINT_PTR TimerId = 1;

} // namespace

TTimer::TTimer() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // The window class is shared by all timers, so only the first one registers it.
    if (!GetClassInfoExA(instance, TimerWindowClass, &existing)) {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = TimerWindowClass;
        RegisterClassExA(&windowClass);
    }
    // A hidden message-only window receives the timer's messages.
    FWindow.Reset(
        CreateWindowExA(0, TimerWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr));
    if (!FWindow) {
        throw Exception("Cannot create the timer's window");
    }
    SetWindowLongPtrA(FWindow.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TTimer::~TTimer() {
    if (FRunning) {
        KillTimer(FWindow.Get(), TimerId);
    }
    // Cleared before FWindow is destroyed, so messages sent during destruction find no object.
    SetWindowLongPtrA(FWindow.Get(), GWLP_USERDATA, 0);
}

// The old timer is always stopped first, so a restart begins a full period. With the default
// values, setting a handler is enough to start ticking every 1000 ms; an interval of 0 or an empty
// handler leaves it stopped.
void TTimer::UpdateTimer() {
    if (FRunning) {
        KillTimer(FWindow.Get(), TimerId);
        FRunning = false;
    }
    if (FEnabled && FInterval != 0 && FOnTimer) {
        FRunning = SetTimer(FWindow.Get(), TimerId, FInterval, nullptr) != 0;
        if (!FRunning) {
            throw Exception("Not enough timers available");
        }
    }
}

void TTimer::SetEnabled(bool Value) {
    if (Value != FEnabled) {
        FEnabled = Value;
        UpdateTimer();
    }
}

void TTimer::SetInterval(unsigned Value) {
    if (Value != FInterval) {
        FInterval = Value;
        UpdateTimer();
    }
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
    FOnTimer = std::move(Value);
    // Unlike the other setters this one does not compare values, so each call restarts the period.
    UpdateTimer();
}

void TTimer::Timer() {
    if (FOnTimer) {
        FOnTimer(this);
    }
}

LRESULT CALLBACK TTimer::WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_TIMER && WParam == TimerId) {
        if (auto* self = reinterpret_cast<TTimer*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
            self != nullptr) {
            // An exception must not leave a window procedure and pass through the system code that
            // called it.
            try {
                self->Timer();
            } catch (...) {
                Application.HandleException(std::current_exception());
            }
        }
        return 0;
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}
