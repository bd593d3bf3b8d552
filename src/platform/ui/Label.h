#pragma once

#include "platform/ui/Control.h"

enum class TAlignment { taLeftJustify, taCenter };

// A text that fits its width and height to its caption (line breaks give several lines).
class TLabel : public TControl {
public:
    // taCenter: each line centred within the label's width.
    void Create(TControl& Parent, const std::string& Caption, const TBounds& Bounds,
                TAlignment Alignment = TAlignment::taLeftJustify);
    void SetCaption(const std::string& Value) override;

protected:
    void FontChanged() override;
    void CommandNotify(WORD Code) override;

private:
    void AdjustSize();
};
