/*
 * Wraps a STATIC window that resizes itself to its text. Creation, a new caption and a font change
 * all lead to AdjustSize, which measures the caption in the window's current font.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Handles.h"

void TLabel::Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds,
                    TAlignment Alignment) {
    const DWORD alignment = Alignment == TAlignment::taCenter ? SS_CENTER : SS_LEFTNOWORDWRAP;
    // STATIC sends STN_CLICKED only with SS_NOTIFY. SS_NOPREFIX shows "&" as it is, matching
    // DT_NOPREFIX in AdjustSize.
    CreateChild(Parent, "STATIC", Caption, WS_VISIBLE | SS_NOTIFY | SS_NOPREFIX | alignment, 0, Bounds);
    AdjustSize();
}

void TLabel::SetCaption(const std::string& Value) {
    TControl::SetCaption(Value);
    AdjustSize();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TLabel::FontChanged() {
    // Without a window there is nothing to measure; Create sizes the label later.
    if (Handle() != nullptr) {
        AdjustSize();
    }
}

void TLabel::AdjustSize() {
    // An empty label keeps the height of one line.
    const std::string caption = Caption();
    const std::string text = caption.empty() ? std::string(" ") : caption;
    TWindowDc dc(Handle());
    TSelectObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
    RECT extent{0, 0, 0, 0};
    // DT_CALCRECT only fills in the extent and draws nothing.
    DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX | DT_LEFT);
    SetWindowPos(Handle(), nullptr, 0, 0, extent.right - extent.left, extent.bottom - extent.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TLabel::CommandNotify(WORD Code) {
    if (Code == STN_CLICKED) {
        Click();
    }
}
