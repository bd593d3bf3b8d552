/*
 * Pairs a small arrow control with an edit field and steps the whole number shown there.
 * Position() parses the field's text on each call and falls back to FPosition when the text is no
 * number in range. Notify() takes an arrow's step, counts from that position and writes the result
 * back through SetPosition(). Create() has to come first, as it sets the field and the range that
 * the others work with.
 */
#include "platform/ui/UpDown.h"

#include "platform/ui/Edit.h"

#include <commctrl.h>

std::optional<int> UpDownEntryValue(const std::string& Text, int Min, int Max) {
    size_t i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) {
        negative = Text[i] == '-';
        ++i;
    }
    if (i == Text.size()) {
        return std::nullopt;
    }
    long long value = 0;
    for (; i < Text.size(); ++i) {
        if (Text[i] < '0' || Text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (Text[i] - '0');
        // Tested after each digit, so value never grows past ten times this limit plus 9 and a
        // long run of digits cannot overflow it. 1000000000 itself still passes.
        if (value > 1000000000LL) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value < Min || value > Max) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void TUpDown::Create(TControl& Parent, TEdit& Associate, const TBounds& Bounds, int Min, int Max,
                     int Position) {
    CreateChild(Parent, UPDOWN_CLASSA, "", WS_VISIBLE | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, Bounds);
    FAssociate = &Associate;
    FMin = Min;
    FMax = Max;
    SendMessageA(Handle(), UDM_SETRANGE32, Min, Max);
    SendMessageA(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Associate.Handle()), 0);
    // Comes last, because SetPosition() writes the entry's text through FAssociate.
    SetPosition(Position);
}

int16_t TUpDown::Position() {
    if (FAssociate != nullptr) {
        if (std::optional<int> typed = UpDownEntryValue(FAssociate->Text(), FMin, FMax); typed.has_value()) {
            FPosition = static_cast<int16_t>(*typed);
        }
    }
    return FPosition;
}

void TUpDown::SetPosition(int Value) {
    FPosition = static_cast<int16_t>(Value);
    SendMessageA(Handle(), UDM_SETPOS32, 0, FPosition);
    if (FAssociate != nullptr) {
        FAssociate->SetText(std::to_string(FPosition));
    }
}

bool TUpDown::Notify(NMHDR& Header, LRESULT& Result) {
    if (Header.code != UDN_DELTAPOS) {
        return false;
    }
    // The control would move by itself; the step is done here so that the position read from the
    // entry is where it starts and an arrow at either end raises nothing.
    const auto& change = reinterpret_cast<NMUPDOWN&>(Header);
    Result = 1;
    if (change.iDelta == 0) {
        return true;
    }
    const int current = Position();
    const int next = current + (change.iDelta > 0 ? 1 : -1);
    // With FMax 100 and 100 in the entry, an up step gives 101 and ends here.
    if (next < FMin || next > FMax) {
        return true;
    }
    // Done before the event, so a handler that calls Position() reads the new number.
    SetPosition(next);
    if (OnClick) {
        OnClick(this, change.iDelta > 0 ? TUDBtnType::btNext : TUDBtnType::btPrev);
    }
    return true;
}
