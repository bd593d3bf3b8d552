#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"

// Shows its picture at the picture's own size from the top-left corner, clipped to the control.
class TImage : public TControl {
public:
    void Create(TControl& Parent, const TBounds& Bounds);
    TPicture& Picture() { return FPicture; }

protected:
    LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    TPicture FPicture;
};
