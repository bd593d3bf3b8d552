/*
 * Wraps the system's push button and check box. Clicks reach both through CommandNotify, and the
 * check box keeps its own copy of the state to tell a change from a repeat.
 */
#include "platform/ui/Button.h"

void TButton::Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds) {
    CreateChild(Parent, "BUTTON", Caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, Bounds);
}

void TButton::CommandNotify(WORD Code) {
    if (Code == BN_CLICKED) {
        Click();
    }
}

void TCheckBox::Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds) {
    CreateChild(Parent, "BUTTON", Caption, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, Bounds);
}

void TCheckBox::SetChecked(bool Value) {
    if (Value == FChecked) {
        return;
    }
    FChecked = Value;
    SendMessageA(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
    // BM_SETCHECK sends no BN_CLICKED, so the event is raised here.
    Click();
}

void TCheckBox::CommandNotify(WORD Code) {
    if (Code != BN_CLICKED) {
        return;
    }
    // An automatic check box has already switched its mark when BN_CLICKED arrives.
    const bool checked = SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (checked != FChecked) {
        FChecked = checked;
        Click();
    }
}
