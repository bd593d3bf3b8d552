#pragma once

#include "platform/ui/Control.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TEdit;

enum class TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;

// The whole number that an up-down's entry holds, when it lies within Min .. Max: an optional sign
// and decimal digits, nothing else.
std::optional<int> UpDownEntryValue(const std::string& Text, int Min, int Max);

// Arrows that step a 16-bit position by 1 between Min and Max, without wrapping, and keep the text of
// their entry equal to it. Reading the position takes a number typed into the entry first.
class TUpDown : public TControl {
public:
    void Create(TControl& Parent, TEdit& Associate, const TBounds& Bounds, int Min, int Max, int Position);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    // The number in the entry when it is a whole number within Min .. Max, else the last position.
    int16_t Position();
    // No range test and no event; the entry shows the new position.
    void SetPosition(int Value);

    // An arrow (clicked, or an arrow key in the entry) moved the position.
    TUDClickEvent OnClick;

protected:
    bool Notify(NMHDR& Header, LRESULT& Result) override;

private:
    TEdit* FAssociate = nullptr;
    int FMin = 0;
    int FMax = 100;
    int16_t FPosition = 0;
};
