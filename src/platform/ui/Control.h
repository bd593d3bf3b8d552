#pragma once

// The base of every window wrapper: the window handle, its place, visibility, enabled state, text,
// font style, colour and hint, and the one place where window messages are unpacked. A parent hands
// WM_COMMAND, WM_NOTIFY and the colour requests of a child back to the child's own wrapper, which
// raises its event.

#include "platform/ui/Fonts.h"

#include <windows.h>

#include <functional>
#include <string>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Binds an event to a handler method: Handler(this, &TfrmMain::btnAddClick).
template <typename Owner, typename... Args> auto Handler(Owner* Self, void (Owner::*Method)(Args...)) {
    return [Self, Method](Args... Arguments) { (Self->*Method)(std::forward<Args>(Arguments)...); };
}

// Left, top, width and height in pixels at 96 DPI, relative to the parent's client area.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

class TForm;

class TControl : public TObject {
public:
    TControl() = default;
    ~TControl() override;

    HWND Handle() const { return FHandle; }
    TControl* Parent() const { return FParent; }
    // The wrapper of a window that this layer created, or nullptr.
    static TControl* FromHandle(HWND Window);

    // Position and size in screen pixels, relative to the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int Left, int Top, int Width, int Height);
    void SetLeft(int Value);
    void SetTop(int Value);

    // The control's own visible flag (its parent may still be hidden).
    bool Visible() const;
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const;
    // The keyboard keeps a focus: disabled, the control hands the focus on to the next tab stop, or to
    // its form when there is none; enabled while the form holds the focus, the first tab stop gets it.
    void SetEnabled(bool Value);

    std::string Caption() const;
    virtual void SetCaption(const std::string& Value);

    TFontStyles FontStyle() const { return FFontStyle; }
    void SetFontStyle(TFontStyles Value);
    // CLR_INVALID: the system's window-text colour.
    COLORREF FontColor() const { return FFontColor; }
    void SetFontColor(COLORREF Value);

    // Shown as a tooltip when the mouse rests on the control.
    const std::string& Hint() const { return FHint; }
    virtual void SetHint(const std::string& Value);

    int Tag = 0;
    TNotifyEvent OnClick;

    // Raises OnClick.
    virtual void Click();

    // Messages that the parent hands back to the child they concern.
    virtual void CommandNotify(WORD Code) {}
    virtual bool Notify(NMHDR& Header, LRESULT& Result) { return false; }
    virtual HBRUSH CtlColor(HDC Dc, UINT Message);
    virtual bool ScrollNotify(UINT Message, WPARAM WParam) { return false; }

    // The form this control lies on.
    TForm* OwnerForm() const;

protected:
    // Creates a child window of a system class and subclasses it; `Bounds` is at 96 DPI.
    void CreateChild(TControl& Parent, const char* ClassName, const std::string& Text, DWORD Style,
                     DWORD ExStyle, const TBounds& Bounds);
    // Creates a window of one of this layer's own classes (see RegisterOwnClass).
    void CreateOwn(TControl* Parent, const char* ClassName, const std::string& Text, DWORD Style,
                   DWORD ExStyle, int X, int Y, int Width, int Height, HWND ParentWindow = nullptr);
    static void RegisterOwnClass(const char* ClassName, UINT ClassStyle, HICON Icon = nullptr);

    // Every message of the window goes through here; the default routes children's notifications
    // and then calls the class's own procedure.
    virtual LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam);
    LRESULT DefaultProc(UINT Message, WPARAM WParam, LPARAM LParam);
    virtual void FontChanged() {}
    void ApplyFont();

private:
    void Attach(HWND Window);
    void Detach();
    static LRESULT CALLBACK OwnClassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    static LRESULT CALLBACK SubclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR Id,
                                         DWORD_PTR Data);
    static LRESULT Guarded(TControl* Self, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

    HWND FHandle = nullptr;
    TControl* FParent = nullptr;
    bool FSubclassed = false;
    TFontStyles FFontStyle;
    COLORREF FFontColor = CLR_INVALID;
    std::string FHint;
};

// The visual-styles component: no behaviour; the program's manifest asks for the common controls 6.0.
class TXPManifest : public TObject {};
