#include "platform/ui/PageControl.h"

#include <commctrl.h>

#include <algorithm>

void TPageControl::Create(TControl& Parent, const TBounds& Bounds) {
    CreateChild(Parent, WC_TABCONTROLA, "", WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                Bounds);
}

RECT TPageControl::PageArea() const {
    RECT area{};
    GetClientRect(Handle(), &area);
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
    auto found = std::find(FPages.begin(), FPages.end(), Page);
    if (found == FPages.end()) {
        return;
    }
    const int index = static_cast<int>(found - FPages.begin());
    SendMessageA(Handle(), TCM_SETCURSEL, index, 0);
    ShowPage(index);
}

void TPageControl::ShowPage(int Index) {
    for (int i = 0; i < PageCount(); ++i) {
        FPages[static_cast<size_t>(i)]->SetVisible(i == Index);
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

int TTabSheet::PageIndex() const {
    for (int i = 0; i < FPageControl->PageCount(); ++i) {
        if (FPageControl->Pages(i) == this) {
            return i;
        }
    }
    return -1;
}
