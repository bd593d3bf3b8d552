/*
 * Declares a container window whose bevel is chosen at creation and can be read back; there is no
 * setter to change it later.
 */
#pragma once

#include "platform/ui/Control.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A container drawn with a one-pixel outer bevel.
class TPanel : public TControl {
public:
    void Create(TControl& Parent, const TBounds& Bounds, TBevelCut BevelOuter);
    TBevelCut BevelOuter() const { return FBevelOuter; }

protected:
    LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
};
