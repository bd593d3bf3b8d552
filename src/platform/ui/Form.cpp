/*
 * Implements top-level windows on TControl: creation, showing and closing, tooltips and keyboard
 * movement. CreateForm must run first, as the other methods need its window; it also registers the
 * form with Application, which the destructor undoes. DialogKey moves the focus, ControlFocused
 * records where it went, and WndProc uses that record to restore it on activation. The tooltip
 * window is made by the first SetToolHint; until then, moving hints and relaying mouse messages do
 * nothing.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dpi.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TabOrder.h"

#include <commctrl.h>

TForm::~TForm() {
    FHintWindow.Reset();
    // Still false when CreateForm did not reach its end, for instance because of an exception;
    // then there is nothing to remove.
    if (FRegistered) {
        Application.RemoveForm(this);
    }
}

void TForm::CreateForm(const TFormOptions& Options) {
    RegisterOwnClass(Options.ClassName, CS_DBLCLKS);
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (Options.BorderStyle == TFormBorderStyle::bsDialog) {
        style |= DS_MODALFRAME;
        exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    } else {
        style |= WS_BORDER;
        if (Options.MinimizeBox) {
            style |= WS_MINIMIZEBOX;
        }
    }
    // The options describe the client area, and the frame is added after scaling. At 144 DPI a
    // client width of 400 becomes 600 before the frame.
    RECT frame{0, 0, Scale(Options.ClientWidth), Scale(Options.ClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    CreateOwn(nullptr, Options.ClassName, Options.Caption, style, exStyle, CW_USEDEFAULT, CW_USEDEFAULT,
              frame.right - frame.left, frame.bottom - frame.top);
    if (Options.BorderStyle == TFormBorderStyle::bsDialog) {
        // A dialog frame has no system-menu icon.
        SetWindowLongA(Handle(), GWL_EXSTYLE, GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_DLGMODALFRAME);
    }

    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (Options.IconResource != 0) {
        const LPCSTR name = MAKEINTRESOURCEA(Options.IconResource);
        // Both icons are loaded at the sizes Windows uses for them. A resource that cannot be
        // loaded leaves a null handle, and the WM_SETICON for it is skipped.
        FBigIcon.Reset(static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                     GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR)));
        FSmallIcon.Reset(
            static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
    }
    if (FBigIcon) {
        SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FBigIcon.Get()));
    }
    if (FSmallIcon) {
        SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FSmallIcon.Get()));
    }
    Application.AddForm(this);
    FRegistered = true;
}

int TForm::ClientWidth() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    return client.right;
}

int TForm::ClientHeight() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    return client.bottom;
}

void TForm::CenterOnScreen() {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT window{};
    GetWindowRect(Handle(), &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // The work area need not start at zero: from 60 to 1920, a window 800 wide goes to 60 + (1860
    // - 800) / 2 = 590.
    SetWindowPos(Handle(), nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetVisible(bool Value) {
    if (!Value) {
        ShowWindow(Handle(), SW_HIDE);
        return;
    }
    if (!Visible()) {
        CenterOnScreen();
    }
    // A state set while the form was hidden takes effect here. A minimised form is not brought to
    // the foreground.
    ShowWindow(Handle(), FWindowState == TWindowState::wsMinimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    if (FWindowState != TWindowState::wsMinimized) {
        SetForegroundWindow(Handle());
    }
}

void TForm::SetWindowState(TWindowState Value) {
    FWindowState = Value;
    // ShowWindow would reveal a hidden form, so for one the state is just recorded until
    // SetVisible.
    if (Visible()) {
        ShowWindow(Handle(), Value == TWindowState::wsMinimized ? SW_MINIMIZE : SW_RESTORE);
    }
}

void TForm::DoCreate() {
    try {
        if (OnCreate) {
            OnCreate(this);
        }
    } catch (...) {
        Application.HandleException(std::current_exception());
    }
}

void TForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, canClose);
    }
    if (!canClose) {
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) {
        OnClose(this, action);
    }
    // For the main form the action from OnClose is not consulted: caNone does not stop the program
    // from ending. Only a refused close query does.
    if (Application.MainForm() == this) {
        Application.Terminate();
    } else if (action == TCloseAction::caHide) {
        Hide();
    }
}

namespace {

// Each hinted control has two tools: one over its own window, and one over its place in its parent's
// window, which gets the mouse messages instead while the control is disabled. The second goes by the
// control's identifier, so that the two never pass for each other.
TTTOOLINFOA WindowTool(HWND Form, HWND Control) {
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = Form;
    tool.uId = reinterpret_cast<UINT_PTR>(Control);
    return tool;
}

TTTOOLINFOA PlaceTool(HWND Control) {
    TTTOOLINFOA tool{};
    // The size without the structure's last, reserved field, which older common controls accept
    // too.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = GetParent(Control);
    tool.uId = static_cast<UINT_PTR>(GetDlgCtrlID(Control));
    GetWindowRect(Control, &tool.rect);
    // Turns both corners from screen coordinates into those of the parent's client area, where the
    // tooltip expects them.
    MapWindowPoints(nullptr, tool.hwnd, reinterpret_cast<POINT*>(&tool.rect), 2);
    return tool;
}

} // namespace

void TForm::SetToolHint(HWND Control, const std::string& Text) {
    if (!FHintWindow) {
        FHintWindow.Reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                          GetModuleHandleA(nullptr), nullptr));
        // Setting a maximum width is also what lets a tooltip wrap onto several lines.
        SendMessageA(FHintWindow.Get(), TTM_SETMAXTIPWIDTH, 0, Scale(300));
    }
    // The structure takes a pointer to writable text, hence the copy.
    std::string text = Text;
    for (TTTOOLINFOA tool : {WindowTool(Handle(), Control), PlaceTool(Control)}) {
        // Deleting first lets one path add, replace and remove; a tool that is not there is
        // ignored.
        SendMessageA(FHintWindow.Get(), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        if (!text.empty()) {
            tool.lpszText = text.data();
            SendMessageA(FHintWindow.Get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

// Just the place tool needs a new rectangle; the other is tied to the control's window and follows
// it.
void TForm::MoveToolHint(HWND Control) {
    if (FHintWindow) {
        TTTOOLINFOA tool = PlaceTool(Control);
        SendMessageA(FHintWindow.Get(), TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TForm::RelayToHints(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (FHintWindow) {
        MSG message{Window, Message, WParam, LParam, static_cast<DWORD>(GetMessageTime()), {}};
        const DWORD position = GetMessagePos();
        // The casts keep the sign, which matters on a monitor left of or above the primary one:
        // 0xFFF6 becomes -10, not 65526.
        message.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
        SendMessageA(FHintWindow.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
    }
}

namespace {

// The page control that Ctrl+Tab switches: the innermost one around the focus, else the first one shown.
TPageControl* PageControlFor(HWND Parent, HWND Focus, TPageControl*& First) {
    for (HWND child = GetWindow(Parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // Skips everything inside as well, so controls on hidden pages are not searched.
        if (!IsWindowVisible(child)) {
            continue;
        }
        auto* pages = dynamic_cast<TPageControl*>(TControl::FromHandle(child));
        const bool holdsFocus = child == Focus || IsChild(child, Focus);
        if (pages != nullptr && First == nullptr) {
            First = pages;
        }
        // Searching the inside before testing this control makes the innermost page control win.
        // First was set before descending, so the fallback is the outer one.
        if (TPageControl* inner = PageControlFor(child, Focus, First); inner != nullptr) {
            return inner;
        }
        if (pages != nullptr && holdsFocus) {
            return pages;
        }
    }
    return nullptr;
}

} // namespace

bool TForm::DialogKey(const MSG& Message) {
    if (Message.message != WM_KEYDOWN) {
        return false;
    }
    HWND focus = GetFocus();
    if (Message.wParam == VK_RETURN) {
        return PressFocusedButton(focus);
    }
    // GetKeyState is negative while a key is down; Tab with Alt is not taken.
    if (Message.wParam != VK_TAB || GetKeyState(VK_MENU) < 0) {
        return false;
    }
    const bool forward = GetKeyState(VK_SHIFT) >= 0;
    if (GetKeyState(VK_CONTROL) < 0) {
        TPageControl* first = nullptr;
        TPageControl* pages = PageControlFor(Handle(), focus, first);
        if (pages == nullptr) {
            pages = first;
        }
        if (pages != nullptr) {
            pages->SelectNextPage(forward);
        }
        return pages != nullptr;
    }
    // A control that takes Tab itself keeps it.
    if (focus != nullptr &&
        (SendMessageA(focus, WM_GETDLGCODE, Message.wParam, reinterpret_cast<LPARAM>(&Message)) &
         DLGC_WANTTAB) != 0) {
        return false;
    }
    if (HWND next = NextTabStop(Handle(), IsChild(Handle(), focus) ? focus : nullptr, forward);
        next != nullptr) {
        // The focus rectangle shows from now on, as the dialog manager shows it.
        SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        FocusTabStop(next);
    }
    // Tab counts as taken even without a next stop, so that the message loop does not pass it on.
    return true;
}

// Recognises a push button by the dialog code it reports, so Enter in an edit or on a check box is
// not taken. Shift or Control held down also turns the key away.
bool TForm::PressFocusedButton(HWND Focus) {
    // No button of a form is its default button: the focused one stands in for it, as in a dialog.
    if (Focus == nullptr || !IsChild(Handle(), Focus) || !IsWindowEnabled(Focus) ||
        GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 ||
        (SendMessageA(Focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) {
        return false;
    }
    // The notification a click sends, so that the button's own event runs as for the mouse or Space.
    SendMessageA(GetParent(Focus), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Focus), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Focus));
    return true;
}

void TForm::RestoreFocus() {
    HWND control = FActiveControl;
    // The recorded control may since have been destroyed, hidden or disabled. IsChild also rejects
    // a handle that Windows has reused for a window elsewhere.
    if (control != nullptr && IsWindow(control) && IsChild(Handle(), control) && IsWindowVisible(control) &&
        IsWindowEnabled(control)) {
        SetFocus(control);
    } else if (HWND first = FirstTabStop(Handle()); first != nullptr) {
        FocusTabStop(first);
    }
}

LRESULT TForm::WndProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
    // The high word of WParam is nonzero for a minimised window, which goes to the inherited
    // handling.
    case WM_ACTIVATE:
        // Not the window itself, as the default would have it, but the control that had the focus.
        if (LOWORD(WParam) != WA_INACTIVE && HIWORD(WParam) == 0) {
            RestoreFocus();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    // The default handling would destroy the window; Close decides and at most hides it or ends
    // the program.
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off. This
        // merely records the state; the inherited handling carries out the command.
        if ((WParam & 0xFFF0) == SC_MINIMIZE) {
            FWindowState = TWindowState::wsMinimized;
        } else if ((WParam & 0xFFF0) == SC_RESTORE) {
            FWindowState = TWindowState::wsNormal;
        }
        break;
    default:
        break;
    }
    return TControl::WndProc(Message, WParam, LParam);
}
