#pragma once

#include "platform/ui/Control.h"

#include <string>
#include <vector>

// A list that Windows keeps sorted in its own order, letter case ignored.
class TListBox : public TControl {
public:
    void Create(TControl& Parent, const TBounds& Bounds, int ItemHeight);

    int Count() const;
    std::string Items(int Index) const;
    std::vector<std::string> ItemList() const;
    // Inserts at the item's sorted place; returns that place.
    int Add(const std::string& Item);
    void Delete(int Index);
    void Clear();
    // The index of the item equal to `Item` ignoring letter case, or -1.
    int IndexOf(const std::string& Item) const;
    // The selected item, or -1.
    int ItemIndex() const;
    void SetItemIndex(int Value);
    int ItemHeight() const;
};
