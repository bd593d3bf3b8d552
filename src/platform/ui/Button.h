#pragma once

#include "platform/ui/Control.h"

// A push button; OnClick when it is pressed.
class TButton : public TControl {
public:
    void Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds);

protected:
    void CommandNotify(WORD Code) override;
};

// A check box; OnClick at every change of its state, by the user or by code.
class TCheckBox : public TControl {
public:
    void Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

protected:
    void CommandNotify(WORD Code) override;

private:
    bool FChecked = false;
};
