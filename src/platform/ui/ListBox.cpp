/*
 * Wraps a Windows LISTBOX, which holds the strings, their order and the selection; the class keeps
 * no copy and asks by message each time. Because the list is sorted, adding or deleting an item
 * can shift the indices of others, so an index is good only until the next change.
 */
#include "platform/ui/ListBox.h"

#include "platform/ObjectList.h"
#include "platform/ui/Dpi.h"

void TListBox::Create(TControl& Parent, const TBounds& Bounds, int ItemHeight) {
    // LBS_NOINTEGRALHEIGHT keeps the height asked for instead of trimming it to whole rows.
    CreateChild(Parent, "LISTBOX", "",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS |
                    LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE, Bounds);
    SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, Scale(ItemHeight));
}

int TListBox::Count() const {
    return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0));
}

std::string TListBox::Items(int Index) const {
    if (Index < 0 || Index >= Count()) {
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    }
    const LRESULT length = SendMessageA(Handle(), LB_GETTEXTLEN, Index, 0);
    // LB_GETTEXT also writes a terminating zero, so the buffer has one character more than the
    // text: "Cat" needs 4, and the resize brings it back to 3.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(Handle(), LB_GETTEXT, Index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

std::vector<std::string> TListBox::ItemList() const {
    std::vector<std::string> items;
    for (int i = 0, count = Count(); i < count; ++i) {
        items.push_back(Items(i));
    }
    return items;
}

int TListBox::Add(const std::string& Item) {
    return static_cast<int>(SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Item.c_str())));
}

void TListBox::Delete(int Index) {
    SendMessageA(Handle(), LB_DELETESTRING, Index, 0);
}

void TListBox::Clear() {
    SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
}

int TListBox::IndexOf(const std::string& Item) const {
    // Starting at -1 makes the search cover the whole list.
    const LRESULT found = SendMessageA(Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(Item.c_str()));
    return found == LB_ERR ? -1 : static_cast<int>(found);
}

int TListBox::ItemIndex() const {
    const LRESULT selected = SendMessageA(Handle(), LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

void TListBox::SetItemIndex(int Value) {
    // A Value of -1 clears the selection.
    SendMessageA(Handle(), LB_SETCURSEL, Value, 0);
}

int TListBox::ItemHeight() const {
    // In device pixels, after the scaling done in Create.
    return static_cast<int>(SendMessageA(Handle(), LB_GETITEMHEIGHT, 0, 0));
}
