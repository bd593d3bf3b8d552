#pragma once

// A top-level window: caption, frame, title-bar buttons, client size, icon, centred when shown,
// hidden when created; creation and close-query events; the tooltips of its controls; the keyboard
// focus among its controls.

#include "platform/ui/Control.h"
#include "platform/ui/Handles.h"
#include "platform/ui/WindowState.h"

#include <functional>
#include <string>

enum class TFormBorderStyle { bsSingle, bsDialog };
enum class TCloseAction { caNone, caHide };

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

struct TFormOptions {
    const char* ClassName = "TForm"; // the window class, one per form class
    std::string Caption;
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSingle;
    bool MinimizeBox = false;
    int ClientWidth = 0; // at 96 DPI
    int ClientHeight = 0;
    int IconResource = 0; // icon resource of the executable; 0 or missing: the system's default
};

class TForm : public TControl {
public:
    TForm() = default;
    ~TForm() override;

    int ClientWidth() const;
    int ClientHeight() const;

    // Shows the form centred on the screen (when it was hidden) and activates it.
    void SetVisible(bool Value) override;
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    // What the close box does: the close query, then the close event; closing the main form ends
    // the program, closing another form hides it.
    void Close();

    TNotifyEvent OnCreate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    // Runs the creation handler; an exception from it goes to the standard error handling.
    void DoCreate();

    // The keys that move through the form, asked by the message loop before the dialog manager's:
    // Tab and Shift+Tab through the tab order, Ctrl+Tab and Ctrl+Shift+Tab through the pages of its
    // page control from any of its controls; Enter alone presses the push button that has the focus.
    // True when it took the key.
    bool DialogKey(const MSG& Message);
    // Told by each control that gets the focus: the one that gets it back when the form is activated
    // again (after a modal dialog, or from another window).
    void ControlFocused(HWND Control) { FActiveControl = Control; }

    // Registers or replaces the tooltip of one of the form's controls; an empty text removes it. It
    // shows while the mouse rests on the control, enabled or not.
    void SetToolHint(HWND Control, const std::string& Text);
    // Follows a hinted control that moved or changed its size.
    void MoveToolHint(HWND Control);
    // Hands a mouse message of one of the form's windows to the tooltips, which show and hide by them.
    void RelayToHints(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    HWND HintWindow() const { return FHintWindow.Get(); }

protected:
    // Creates the window, hidden; derived forms call it first in their constructor.
    void CreateForm(const TFormOptions& Options);
    LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    void CenterOnScreen();
    // Clicks `Focus` when it is one of the form's push buttons; false when it is not.
    bool PressFocusedButton(HWND Focus);
    // To the active control while it can take the focus, else to the first control in tab order.
    void RestoreFocus();

    TWindowState FWindowState = TWindowState::wsNormal;
    TUniqueIcon FBigIcon;
    TUniqueIcon FSmallIcon;
    TUniqueWindow FHintWindow;
    HWND FActiveControl = nullptr;
    bool FRegistered = false;
};
