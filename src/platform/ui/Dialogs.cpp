/*
 * Builds and runs small modal dialogs from a description in memory. The public functions fill a
 * TDialogContent; RunDialog disables the application's forms and starts the modal loop with a
 * pointer to it; DialogProc has BuildDialog make the controls and later ends the loop with an
 * answer. The content stays on the caller's stack for the whole loop, so the entered text can be
 * written back into it. Button identifiers serve as control identifiers and as results alike.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dpi.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Form.h"
#include "platform/ui/Handles.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// Must differ from the button identifiers, since GetDlgItem finds both kinds of control by number.
const int EntryId = 100;
const size_t EntryLimit = 255;

struct TDialogButton {
    int Id;
    const char* Caption;
};

// What one dialog shows and answers.
struct TDialogContent {
    std::string Caption;
    std::string Text;
    LPCSTR Icon = nullptr;
    std::vector<TDialogButton> Buttons;
    int DefaultId = IDOK;
    // The answer to the close box, and to Escape when no button has IDCANCEL.
    int CancelId = IDCANCEL;
    bool HasEntry = false;
    std::string Entry;
};

// DT_CALCRECT draws nothing and sets the rectangle to the size the wrapped text needs. An empty
// text is measured as a space, so it still takes the height of one line.
SIZE TextExtent(HWND Window, const std::string& Text, int MaxWidth) {
    TWindowDc dc(Window);
    // Declared after the DC so that it is destroyed first: the old font goes back before the DC is
    // released.
    TSelectObject font(dc.Get(), UiFont());
    RECT rect{0, 0, MaxWidth, 0};
    DrawTextA(dc.Get(), Text.empty() ? " " : Text.c_str(), -1, &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return SIZE{rect.right, rect.bottom};
}

HWND AddChild(HWND Dialog, const char* ClassName, const std::string& Text, DWORD Style, DWORD ExStyle, int Id,
              int X, int Y, int Width, int Height) {
    HWND child = CreateWindowExA(ExStyle, ClassName, Text.c_str(), WS_CHILD | WS_VISIBLE | Style, X, Y, Width,
                                 Height, Dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                 GetModuleHandleA(nullptr), nullptr);
    // A new control uses the system font until told otherwise, and its text would then not fit the
    // size TextExtent measured.
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
    return child;
}

// Lays out downwards from the top left and sizes the window last, from what the controls took. The
// dialog starts with no size, so nothing here may depend on its client area.
void BuildDialog(HWND Dialog, TDialogContent& Content) {
    SetWindowTextA(Dialog, Content.Caption.c_str());
    const int margin = Scale(12);
    const int buttonWidth = Scale(75);
    const int buttonHeight = Scale(25);
    const int gap = Scale(6);
    int x = margin;
    int y = margin;
    int iconHeight = 0;
    if (Content.Icon != nullptr) {
        HWND icon = AddChild(Dialog, "STATIC", "", SS_ICON, 0, -1, x, y, Scale(32), Scale(32));
        SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, Content.Icon)), 0);
        x += Scale(32) + margin;
        iconHeight = Scale(32);
    }
    // Gaps lie only between buttons: three at 96 DPI take 3 * 75 + 2 * 6 = 237 pixels.
    const int buttonsWidth = static_cast<int>(Content.Buttons.size()) * buttonWidth +
                             (static_cast<int>(Content.Buttons.size()) - 1) * gap;
    SIZE text = TextExtent(Dialog, Content.Text, GetSystemMetrics(SM_CXSCREEN) / 2);
    int textWidth = text.cx;
    if (Content.HasEntry) {
        textWidth = std::max<int>(textWidth, Scale(233));
    }
    AddChild(Dialog, "STATIC", Content.Text, SS_LEFT | SS_NOPREFIX, 0, -1, x, y, textWidth, text.cy);
    int contentBottom = y + std::max<int>(static_cast<int>(text.cy), iconHeight);
    if (Content.HasEntry) {
        const int entryTop = y + text.cy + Scale(4);
        HWND entry = AddChild(Dialog, "EDIT", Content.Entry, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                              EntryId, x, entryTop, textWidth, Scale(21));
        SendMessageA(entry, EM_LIMITTEXT, EntryLimit, 0);
        contentBottom = entryTop + Scale(21);
    }
    // The wider of text and button row decides. At 96 DPI, without an icon, a text of 100 and two
    // buttons (156) give max(112, 168) + 12 = 180, and the row starts at (180 - 156) / 2 = 12.
    const int clientWidth = std::max(x + textWidth, margin + buttonsWidth) + margin;
    const int buttonsTop = contentBottom + margin;
    int buttonLeft = (clientWidth - buttonsWidth) / 2;
    for (const TDialogButton& button : Content.Buttons) {
        const DWORD style = WS_TABSTOP | (button.Id == Content.DefaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        AddChild(Dialog, "BUTTON", button.Caption, style, 0, button.Id, buttonLeft, buttonsTop, buttonWidth,
                 buttonHeight);
        buttonLeft += buttonWidth + gap;
    }
    // The layout gives the client area; this adds the frame. Left and top become negative, so the
    // window size is taken from the differences.
    RECT frame{0, 0, clientWidth, buttonsTop + buttonHeight + margin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(Dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(Dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(Dialog, HWND_TOP, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, 0);
    SendMessageA(Dialog, DM_SETDEFID, Content.DefaultId, 0);
    SetFocus(Content.HasEntry ? GetDlgItem(Dialog, EntryId) : GetDlgItem(Dialog, Content.DefaultId));
}

INT_PTR CALLBACK DialogProc(HWND Dialog, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* content = reinterpret_cast<TDialogContent*>(GetWindowLongPtrA(Dialog, DWLP_USER));
    switch (Message) {
    case WM_INITDIALOG:
        // Stored before building, because creating controls can send WM_COMMAND back into this
        // procedure. Messages that come before this one find a null pointer, hence the checks
        // below.
        SetWindowLongPtrA(Dialog, DWLP_USER, LParam);
        BuildDialog(Dialog, *reinterpret_cast<TDialogContent*>(LParam));
        // FALSE keeps the focus that BuildDialog set; TRUE would let the dialog manager choose the
        // control.
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(WParam);
        // The entry reports its changes through WM_COMMAND too, with a nonzero high word. Enter
        // and Escape arrive from the dialog manager with zero, which equals BN_CLICKED.
        if (content == nullptr || HIWORD(WParam) != BN_CLICKED) {
            return FALSE;
        }
        // The dialog manager sends IDCANCEL for Escape even if no such button exists. With only
        // Yes and No, CancelId is IDNO, so Escape answers No.
        if (id == IDCANCEL && GetDlgItem(Dialog, IDCANCEL) == nullptr) {
            // Escape, with no Cancel button.
            EndDialog(Dialog, content->CancelId);
            return TRUE;
        }
        for (const TDialogButton& button : content->Buttons) {
            if (button.Id == id) {
                if (content->HasEntry && id == IDOK) {
                    char entry[EntryLimit + 1] = {};
                    GetDlgItemTextA(Dialog, EntryId, entry, sizeof entry);
                    content->Entry = entry;
                }
                EndDialog(Dialog, id);
                return TRUE;
            }
        }
        return FALSE;
    }
    case WM_CLOSE:
        if (content != nullptr) {
            EndDialog(Dialog, content->CancelId);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The application's other windows take no input while a dialog is open.
class TDisableForms {
public:
    // Remembers just the windows it disabled itself. A dialog opened from within another finds the
    // forms already disabled, so closing the inner one does not enable them too early.
    TDisableForms() {
        for (TForm* form : Application.Forms()) {
            HWND window = form->Handle();
            if (IsWindowVisible(window) && IsWindowEnabled(window)) {
                EnableWindow(window, FALSE);
                FDisabled.push_back(window);
            }
        }
    }
    TDisableForms(const TDisableForms&) = delete;
    TDisableForms& operator=(const TDisableForms&) = delete;
    ~TDisableForms() {
        for (HWND window : FDisabled) {
            // A form may have been destroyed while the dialog's message loop ran.
            if (IsWindow(window)) {
                EnableWindow(window, TRUE);
            }
        }
    }

private:
    std::vector<HWND> FDisabled;
};

// Blocks until EndDialog and returns its identifier. A dialog that cannot be created gives 0 or
// -1, which match no button.
int RunDialog(TDialogContent& Content) {
    // An empty template; the controls are made when the dialog initialises.
    struct alignas(4) {
        DLGTEMPLATE Header;
        // Windows reads these words directly behind the header: zeros mean no menu, the standard
        // dialog class and an empty title.
        WORD Menu, Class, Title;
    } dialogTemplate{};
    dialogTemplate.Header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
    dialogTemplate.Header.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    HWND owner = GetActiveWindow();
    int result = 0;
    {
        // The scope ends before the owner is activated below, so that the owner is enabled again
        // by then.
        TDisableForms disabled;
        result =
            static_cast<int>(DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &dialogTemplate.Header, owner,
                                                     DialogProc, reinterpret_cast<LPARAM>(&Content)));
    }
    // The dialog closes while the forms are still disabled, so Windows may have activated another
    // window instead.
    if (owner != nullptr && IsWindow(owner)) {
        SetActiveWindow(owner);
    }
    return result;
}

const char* TypeCaption(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return "Warning";
    case TMsgDlgType::mtError:
        return "Error";
    case TMsgDlgType::mtInformation:
        return "Information";
    case TMsgDlgType::mtConfirmation:
        return "Confirm";
    case TMsgDlgType::mtCustom:
        break;
    }
    return nullptr;
}

LPCSTR TypeIcon(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return IDI_WARNING;
    case TMsgDlgType::mtError:
        return IDI_ERROR;
    case TMsgDlgType::mtInformation:
        return IDI_INFORMATION;
    case TMsgDlgType::mtConfirmation:
        return IDI_QUESTION;
    case TMsgDlgType::mtCustom:
        break;
    }
    return nullptr;
}

} // namespace

TModalResult MessageDlg(const std::string& Message, TMsgDlgType Type, TMsgDlgButtons Buttons) {
    TDialogContent content;
    const char* caption = TypeCaption(Type);
    content.Caption = caption != nullptr ? caption : Application.Title;
    content.Text = Message;
    content.Icon = TypeIcon(Type);
    // Entry i here belongs to bit i in `bits`; the two arrays must keep the same order.
    const TDialogButton all[] = {
        {IDYES, "&Yes"}, {IDNO, "&No"}, {IDOK, "OK"}, {IDCANCEL, "Cancel"}, {IDRETRY, "Retry"}};
    const unsigned bits[] = {mbYes, mbNo, mbOK, mbCancel, mbRetry};
    for (size_t i = 0; i < 5; ++i) {
        if ((Buttons & bits[i]) != 0) {
            content.Buttons.push_back(all[i]);
        }
    }
    // A set without a known bit gets an OK button. Buttons changes with it, so that the choices
    // below pick IDOK.
    if (content.Buttons.empty()) {
        content.Buttons.push_back({IDOK, "OK"});
        Buttons = mbOK;
    }
    // The last case is left with No, Cancel or both: mbNo | mbCancel makes No the default.
    content.DefaultId = (Buttons & mbOK) != 0      ? IDOK
                        : (Buttons & mbYes) != 0   ? IDYES
                        : (Buttons & mbRetry) != 0 ? IDRETRY
                                                   : content.Buttons.front().Id;
    content.CancelId = (Buttons & mbCancel) != 0 ? IDCANCEL
                       : (Buttons & mbNo) != 0   ? IDNO
                       : (Buttons & mbOK) != 0   ? IDOK
                                                 : content.Buttons.back().Id;
    // The cast works because TModalResult uses the values of the Windows identifiers, such as
    // IDYES = 6 and mrYes = 6.
    return static_cast<TModalResult>(RunDialog(content));
}

void ShowMessage(const std::string& Message) {
    MessageDlg(Message, TMsgDlgType::mtCustom, mbOK);
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
    TDialogContent content;
    content.Caption = Caption;
    content.Text = Prompt;
    content.Buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    content.DefaultId = IDOK;
    content.CancelId = IDCANCEL;
    content.HasEntry = true;
    // EM_LIMITTEXT restrains typing, not text set by the program, so a longer value is cut here.
    content.Entry = Value.substr(0, EntryLimit);
    // Cancel, the close box and a dialog that failed to open all leave Value untouched.
    if (RunDialog(content) != IDOK) {
        return false;
    }
    Value = content.Entry;
    return true;
}
