#include "platform/ui/GroupBox.h"

LRESULT EraseContainerBackground(HWND Window, HDC Dc) {
    RECT client{};
    GetClientRect(Window, &client);
    FillRect(Dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
}

void TGroupBox::Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds) {
    CreateChild(Parent, "BUTTON", Caption, WS_VISIBLE | BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                Bounds);
}

LRESULT TGroupBox::WndProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    // A system group box lets the mouse through to what lies beneath; this one holds its children
    // and its tooltip, so it takes the mouse itself.
    if (Message == WM_NCHITTEST) {
        return HTCLIENT;
    }
    if (Message == WM_ERASEBKGND) {
        return EraseContainerBackground(Handle(), reinterpret_cast<HDC>(WParam));
    }
    return TControl::WndProc(Message, WParam, LParam);
}
