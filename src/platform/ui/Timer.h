#pragma once

// A timer that raises OnTimer every Interval milliseconds on the user-interface thread while it is
// enabled and has a handler. Setting Enabled or Interval to a different value restarts the period;
// the same value changes nothing. An exception from OnTimer goes to the standard error handling.

#include "platform/ui/Control.h"
#include "platform/ui/Handles.h"

class TTimer : public TObject {
public:
    TTimer();
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    void SetOnTimer(TNotifyEvent Value);
    // True while Windows holds a running timer for it.
    bool Running() const { return FRunning; }

    int Tag = 0;

    // Raises OnTimer as one period's end does.
    void Timer();

private:
    static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    void UpdateTimer();

    TUniqueWindow FWindow;
    bool FEnabled = true;
    unsigned FInterval = 1000;
    bool FRunning = false;
    TNotifyEvent FOnTimer;
};
