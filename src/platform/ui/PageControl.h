#pragma once

#include "platform/ui/Control.h"

#include <vector>

class TTabSheet;

// Tabs over a page area; the active page's sheet is shown, the others hidden. A tab stop itself, where
// the arrow keys switch pages.
class TPageControl : public TControl {
public:
    void Create(TControl& Parent, const TBounds& Bounds);

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int Index) const { return FPages.at(static_cast<size_t>(Index)); }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* Page);
    // The next page, or the one before, going round: what Ctrl+Tab and Ctrl+Shift+Tab do.
    void SelectNextPage(bool GoForward);
    // The page area, in the page control's client coordinates.
    RECT PageArea() const;

protected:
    bool Notify(NMHDR& Header, LRESULT& Result) override;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet& Page, const std::string& Caption);
    void ShowPage(int Index);

    std::vector<TTabSheet*> FPages;
};

// One page of a page control; a container for the controls of that page.
class TTabSheet : public TControl {
public:
    void Create(TPageControl& PageControl, const std::string& Caption);
    TPageControl* PageControl() const { return FPageControl; }
    int PageIndex() const;

private:
    TPageControl* FPageControl = nullptr;
};
