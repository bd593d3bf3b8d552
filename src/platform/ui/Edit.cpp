/*
 * Creates the one-line entry and the read-only memo from the system EDIT class with different
 * styles.
 */
#include "platform/ui/Edit.h"

void TEdit::Create(TControl& Parent, const std::string& Text, const TBounds& Bounds) {
    CreateChild(Parent, "EDIT", Text, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE,
                Bounds);
}

void TMemo::Create(TControl& Parent, const std::string& Text, const TBounds& Bounds) {
    CreateChild(Parent, "EDIT", Text,
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_LEFT,
                WS_EX_CLIENTEDGE, Bounds);
}

// Windows asks for a read-only edit's colours as for a label. Text background and brush must
// match, or the text stands out in patches.
HBRUSH TMemo::CtlColor(HDC Dc, UINT Message) {
    // Read-only, but drawn as an entry.
    SetTextColor(Dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(Dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}
