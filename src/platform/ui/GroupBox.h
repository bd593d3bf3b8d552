#pragma once

#include "platform/ui/Control.h"

// A system group box paints only its frame and caption; holding children, it paints what lies inside too.
LRESULT EraseContainerBackground(HWND Window, HDC Dc);

// A framed, captioned container for other controls.
class TGroupBox : public TControl {
public:
    void Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds);

protected:
    LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam) override;
};
