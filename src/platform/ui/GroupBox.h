#pragma once

#include "platform/ui/Control.h"

// A framed, captioned container for other controls.
class TGroupBox : public TControl {
public:
    void Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds);

protected:
    LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam) override;
};
