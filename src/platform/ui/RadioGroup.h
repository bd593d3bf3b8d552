#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <string>
#include <vector>

// A captioned group of radio buttons, one item selected or none.
// OnClick fires only when the selection moves to another item, by the user or by code.
class TRadioGroup : public TControl {
public:
    TRadioGroup();
    ~TRadioGroup() override;
    void Create(TControl& Parent, const std::string& Caption, const std::vector<std::string>& Items,
                const TBounds& Bounds);

    int Count() const { return static_cast<int>(FButtons.size()); }
    HWND ButtonHandle(int Index) const;
    int ItemIndex() const { return FItemIndex; }
    // Below -1 means -1 (none), at or above the item count the last item.
    void SetItemIndex(int Value);
    // The group's hint shows over its items as well.
    void SetHint(const std::string& Value) override;

protected:
    LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
    class TRadioItem;
    void ItemClicked(TRadioItem& Item);
    void ArrangeButtons();

    std::vector<std::unique_ptr<TRadioItem>> FButtons;
    int FItemIndex = -1;
};
