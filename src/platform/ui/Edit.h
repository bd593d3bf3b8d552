#pragma once

#include "platform/ui/Control.h"

// A one-line entry.
class TEdit : public TControl {
public:
    void Create(TControl& Parent, const std::string& Text, const TBounds& Bounds);
    std::string Text() const { return Caption(); }
    void SetText(const std::string& Value) { SetCaption(Value); }
};

// A read-only text of several lines that wrap, with a vertical scroll bar.
class TMemo : public TControl {
public:
    void Create(TControl& Parent, const std::string& Text, const TBounds& Bounds);
    std::string Text() const { return Caption(); }

protected:
    HBRUSH CtlColor(HDC Dc, UINT Message) override;
};
