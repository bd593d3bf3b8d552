/*
 * Switches between sheets by means of a Windows tab control. A page's position in FPages is also
 * its tab's index, so the two must stay in step; AddPage extends both. User clicks arrive through
 * Notify and calls from code through SetActivePage, and both end in ShowPage, which changes the
 * visible sheet and moves the focus. FPages holds plain pointers, so a sheet has to outlive its
 * use here.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/TabOrder.h"

#include <commctrl.h>

#include <algorithm>

void TPageControl::Create(TControl& Parent, const TBounds& Bounds) {
    CreateChild(Parent, WC_TABCONTROLA, "", WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                Bounds);
}

RECT TPageControl::PageArea() const {
    RECT area{};
    GetClientRect(Handle(), &area);
    // FALSE turns the whole control's rectangle into the part left for a page below or beside the
    // tabs.
    TabCtrl_AdjustRect(Handle(), FALSE, &area);
    return area;
}

void TPageControl::AddPage(TTabSheet& Page, const std::string& Caption) {
    std::string text = Caption;
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    const int index = static_cast<int>(FPages.size());
    SendMessageA(Handle(), TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
    FPages.push_back(&Page);
}

TTabSheet* TPageControl::ActivePage() const {
    const int index = static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
    return index >= 0 && index < PageCount() ? FPages[static_cast<size_t>(index)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    // A null page, or one that belongs to another control, is not found and changes nothing.
    auto found = std::find(FPages.begin(), FPages.end(), Page);
    if (found == FPages.end()) {
        return;
    }
    const int index = static_cast<int>(found - FPages.begin());
    SendMessageA(Handle(), TCM_SETCURSEL, index, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so Notify will not show the page for this call.
    ShowPage(index);
}

void TPageControl::SelectNextPage(bool GoForward) {
    const int count = PageCount();
    const TTabSheet* active = ActivePage();
    if (count == 0 || active == nullptr) {
        return;
    }
    // Adding count - 1 steps back without a negative remainder: with 3 pages and page 0 active, (0
    // + 2) % 3 gives page 2.
    SetActivePage(Pages((active->PageIndex() + (GoForward ? 1 : count - 1)) % count));
}

void TPageControl::ShowPage(int Index) {
    // The focus does not stay behind on a page that goes: it moves on to the new page, or to the tabs
    // when that page has no tab stop.
    HWND focus = GetFocus();
    bool focusLeaves = false;
    for (int i = 0; i < PageCount(); ++i) {
        // IsChild finds the focus at any depth inside a page, and is false when there is no focus
        // window.
        focusLeaves = focusLeaves || (i != Index && IsChild(FPages[static_cast<size_t>(i)]->Handle(), focus));
    }
    TTabSheet* shown = Index >= 0 && Index < PageCount() ? FPages[static_cast<size_t>(Index)] : nullptr;
    if (shown != nullptr) {
        shown->SetVisible(true);
    }
    if (focusLeaves) {
        HWND first = shown != nullptr ? FirstTabStop(shown->Handle()) : nullptr;
        FocusTabStop(first != nullptr ? first : Handle());
    }
    // Pages are hidden last, once the focus has left them. An Index outside the list leaves shown
    // null, and every page is hidden.
    for (TTabSheet* page : FPages) {
        if (page != shown) {
            page->SetVisible(false);
        }
    }
}

bool TPageControl::Notify(NMHDR& Header, LRESULT& Result) {
    if (Header.code == TCN_SELCHANGE) {
        ShowPage(static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0)));
        Result = 0;
        return true;
    }
    return false;
}

void TTabSheet::Create(TPageControl& PageControl, const std::string& Caption) {
    RegisterOwnClass("TTabSheet", 0);
    FPageControl = &PageControl;
    // The tab goes in before PageArea is called, so the area is measured with at least one tab
    // present.
    PageControl.AddPage(*this, Caption);
    const RECT area = PageControl.PageArea();
    // The first page is the active one until told otherwise.
    const bool first = PageControl.PageCount() == 1;
    CreateOwn(&PageControl, "TTabSheet", Caption, WS_CHILD | WS_CLIPSIBLINGS | (first ? WS_VISIBLE : 0),
              WS_EX_CONTROLPARENT, area.left, area.top, area.right - area.left, area.bottom - area.top);
    if (first) {
        SendMessageA(PageControl.Handle(), TCM_SETCURSEL, 0, 0);
    }
}

// Needs Create to have set FPageControl.
int TTabSheet::PageIndex() const {
    for (int i = 0; i < FPageControl->PageCount(); ++i) {
        if (FPageControl->Pages(i) == this) {
            return i;
        }
    }
    return -1;
}
