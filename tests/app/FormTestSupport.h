#pragma once

// One row of a window's control table, and the checks that read it back through Win32.

#include "platform/ui/Control.h"
#include "platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

struct TControlRow {
    const char* Name;
    const TControl* Control;
    const char* ClassName;
    std::string Text;
    const TControl* Parent;
    TBounds Bounds;
    bool AutoSize = false; // a label: its size follows its text
    TFontStyles Style = {};
    COLORREF Colour = CLR_INVALID; // CLR_INVALID: the window-text colour
};

// A label's size for its text in its own font: the widest line, one line's height a line.
inline SIZE TextSizeOf(HWND Window) {
    HDC dc = GetDC(Window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(Window, WM_GETFONT, 0, 0)));
    const std::string text = TextOf(Window);
    RECT rect{0, 0, 0, 0};
    DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(Window, dc);
    return SIZE{rect.right, rect.bottom};
}

inline void ExpectRow(const TControlRow& Row) {
    SCOPED_TRACE(Row.Name);
    HWND window = Row.Control->Handle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(ClassOf(window), Row.ClassName);
    EXPECT_EQ(TextOf(window), Row.Text);
    EXPECT_EQ(GetParent(window), Row.Parent->Handle());
    const RECT bounds = BoundsOf(window);
    EXPECT_EQ(bounds.left, S(Row.Bounds.Left));
    EXPECT_EQ(bounds.top, S(Row.Bounds.Top));
    if (Row.AutoSize) {
        const SIZE text = TextSizeOf(window);
        EXPECT_EQ(bounds.right, text.cx);
        EXPECT_EQ(bounds.bottom, text.cy);
        EXPECT_EQ(bounds.bottom, S(13)) << "one line of Tahoma 8";
    } else {
        EXPECT_EQ(bounds.right, S(Row.Bounds.Width));
        EXPECT_EQ(bounds.bottom, S(Row.Bounds.Height));
    }
    EXPECT_TRUE(HasStyle(window, WS_VISIBLE) || ClassOf(window) == "TTabSheet");
    EXPECT_TRUE(IsWindowEnabled(window));
    if (Row.ClassName == std::string("msctls_updown32")) {
        return; // arrows only: no text, no font
    }
    const LOGFONTA font = FontOf(window);
    EXPECT_STREQ(font.lfFaceName, "Tahoma");
    EXPECT_EQ(font.lfHeight, -MulDiv(8, S(96), 72));
    EXPECT_EQ(font.lfWeight, Row.Style.Bold ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(font.lfUnderline != 0, Row.Style.Underline);
    if (Row.ClassName == std::string("Static")) {
        EXPECT_EQ(TextColourOf(window),
                  Row.Colour == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : Row.Colour);
    }
}

// Within each parent, the children come in the rows' order: the keyboard's tab order.
inline void ExpectTabOrder(const std::vector<TControlRow>& Rows) {
    std::vector<const TControl*> parents;
    for (const TControlRow& row : Rows) {
        if (std::find(parents.begin(), parents.end(), row.Parent) == parents.end()) {
            parents.push_back(row.Parent);
        }
    }
    for (const TControl* parent : parents) {
        std::vector<HWND> expected;
        std::vector<std::string> names;
        for (const TControlRow& row : Rows) {
            if (row.Parent == parent) {
                expected.push_back(row.Control->Handle());
                names.push_back(row.Name);
            }
        }
        std::vector<HWND> children = ChildrenOf(parent->Handle());
        // Radio groups hold their own buttons; only the table's controls are compared.
        std::vector<HWND> tabled;
        for (HWND child : children) {
            if (std::find(expected.begin(), expected.end(), child) != expected.end()) {
                tabled.push_back(child);
            }
        }
        EXPECT_EQ(tabled, expected) << "children of the parent of " << names.front();
    }
}

} // namespace uitest
