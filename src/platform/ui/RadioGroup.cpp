/*
 * Builds a group box with one radio button child per item and keeps their checks in line with
 * FItemIndex. A click on a button goes from TRadioItem to ItemClicked and on to SetItemIndex, the
 * same path that code uses, so checks, tab stop and OnClick are handled in one place. Create makes
 * the buttons first, then lays them out, then sets the empty selection.
 */
#include "platform/ui/RadioGroup.h"

#include "platform/ui/Dpi.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Handles.h"

// One button of the group. It keeps a reference to the group that owns it and passes its clicks
// there with its own index.
class TRadioGroup::TRadioItem : public TControl {
    TRadioGroup& FGroup;

public:
    TRadioItem(TRadioGroup& Group, const std::string& Caption, int Index) : FGroup(Group), Index(Index) {
        // WS_GROUP on the first button alone makes all items one group for the arrow keys. The
        // empty bounds are replaced by ArrangeButtons.
        CreateChild(Group, "BUTTON", Caption, WS_VISIBLE | BS_AUTORADIOBUTTON | (Index == 0 ? WS_GROUP : 0),
                    0, {});
    }
    int Index;

protected:
    void CommandNotify(WORD Code) override {
        if (Code == BN_CLICKED) {
            FGroup.ItemClicked(*this);
        }
    }
};

// Defined here, where TRadioItem is complete, because the unique_ptr members must be able to
// delete it.
TRadioGroup::TRadioGroup() = default;
TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::Create(TControl& Parent, const std::string& Caption, const std::vector<std::string>& Items,
                         const TBounds& Bounds) {
    CreateChild(Parent, "BUTTON", Caption, WS_VISIBLE | BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                Bounds);
    for (size_t i = 0; i < Items.size(); ++i) {
        FButtons.push_back(std::make_unique<TRadioItem>(*this, Items[i], static_cast<int>(i)));
    }
    ArrangeButtons();
    // FItemIndex is -1 already, so this raises no click; it clears the checks and gives the first
    // button the tab stop.
    SetItemIndex(-1);
}

HWND TRadioGroup::ButtonHandle(int Index) const {
    return FButtons.at(static_cast<size_t>(Index))->Handle();
}

void TRadioGroup::ArrangeButtons() {
    // The items share the area below the caption line evenly, one row each.
    if (FButtons.empty()) {
        return;
    }
    TEXTMETRICA metrics{};
    {
        TWindowDc dc(Handle());
        TSelectObject font(dc.Get(), UiFont());
        GetTextMetricsA(dc.Get(), &metrics);
    }
    const int count = Count();
    const int area = Height() - metrics.tmHeight - Scale(5);
    const int rowHeight = area / count;
    // Half of the pixels that do not divide evenly go above the first row. With an area of 87 and
    // 4 items, rows are 21 high and the 3 left over move the top down by 1.
    const int top = metrics.tmHeight + 1 + (area % count) / 2;
    for (int i = 0; i < count; ++i) {
        SetWindowPos(FButtons[static_cast<size_t>(i)]->Handle(), nullptr, Scale(8), top + i * rowHeight,
                     Width() - Scale(10), rowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TRadioGroup::SetItemIndex(int Value) {
    if (Value < -1) {
        Value = -1;
    }
    if (Value >= Count()) {
        // In an empty group this turns 0 into -1, no selection.
        Value = Count() - 1;
    }
    const bool moved = Value != FItemIndex;
    FItemIndex = Value;
    for (int i = 0; i < Count(); ++i) {
        HWND button = FButtons[static_cast<size_t>(i)]->Handle();
        SendMessageA(button, BM_SETCHECK, i == Value ? BST_CHECKED : BST_UNCHECKED, 0);
        // Tab reaches the group at its selected item, or at its first when none is selected.
        const bool tabStop = i == Value || (Value < 0 && i == 0);
        LONG style = GetWindowLongA(button, GWL_STYLE);
        SetWindowLongA(button, GWL_STYLE, tabStop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
    // FItemIndex is already updated, so a click handler reads the new value. Clearing the
    // selection raises no click.
    if (moved && FItemIndex >= 0) {
        Click();
    }
}

void TRadioGroup::SetHint(const std::string& Value) {
    TControl::SetHint(Value);
    for (auto& button : FButtons) {
        button->SetHint(Value);
    }
}

void TRadioGroup::ItemClicked(TRadioItem& Item) {
    SetItemIndex(Item.Index);
}

LRESULT TRadioGroup::WndProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_NCHITTEST) {
        // A group box by default lets the mouse through to the window beneath; this answer keeps
        // it with the group.
        return HTCLIENT;
    }
    if (Message == WM_ERASEBKGND) {
        return EraseContainerBackground(Handle(), reinterpret_cast<HDC>(WParam));
    }
    return TControl::WndProc(Message, WParam, LParam);
}
