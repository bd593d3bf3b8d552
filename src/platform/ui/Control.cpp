#include "platform/ui/Control.h"

#include "platform/Exception.h"
#include "platform/SystemError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dpi.h"
#include "platform/ui/Form.h"
#include "platform/ui/TabOrder.h"

#include <commctrl.h>

namespace {

const char ControlProperty[] = "Lumaro.Control";

// Child control identifiers start above the dialog manager's IDOK .. IDHELP, so that Enter and
// Escape in a form never pass for a click on one of its controls.
int NextControlId() {
    static int Id = 1000;
    return Id++;
}

} // namespace

TControl::~TControl() {
    if (FHandle != nullptr) {
        // DestroyWindow sends WM_NCDESTROY before it returns, and Guarded then detaches and clears
        // FHandle. The derived parts of the object are already gone, so messages arriving now
        // reach this class's WndProc and not an override.
        DestroyWindow(FHandle);
        if (FHandle != nullptr) {
            Detach();
        }
    }
}

TControl* TControl::FromHandle(HWND Window) {
    return Window != nullptr ? static_cast<TControl*>(GetPropA(Window, ControlProperty)) : nullptr;
}

void TControl::Attach(HWND Window) {
    FHandle = Window;
    SetPropA(Window, ControlProperty, this);
}

void TControl::Detach() {
    if (FSubclassed) {
        // Procedure and id together identify a subclass, so the 1 must match the one passed to
        // SetWindowSubclass. This has to happen while FHandle is still set.
        RemoveWindowSubclass(FHandle, SubclassProc, 1);
        FSubclassed = false;
    }
    RemovePropA(FHandle, ControlProperty);
    FHandle = nullptr;
}

void TControl::RegisterOwnClass(const char* ClassName, UINT ClassStyle, HICON Icon) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // A class name can be registered only once per module; later calls return here and keep the
    // style and icon of the first.
    if (GetClassInfoExA(instance, ClassName, &existing)) {
        return;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = ClassStyle;
    windowClass.lpfnWndProc = OwnClassProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = Icon;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // A system colour is given as its index plus one, because zero stands for no background brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    if (RegisterClassExA(&windowClass) == 0) {
        throw Exception(std::string("Cannot register window class ") + ClassName);
    }
}

void TControl::CreateChild(TControl& Parent, const char* ClassName, const std::string& Text, DWORD Style,
                           DWORD ExStyle, const TBounds& Bounds) {
    HWND window = CreateWindowExA(
        ExStyle, ClassName, Text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | Style, Scale(Bounds.Left),
        Scale(Bounds.Top), Scale(Bounds.Width), Scale(Bounds.Height), Parent.Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())), GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        throw Exception(std::string("Cannot create window of class ") + ClassName + ": " +
                        SystemErrorMessage(GetLastError()));
    }
    FParent = &Parent;
    // The window exists before the object is attached, so WndProc sees none of the messages sent
    // during creation. ApplyFont comes last because it needs the handle.
    Attach(window);
    SetWindowSubclass(window, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    FSubclassed = true;
    ApplyFont();
}

// Position and size are used as given, in real pixels; unlike CreateChild, nothing is scaled here.
// An explicit ParentWindow takes precedence over the parent's handle.
void TControl::CreateOwn(TControl* Parent, const char* ClassName, const std::string& Text, DWORD Style,
                         DWORD ExStyle, int X, int Y, int Width, int Height, HWND ParentWindow) {
    if (ParentWindow == nullptr && Parent != nullptr) {
        ParentWindow = Parent->Handle();
    }
    // The menu argument of CreateWindowExA carries the identifier for a child window; for other
    // windows it is a menu, and null gives none.
    HMENU id =
        (Style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr;
    // Set before the window is created, because WndProc already runs inside CreateWindowExA.
    FParent = Parent;
    HWND window = CreateWindowExA(ExStyle, ClassName, Text.c_str(), Style, X, Y, Width, Height, ParentWindow,
                                  id, GetModuleHandleA(nullptr), this);
    if (window == nullptr) {
        throw Exception(std::string("Cannot create window of class ") + ClassName + ": " +
                        SystemErrorMessage(GetLastError()));
    }
    ApplyFont();
}

LRESULT CALLBACK TControl::OwnClassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    TControl* self = FromHandle(Window);
    if (Message == WM_NCCREATE) {
        // CreateOwn passed its object as the creation parameter. Messages that come before this
        // one find no object and take the default route below.
        self = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTA*>(LParam)->lpCreateParams);
        if (self != nullptr) {
            self->Attach(Window);
            SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    if (self == nullptr) {
        return DefWindowProcA(Window, Message, WParam, LParam);
    }
    return Guarded(self, Window, Message, WParam, LParam);
}

LRESULT CALLBACK TControl::SubclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                                        DWORD_PTR Data) {
    return Guarded(reinterpret_cast<TControl*>(Data), Window, Message, WParam, LParam);
}

