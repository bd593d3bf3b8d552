#include "platform/ui/GroupBox.h"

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
    return TControl::WndProc(Message, WParam, LParam);
}