LRESULT TControl::Guarded(TControl* Self, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    LRESULT result = 0;
    try {
        result = Self->WndProc(Message, WParam, LParam);
    } catch (...) {
        // No exception may cross a window procedure: it ends the event, and the program goes on.
        Application.HandleException(std::current_exception());
    }
    // WM_NCDESTROY is the last message a window receives, so the link is cut only after WndProc
    // has handled it. Self is read again here, which means a handler must not delete the control
    // whose message it is handling.
    if (Message == WM_NCDESTROY && Self->FHandle == Window) {
        Self->Detach();
    }
    return result;
}

LRESULT TControl::DefaultProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    // DefSubclassProc leads on to the system control's original procedure. A window of an own
    // class has no such procedure beneath it.
    return FSubclassed ? DefSubclassProc(FHandle, Message, WParam, LParam)
                       : DefWindowProcA(FHandle, Message, WParam, LParam);
}

LRESULT TControl::WndProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message >= WM_MOUSEFIRST && Message <= WM_MOUSELAST) {
        // Every window of a form tells its tooltips where the mouse is, a disabled control's parent
        // included: that is where the mouse messages go over a disabled control.
        if (TForm* form = OwnerForm(); form != nullptr) {
            form->RelayToHints(FHandle, Message, WParam, LParam);
        }
    }
    switch (Message) {
    case WM_SETFOCUS:
        if (TForm* form = OwnerForm(); form != nullptr && form != this) {
            form->ControlFocused(FHandle);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (!FHint.empty()) {
            if (TForm* form = OwnerForm(); form != nullptr) {
                form->MoveToolHint(FHandle);
            }
        }
        break;
    case WM_COMMAND:
        // LParam is zero for menu and accelerator commands, so no child is found and they take the
        // default route.
        if (TControl* child = FromHandle(reinterpret_cast<HWND>(LParam)); child != nullptr && child != this) {
            child->CommandNotify(HIWORD(WParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(LParam);
        LRESULT result = 0;
        // A child that returns false leaves the notification to the default procedure, and
        // whatever it put in the result is dropped.
        if (TControl* child = FromHandle(header->hwndFrom);
            child != nullptr && child != this && child->Notify(*header, result)) {
            return result;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (TControl* child = FromHandle(reinterpret_cast<HWND>(LParam)); child != nullptr && child != this) {
            if (HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(WParam), Message); brush != nullptr) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        // The scroll bars built into a window send a null LParam; only separate scrolling controls
        // are found here.
        if (TControl* child = FromHandle(reinterpret_cast<HWND>(LParam));
            child != nullptr && child != this && child->ScrollNotify(Message, WParam)) {
            return 0;
        }
        break;
    case WM_PRINTCLIENT: {
        // Themed children (group boxes, push buttons) ask their parent to draw the background beneath
        // them into their own DC, between selecting their font and drawing their text.
        HDC dc = reinterpret_cast<HDC>(WParam);
        if (!FSubclassed) {
            RECT client{};
            GetClientRect(FHandle, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            return 0;
        }
        // A system control paints itself there with its own font selected and leaves it so: the child
        // would draw its text in the parent's font. The DC goes back as the child handed it over.
        const int saved = SaveDC(dc);
        const LRESULT result = DefaultProc(Message, WParam, LParam);
        RestoreDC(dc, saved);
        return result;
    }
    case WM_GETFONT:
        // DefWindowProcA keeps no font for a window, so own classes answer from their style.
        // System controls remember what WM_SETFONT gave them.
        if (!FSubclassed) {
            return reinterpret_cast<LRESULT>(UiFont(FFontStyle));
        }
        break;
    default:
        break;
    }
    return DefaultProc(Message, WParam, LParam);
}

// Runs in the child's object at the parent's request. Edit and list boxes get nullptr, which makes
// the parent fall back to the default colours; read-only and disabled edit boxes ask with
// WM_CTLCOLORSTATIC and so are coloured like labels.
HBRUSH TControl::CtlColor(HDC Dc, UINT Message) {
    if (Message != WM_CTLCOLORSTATIC && Message != WM_CTLCOLORBTN) {
        return nullptr;
    }
    SetTextColor(Dc, FFontColor != CLR_INVALID ? FFontColor : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(Dc, GetSysColor(COLOR_BTNFACE));
    SetBkMode(Dc, TRANSPARENT);
    // The system owns this brush, so nobody has to delete it.
    return GetSysColorBrush(COLOR_BTNFACE);
}

namespace {

// Converts screen coordinates to the parent's client area: a child at screen 300, 200 whose
// parent's client area starts at 280, 150 gets left 20 and top 50. Other windows keep screen
// coordinates; the style is tested first because GetParent returns the owner for a popup window.
RECT RectInParent(HWND Window) {
    RECT rect{};
    GetWindowRect(Window, &rect);
    HWND parent = (GetWindowLongA(Window, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(Window) : nullptr;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

int TControl::Left() const {
    return RectInParent(FHandle).left;
}
int TControl::Top() const {
    return RectInParent(FHandle).top;
}
int TControl::Width() const {
    RECT rect = RectInParent(FHandle);
    return rect.right - rect.left;
}
int TControl::Height() const {
    RECT rect = RectInParent(FHandle);
    return rect.bottom - rect.top;
}

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
    // SWP_NOZORDER makes the null second argument ignored, so the stacking order stays as it is.
    SetWindowPos(FHandle, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
}
void TControl::SetLeft(int Value) {
    SetBounds(Value, Top(), Width(), Height());
}
void TControl::SetTop(int Value) {
    SetBounds(Left(), Value, Width(), Height());
}

bool TControl::Visible() const {
    // The style bit is read because IsWindowVisible would also require every ancestor to be
    // visible.
    return (GetWindowLongA(FHandle, GWL_STYLE) & WS_VISIBLE) != 0;
}
void TControl::SetVisible(bool Value) {
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(FHandle, Value ? SW_SHOWNA : SW_HIDE);
}

bool TControl::Enabled() const {
    return IsWindowEnabled(FHandle) != FALSE;
}
void TControl::SetEnabled(bool Value) {
    HWND root = GetAncestor(FHandle, GA_ROOT);
    HWND focus = GetFocus();
    const bool losesFocus = !Value && focus != nullptr && (focus == FHandle || IsChild(FHandle, focus));
    // Disabled, a control loses the focus, and the keyboard would be left with none: it moves on first.
    if (losesFocus && root != nullptr && root != FHandle) {
        if (HWND next = NextTabStop(root, FHandle, true);
            next != nullptr && next != FHandle && !IsChild(FHandle, next)) {
            FocusTabStop(next);
        }
    }
    EnableWindow(FHandle, Value ? TRUE : FALSE);
    if (root == nullptr || root == FHandle) {
        return;
    }
    if (losesFocus && (GetFocus() == nullptr || GetFocus() == FHandle || IsChild(FHandle, GetFocus()))) {
        // No other control could take it: the form holds it, so that its keys still come to it.
        SetFocus(root);
    } else if (Value && GetFocus() == root) {
        // The form held the focus for want of a control: the first one that can take it has it back.
        if (HWND first = FirstTabStop(root); first != nullptr) {
            FocusTabStop(first);
        }
    }
}

std::string TControl::Caption() const {
    // The reported length may exceed the real one, so the text is cut to the count actually
    // copied. The extra byte holds the terminating zero: "Hello" needs a buffer of 6 and is cut
    // back to 5.
    const int length = GetWindowTextLengthA(FHandle);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(FHandle, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void TControl::SetCaption(const std::string& Value) {
    SetWindowTextA(FHandle, Value.c_str());
}

void TControl::ApplyFont() {
    SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont(FFontStyle)), TRUE);
    // Called after the window has its new font, so an override can measure with it. This also
    // happens once during creation.
    FontChanged();
}

void TControl::SetFontStyle(TFontStyles Value) {
    if (Value == FFontStyle) {
        return;
    }
    FFontStyle = Value;
    ApplyFont();
}

void TControl::SetFontColor(COLORREF Value) {
    FFontColor = Value;
    // The colour is only stored; the repaint makes the control ask its parent for colours again,
    // and CtlColor then supplies the new one.
    InvalidateRect(FHandle, nullptr, TRUE);
}

TForm* TControl::OwnerForm() const {
    // Gives nullptr when the root window has no wrapper or its wrapper is not a form, so callers
    // must test the result. For a form's own top-level window it is the form itself.
    return dynamic_cast<TForm*>(FromHandle(GetAncestor(FHandle, GA_ROOT)));
}

void TControl::SetHint(const std::string& Value) {
    // Kept even when there is no form to show it; WndProc also reads it to decide whether a move
    // concerns the tooltip.
    FHint = Value;
    if (TForm* form = OwnerForm(); form != nullptr) {
        form->SetToolHint(FHandle, Value);
    }
}

void TControl::Click() {
    // Calling an empty std::function would throw, so a control without a handler stays silent.
    if (OnClick) {
        OnClick(this);
    }
}
