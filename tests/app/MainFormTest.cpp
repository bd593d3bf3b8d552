// The settings window as Windows shows it: every control of its table read back through Win32.

#include "app/FormTestSupport.h"
#include "app/Main.h"
#include "platform/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/UserInput.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace uitest;

namespace {

// Made as the program makes it, but shown without its creation handler, which would choose a run mode
// by this test program's own command line (a test filter is an argument).
std::unique_ptr<TfrmMain> MainWindow;

// One window serves the whole suite, so the tests share its state: a test that switches page,
// enables a button or changes the mark puts it back before it ends. Otherwise the later ones,
// InitialStates above all, would read its leftovers instead of the state after start.
class MainFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application.Initialize();
        MainWindow = std::make_unique<TfrmMain>();
        // frmMain does not own the form, MainWindow does. It is set before the form is shown, and
        // the fixture's own reference is taken from it.
        frmMain = MainWindow.get();
        frmMain->Show();
        // The creation handler is left out here, so the status labels and the Remove button are
        // brought up to date by hand.
        frmMain->UpdateInstallStatus();
        PumpFor(100);
    }
    static void TearDownTestSuite() {
        // The form goes first and the plain pointer is cleared right after it, so that nothing can
        // reach the deleted form through frmMain.
        MainWindow.reset();
        frmMain = nullptr;
        Application.DestroyForms();
    }
    // Bound anew for each test object. GoogleTest creates those after SetUpTestSuite, so frmMain
    // points to the window by then.
    TfrmMain& F = *frmMain;
};

TEST_F(MainFormTest, TheWindow) {
    HWND window = F.Handle();
    EXPECT_EQ(ClassOf(window), "TfrmMain");
    EXPECT_EQ(TextOf(window), "Lumaro");
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height. S turns a
    // measure at 96 DPI into pixels of this display: at 144 DPI the 334 becomes 501.
    EXPECT_EQ(client.right, S(334));
    EXPECT_EQ(client.bottom, S(308));
    // Single border, fixed size; system menu and minimize.
    EXPECT_TRUE(HasStyle(window, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_MAXIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_THICKFRAME));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE) != nullptr, true);
    // A window class may name its background as a system colour index plus one instead of a brush
    // handle. Comparing with that number shows that the class follows the system's button colour
    // and owns no brush.
    EXPECT_EQ(GetClassLongPtrA(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    // Shown by its creation handler, centred on the screen.
    EXPECT_TRUE(IsWindowVisible(window));
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Integer halves may differ by one pixel. A frame 341 wide on a work area of 1920 starts at
    // 789 and ends at 1130, which gives a middle of 959 against 960.
    EXPECT_NEAR((frame.left + frame.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (work.top + work.bottom) / 2, 1);
    EXPECT_STREQ(FontOf(window).lfFaceName, "Tahoma");
}

TEST_F(MainFormTest, EveryControlInTreeOrder) {
    // Started without a shortcut: the status shows "Not installed" and disables Remove.
    EXPECT_TRUE(IsWindowVisible(F.lblNotInstalled.Handle()));
    EXPECT_FALSE(IsWindowVisible(F.lblInstalled.Handle()));
    EXPECT_FALSE(IsWindowEnabled(F.btnUninstall.Handle()));
    // The table reads every control shown and enabled.
    F.lblInstalled.Show();
    F.btnUninstall.SetEnabled(true);
    const COLORREF maroon = RGB(128, 0, 0), green = RGB(0, 128, 0), blue = RGB(0, 0, 255);
    // A row gives the name, the control, its window class and text, its parent, and left, top,
    // width and height at 96 DPI relative to that parent. Memo1's expected text comes from the
    // control itself, so its wording is not checked here; InitialStates looks for a word of it.
    const std::vector<TControlRow> rows = {
        {"GroupBox1", &F.GroupBox1, "Button", "Installation status", &F, {8, 8, 321, 65}},
        {"lblNotInstalled",
         &F.lblNotInstalled,
         "Static",
         "Not installed: Will not run at startup",
         &F.GroupBox1,
         {16, 15, 200, 13},
         true,
         {.Bold = true},
         maroon},
        {"lblInstalled",
         &F.lblInstalled,
         "Static",
         "Installed: Will automatically run at startup.",
         &F.GroupBox1,
         {16, 15, 242, 13},
         true,
         {.Bold = true},
         green},
        {"btnInstall", &F.btnInstall, "Button", "Install/Save changes", &F.GroupBox1, {8, 32, 137, 25}},
        {"btnUninstall", &F.btnUninstall, "Button", "Remove from startup", &F.GroupBox1, {184, 32, 131, 25}},
        {"btnTest", &F.btnTest, "Button", "Change Wallpaper Now", &F, {8, 272, 137, 25}},
        {"btnExit", &F.btnExit, "Button", "Exit", &F, {253, 272, 75, 25}},
        {"PageControl1", &F.PageControl1, "SysTabControl32", "", &F, {10, 80, 319, 185}},
        {"lbTags", &F.lbTags, "ListBox", "", &F.TabSheet1, {8, 8, 209, 137}},
        {"btnAdd", &F.btnAdd, "Button", "Add", &F.TabSheet1, {230, 8, 75, 25}},
        {"btnRemove", &F.btnRemove, "Button", "Remove", &F.TabSheet1, {230, 40, 75, 25}},
        {"rgSource", &F.rgSource, "Button", "Source size", &F.TabSheet2, {171, 8, 121, 81}},
        {"GroupBox2", &F.GroupBox2, "Button", "Countdown time", &F.TabSheet2, {8, 81, 121, 56}},
        {"Label1", &F.Label1, "Static", "seconds", &F.GroupBox2, {72, 26, 39, 13}, true},
        {"edtPreviewCount", &F.edtPreviewCount, "Edit", "10", &F.GroupBox2, {17, 22, 33, 21}},
        {"previewCount", &F.previewCount, "msctls_updown32", "", &F.GroupBox2, {50, 22, 16, 21}},
        {"rgPosition", &F.rgPosition, "Button", "Position", &F.TabSheet2, {8, 8, 121, 64}},
        {"GroupBox4", &F.GroupBox4, "Button", "Preview info", &F.TabSheet2, {171, 95, 121, 42}},
        {"cbShowSize", &F.cbShowSize, "Button", "Show size", &F.GroupBox4, {9, 16, 97, 17}},
        {"GroupBox3", &F.GroupBox3, "Button", "Lumaro Version 0.2", &F.TabSheet3, {8, 8, 297, 137}},
        {"Label2",
         &F.Label2,
         "Static",
         "Written by the Lumaro developers",
         &F.GroupBox3,
         {24, 20, 157, 13},
         true},
        {"lblHyperlink",
         &F.lblHyperlink,
         "Static",
         SettingHomepage(),
         &F.GroupBox3,
         {24, 37, 124, 13},
         true,
         {.Underline = true},
         blue},
        {"Memo1", &F.Memo1, "Edit", F.Memo1.Text(), &F.GroupBox3, {16, 56, 257, 65}},
    };
    for (const TControlRow& row : rows) {
        ExpectRow(row);
    }
    // The order of the rows is itself an expectation, so the row of a new control has to go in at
    // its place in the tab order and not simply at the end.
    ExpectTabOrder(rows);
    F.UpdateInstallStatus();
}

TEST_F(MainFormTest, InitialStates) {
    // Bold is the mark for unsaved changes, so a font without any style means that nothing has
    // been modified yet.
    EXPECT_EQ(F.btnInstall.FontStyle(), TFontStyles{}) << "no unsaved changes";
    EXPECT_EQ(F.lbTags.ItemList(), (std::vector<std::string>{"beach", "puppy"}));
    // For a list box with single selection LB_ERR is the answer when no item is selected, not a
    // failed call.
    EXPECT_EQ(SendMessageA(F.lbTags.Handle(), LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(F.lbTags.Handle(), LB_GETITEMHEIGHT, 0, 0), S(13));
    EXPECT_TRUE(HasStyle(F.lbTags.Handle(), LBS_SORT));

    const struct {
        const TRadioGroup* Group;
        std::vector<std::string> Items;
        int Checked;
    } groups[] = {{&F.rgSource, {"Original (largest)", "Large", "Medium"}, 1},
                  {&F.rgPosition, {"Centre", "Stretch"}, 1}};
    for (const auto& g : groups) {
        // It has to stop the test here: the loop below runs up to the group's own count and
        // indexes Items with it, so a larger count would read past the end of the vector.
        ASSERT_EQ(g.Group->Count(), static_cast<int>(g.Items.size()));
        for (int i = 0; i < g.Group->Count(); ++i) {
            HWND button = g.Group->ButtonHandle(i);
            EXPECT_EQ(TextOf(button), g.Items[static_cast<size_t>(i)]);
            EXPECT_EQ(GetParent(button), g.Group->Handle());
            // Compares in both directions: the expected button must be checked and the others must
            // not be, so a second checked button in a group fails too.
            EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED, i == g.Checked)
                << TextOf(button);
        }
        EXPECT_EQ(g.Group->ItemIndex(), g.Checked);
    }
    EXPECT_EQ(SendMessageA(F.cbShowSize.Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // Both start outside the expected range of 0 to 30, so a message that the control did not
    // answer cannot pass for a lower limit of 0.
    int low = -1, high = -1;
    SendMessageA(F.previewCount.Handle(), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 30);
    // The buddy is the edit field whose text the arrows change. It ties the position of 10 checked
    // next to the "10" that the table expects in that field.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(F.previewCount.Handle(), UDM_GETBUDDY, 0, 0)),
              F.edtPreviewCount.Handle());
    EXPECT_EQ(F.previewCount.Position(), 10);

    HWND memo = F.Memo1.Handle();
    EXPECT_TRUE(HasStyle(memo, ES_MULTILINE | ES_READONLY | WS_VSCROLL));
    EXPECT_FALSE(HasStyle(memo, ES_AUTOHSCROLL)) << "lines wrap";
    EXPECT_NE(F.Memo1.Text().find("free"), std::string::npos);
}

TEST_F(MainFormTest, PagesTagsOptionsAboutWithTagsActive) {
    HWND tabs = F.PageControl1.Handle();
    ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    const char* captions[] = {"Tags", "Options", "About"};
    const TTabSheet* sheets[] = {&F.TabSheet1, &F.TabSheet2, &F.TabSheet3};
    RECT area{};
    GetClientRect(tabs, &area);
    // With FALSE the macro turns the control's whole rectangle into the area left for a page,
    // without the row of tabs. The sheets have to fill exactly this area.
    TabCtrl_AdjustRect(tabs, FALSE, &area);
    for (int i = 0; i < 3; ++i) {
        // Cleared anew on each round, so that a tab which returns no text compares as empty and
        // not as the caption read before it.
        char text[32] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, captions[i]);
        HWND sheet = sheets[i]->Handle();
        EXPECT_EQ(GetParent(sheet), tabs);
        // BoundsOf gives the width and height in right and bottom, not the far edges, which is why
        // the area's edges are subtracted from each other below.
        const RECT bounds = BoundsOf(sheet);
        EXPECT_EQ(bounds.left, area.left);
        EXPECT_EQ(bounds.top, area.top);
        EXPECT_EQ(bounds.right, area.right - area.left);
        EXPECT_EQ(bounds.bottom, area.bottom - area.top);
    }
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(F.PageControl1.ActivePage(), &F.TabSheet1);
    EXPECT_TRUE(IsWindowVisible(F.TabSheet1.Handle()));
    EXPECT_FALSE(IsWindowVisible(F.TabSheet2.Handle()));
    EXPECT_FALSE(IsWindowVisible(F.TabSheet3.Handle()));

    // A click on the "About" tab shows its page alone.
    RECT tab{};
    SendMessageA(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
    // The middle of the tab in the tab control's client coordinates, as mouse messages carry them.
    // SendMessage returns after the control has handled the click, so the new page can be checked
    // without pumping messages.
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tabs, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(F.PageControl1.ActivePage(), &F.TabSheet3);
    EXPECT_TRUE(IsWindowVisible(F.TabSheet3.Handle()));
    EXPECT_FALSE(IsWindowVisible(F.TabSheet1.Handle()));
    // Back to the page the other tests expect, and at the same time a check that switching by code
    // hides the page that was left.
    F.PageControl1.SetActivePage(&F.TabSheet1);
    EXPECT_TRUE(IsWindowVisible(F.TabSheet1.Handle()));
    EXPECT_FALSE(IsWindowVisible(F.TabSheet3.Handle()));
}

// The mouse resting on a control with a hint shows it as a tooltip, also while the control is disabled
// (as "Remove from startup" is whenever the program is not installed); a control without one shows none.
TEST_F(MainFormTest, EveryHintShowsWhereTheMouseRests) {
    HWND window = F.Handle();
    ASSERT_NE(F.HintWindow(), nullptr);
    EXPECT_EQ(GetWindow(F.HintWindow(), GW_OWNER), window);
    // Other tests' windows open in the middle of the display: this one waits in a corner, on top.
    SetWindowPos(window, HWND_TOPMOST, S(16), S(16), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    // A negative x is the sign for "use the middle of the control", told apart below from offsets
    // inside it, which are not negative here.
    const POINT centre{-1, -1};
    const struct {
        const char* Name;
        TControl* Control;
        TTabSheet* Page;
        // Given where the middle would hit a child. GroupBox2 is 121 by 56, so its middle at 60,28
        // lies on the arrows, which cover 50 to 66 across and 22 to 43 down; 8,45 is below them.
        // Likewise the middle of GroupBox4 lies on "Show size", which ends at 33, so 37 is used.
        POINT At; // in the control, at 96 DPI
        bool Disabled;
        const char* Hint; // "": no tooltip
    } cases[] = {
        {"Install", &F.btnInstall, &F.TabSheet1, centre, false,
         "Make Lumaro change your wallpaper automatically when you start your PC"},
        {"Remove, disabled", &F.btnUninstall, &F.TabSheet1, centre, true,
         "Stop Lumaro from running when your PC is started"},
        {"Remove", &F.btnUninstall, &F.TabSheet1, centre, false,
         "Stop Lumaro from running when your PC is started"},
        {"the Tags page", &F.TabSheet1, &F.TabSheet1, {260, 120}, false, "Edit Flickr tags"},
        {"the tags", &F.lbTags, &F.TabSheet1, centre, false,
         "Flickr images with any of these tags will be chosen"},
        {"the tags, disabled, on a page with a hint of its own", &F.lbTags, &F.TabSheet1, centre, true,
         "Flickr images with any of these tags will be chosen"},
        {"Add", &F.btnAdd, &F.TabSheet1, centre, false, ""},
        {"Source size, on an item", &F.rgSource, &F.TabSheet2, centre, false,
         "Size of image to download from Flickr"},
        {"Countdown time", &F.GroupBox2, &F.TabSheet2, {8, 45}, false, "Time to show preview window"},
        {"the countdown", &F.edtPreviewCount, &F.TabSheet2, centre, false, "0 = no preview window"},
        {"the countdown's arrows", &F.previewCount, &F.TabSheet2, centre, false, "0 = no preview window"},
        {"Position, on an item", &F.rgPosition, &F.TabSheet2, centre, false, "Wallpaper position on desktop"},
        {"Preview info",
         &F.GroupBox4,
         &F.TabSheet2,
         {60, 37},
         false,
         "Display wallpaper dimensions in preview window"},
        {"Show size", &F.cbShowSize, &F.TabSheet2, centre, false, ""},
        {"the link", &F.lblHyperlink, &F.TabSheet3, centre, false, "Visit the Lumaro homepage"},
        {"Change Wallpaper Now", &F.btnTest, &F.TabSheet1, centre, false, ""},
    };
    // "Exit" has no hint: resting there lets a tooltip from before go.
    RECT exit{};
    // Read after the window was moved to its corner. The window stays there for the whole loop, so
    // this point in screen coordinates holds for all cases.
    GetWindowRect(F.btnExit.Handle(), &exit);
    const POINT away{(exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        F.PageControl1.SetActivePage(c.Page);
        c.Control->SetEnabled(!c.Disabled);
        // The first round runs whether or not a tooltip is visible, so the mouse has left the
        // control before each case. Further rounds of 50 ms follow while a tooltip remains, up to
        // 3000 ms, which makes 60 rounds at most.
        for (int waited = 0; waited < 3000 && (waited == 0 || VisibleToolTip() != nullptr); waited += 50) {
            MoveMouseTo(away);
            PumpFor(50);
        }
        // A tooltip left from the case before could be taken for the one expected next, above all
        // where two neighbouring cases have the same text.
        ASSERT_EQ(VisibleToolTip(), nullptr) << "a tooltip stays after the mouse left";
        RECT bounds{};
        GetWindowRect(c.Control->Handle(), &bounds);
        // The rectangle is in screen coordinates, as the mouse position is, so an offset from the
        // table is scaled first and then added to the left and top edges.
        const POINT at = c.At.x < 0
                             ? POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}
                             : POINT{bounds.left + S(c.At.x), bounds.top + S(c.At.y)};
        EXPECT_EQ(ToolTipShownAt(at), c.Hint);
        // A case that disables its control must not hand that state on. For the Remove button the
        // real state is set again after the loop by UpdateInstallStatus.
        c.Control->SetEnabled(true);
    }
    // Takes the mouse off the last control and gives its tooltip time to go, so that neither
    // reaches into the next test.
    MoveMouseTo(away);
    PumpFor(200);
    F.PageControl1.SetActivePage(&F.TabSheet1);
    F.UpdateInstallStatus();
    // Back in the middle, as shown.
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The call above keeps place and size and just ends the topmost state. The way back to the
    // middle is left to hiding and showing the window.
    F.Hide();
    F.Show();
}

// Pictures of the three pages for a person to look at, in the build tree's screenshots folder.
TEST_F(MainFormTest, Screenshots) {
    const struct {
        TTabSheet* Page;
        const char* Name;
    } pages[] = {{&F.TabSheet1, "settings-tags"},
                 {&F.TabSheet2, "settings-options"},
                 {&F.TabSheet3, "settings-about"}};
    for (const auto& page : pages) {
        F.PageControl1.SetActivePage(page.Page);
        // A page just switched to still has to be painted, and that happens through messages, so
        // the loop runs for a moment before the picture is taken.
        PumpFor(100);
        const TScreenshot shot = SaveScreenshot(F.Handle(), page.Name);
        WIN32_FILE_ATTRIBUTE_DATA file{};
        ASSERT_TRUE(GetFileAttributesExA(shot.Path.c_str(), GetFileExInfoStandard, &file)) << shot.Path;
        // A low bar on purpose: it tells a drawn page from a blank or single-coloured picture,
        // while the look of the page is left to the person who opens the file.
        EXPECT_GT(shot.Colours, 4) << shot.Path << " shows hardly anything";
    }
    F.PageControl1.SetActivePage(&F.TabSheet1);
}

// A settings window shows with the focus on "Install/Save changes", the first control in tab order.
TEST_F(MainFormTest, ShownItHasTheFocusOnTheFirstControl) {
    // A second form beside the shared one, whose focus may have been moved by other tests. frmMain
    // is left as it is, and this form goes at the end of the test.
    TfrmMain fresh;
    fresh.Show();
    EXPECT_EQ(FocusWhenActive(fresh.Handle()), fresh.btnInstall.Handle());
}

// Real key presses: Tab walks the window in the tables' order, the page control in its row's place and
// then the page it shows; the arrow keys on the tabs (reached with Tab) and Ctrl+Tab from anywhere
// switch pages.
TEST_F(MainFormTest, TheKeyboardReachesEveryControlInTableOrder) {
    // The two flags after the key are Shift and Ctrl, in this order; left out, they are off.
    const TKeyPress tab{VK_TAB}, shiftTab{VK_TAB, true}, ctrlTab{VK_TAB, false, true},
        ctrlShiftTab{VK_TAB, true, true}, left{VK_LEFT}, right{VK_RIGHT};
    TTabSheet* const tags = &F.TabSheet1;
    TTabSheet* const options = &F.TabSheet2;
    TTabSheet* const about = &F.TabSheet3;
    // Tab enters a radio group at its checked button, and in both groups that is index 1. Other
    // default options would change the targets of the steps below.
    const HWND large = F.rgSource.ButtonHandle(1);
    const HWND stretch = F.rgPosition.ButtonHandle(1);
    // A step starts with the focus on From, sends the presses and expects the focus on To and the
    // page ToPage. A disabled Remove is skipped, so Install leads straight to btnTest. Left on the
    // first tab stays there, while Ctrl+Shift+Tab goes round from the first page to the last.
    // After Ctrl+Tab the focus moves if its control was on the page now hidden, and stays on
    // Install, which is outside the pages.
    const struct {
        const char* Name;
        bool Installed; // "Remove from startup" enabled
        TTabSheet* Page;
        HWND From;
        // The arrow steps begin on Exit and press Tab first, because the arrows switch pages when
        // the focus is on the tabs themselves.
        std::vector<TKeyPress> Presses;
        HWND To;
        TTabSheet* ToPage;
    } steps[] = {
        {"Install", true, tags, F.btnInstall.Handle(), {tab}, F.btnUninstall.Handle(), tags},
        {"Remove", true, tags, F.btnUninstall.Handle(), {tab}, F.btnTest.Handle(), tags},
        {"Change Wallpaper Now", true, tags, F.btnTest.Handle(), {tab}, F.btnExit.Handle(), tags},
        {"Exit", true, tags, F.btnExit.Handle(), {tab}, F.PageControl1.Handle(), tags},
        {"the tabs", true, tags, F.PageControl1.Handle(), {tab}, F.lbTags.Handle(), tags},
        {"the tags", true, tags, F.lbTags.Handle(), {tab}, F.btnAdd.Handle(), tags},
        {"Add", true, tags, F.btnAdd.Handle(), {tab}, F.btnRemove.Handle(), tags},
        {"Remove a tag", true, tags, F.btnRemove.Handle(), {tab}, F.btnInstall.Handle(), tags},
        {"back from Install", true, tags, F.btnInstall.Handle(), {shiftTab}, F.btnRemove.Handle(), tags},
        {"back from the tags", true, tags, F.lbTags.Handle(), {shiftTab}, F.PageControl1.Handle(), tags},
        {"Install, not installed", false, tags, F.btnInstall.Handle(), {tab}, F.btnTest.Handle(), tags},
        {"the tabs of Options", true, options, F.PageControl1.Handle(), {tab}, large, options},
        {"Source size", true, options, large, {tab}, F.edtPreviewCount.Handle(), options},
        {"the countdown", true, options, F.edtPreviewCount.Handle(), {tab}, stretch, options},
        {"Position", true, options, stretch, {tab}, F.cbShowSize.Handle(), options},
        {"Show size", true, options, F.cbShowSize.Handle(), {tab}, F.btnInstall.Handle(), options},
        {"the tabs of About", true, about, F.PageControl1.Handle(), {tab}, F.Memo1.Handle(), about},
        {"the notice", true, about, F.Memo1.Handle(), {tab}, F.btnInstall.Handle(), about},
        {"right on the tabs", true, tags, F.btnExit.Handle(), {tab, right}, F.PageControl1.Handle(), options},
        {"right again", true, options, F.btnExit.Handle(), {tab, right}, F.PageControl1.Handle(), about},
        {"left on the first", true, tags, F.btnExit.Handle(), {tab, left}, F.PageControl1.Handle(), tags},
        {"Ctrl+Tab in the tags", true, tags, F.lbTags.Handle(), {ctrlTab}, large, options},
        {"Ctrl+Shift+Tab", true, tags, F.btnInstall.Handle(), {ctrlShiftTab}, F.btnInstall.Handle(), about},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        // Sets the button and the page for this step alone, so that a step does not depend on
        // where the one before ended, such as a page reached with an arrow key.
        const auto prepare = [&] {
            F.btnUninstall.SetEnabled(step.Installed);
            F.PageControl1.SetActivePage(step.Page);
        };
        EXPECT_EQ(FocusAfter(F.Handle(), step.From, step.Presses, prepare), step.To);
        EXPECT_EQ(F.PageControl1.ActivePage(), step.ToPage);
    }
    F.PageControl1.SetActivePage(&F.TabSheet1);
    F.UpdateInstallStatus();
}

// The dark pixels of text in a picture, inside an area: how many, and how wide from the first column
// to the last.
struct TInk {
    int Pixels = 0;
    int Width = 0;
};

// Goes through the area pixel by pixel, without its right and bottom edges, as is usual for a
// RECT. The starting values of first and last are swapped on purpose: the first dark pixel
// replaces both.
TInk InkIn(const TWindowPicture& Picture, const RECT& Area) {
    TInk ink;
    int first = Area.right;
    int last = Area.left - 1;
    for (int y = Area.top; y < Area.bottom; ++y) {
        for (int x = Area.left; x < Area.right; ++x) {
            const COLORREF colour = Picture.At(x, y);
            // All three parts must be below 128, so black strokes and the darker half of their
            // smoothed edges count. A light button face does not, and neither would pure blue,
            // whose blue part is 255.
            if (GetRValue(colour) < 0x80 && GetGValue(colour) < 0x80 && GetBValue(colour) < 0x80) {
                ++ink.Pixels;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    // Both columns belong to the text, hence the 1: dark pixels from column 12 to 17 give a width
    // of 6. Without any dark pixel last is still before first and the width is 0.
    ink.Width = last >= first ? last - first + 1 : 0;
    return ink;
}

// A control's place in a picture of its window, less `Inset` pixels all round (its frame).
RECT AreaOf(HWND Window, HWND Control, int Inset) {
    RECT window{};
    GetWindowRect(Window, &window);
    RECT area{};
    GetWindowRect(Control, &area);
    // Both rectangles are in screen coordinates. Taking off the window's corner gives places in a
    // picture that begins at the window's frame, not at its client area. With the window at 100
    // and a button from 116 to 253, an inset of 4 leaves 20 to 149.
    OffsetRect(&area, -window.left, -window.top);
    InflateRect(&area, -Inset, -Inset);
    return area;
}

// The ink of a text drawn in black in a font on a background, as a yardstick for what the screen shows.
TInk InkOfText(const std::string& Text, HFONT Font, COLORREF Background) {
    // Larger than the button, which is 137 by 25 at 96 DPI, so that the bold text is not cut off
    // at the sides and its full width is measured.
    TMemoryPicture memory(S(300), S(40));
    RECT all{0, 0, S(300), S(40)};
    // Declared after the picture, so it is destroyed before it, while the device context it works
    // on still exists.
    TSelectObject font(memory.Dc(), Font);
    TUniqueHandle<HBRUSH, TGdiObjectTraits> brush(CreateSolidBrush(Background));
    FillRect(memory.Dc(), &all, brush.Get());
    // Without this DrawText would fill the cells behind the letters with the context's own
    // background colour, and the smoothed edges would not blend with the given one.
    SetBkMode(memory.Dc(), TRANSPARENT);
    SetTextColor(memory.Dc(), RGB(0, 0, 0));
    DrawTextA(memory.Dc(), Text.c_str(), -1, &all, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    return InkIn(memory.Picture(), all);
}

// The mark is what the screen shows: "Install/Save changes" drawn as wide and as dark as bold text is,
// and back.
TEST_F(MainFormTest, TheUnsavedChangesMarkShowsAsBoldTextOnScreen) {
    HWND window = F.Handle();
    HWND button = F.btnInstall.Handle();
    // Its focus rectangle would lie just inside the measured area.
    SetFocus(F.btnExit.Handle());
    ASSERT_NE(GetFocus(), button);
    const RECT area = AreaOf(window, button, S(4));

    // A known start, so that the first picture shows the unmarked button whatever was done to the
    // window before.
    F.SetModified(false);
    EXPECT_EQ(FontOf(button).lfWeight, FW_NORMAL);
    const TWindowPicture before = CaptureWindow(window);
    const TInk plain = InkIn(before, area);
    F.SetModified(true);
    EXPECT_EQ(F.btnInstall.FontStyle(), TFontStyles{.Bold = true});
    EXPECT_EQ(FontOf(button).lfWeight, FW_BOLD);
    const TScreenshot shot = SaveScreenshot(window, "settings-marked");
    const TInk marked = InkIn(shot.Picture, area);
    F.SetModified(false);
    const TInk cleared = InkIn(CaptureWindow(window), area);

    // The same text drawn here on the button's own background, in each font.
    const COLORREF background = before.At(area.left, area.top);
    const TInk regular = InkOfText(TextOf(button), UiFont(), background);
    const TInk bold = InkOfText(TextOf(button), UiFont({.Bold = true}), background);
    // Keeps the comparisons below meaningful: they allow 2 pixels either way, so with widths at
    // least 6 apart one measured width cannot match both fonts.
    ASSERT_GE(bold.Width - regular.Width, S(6)) << "the two fonts would not tell apart";
    EXPECT_NEAR(plain.Width, regular.Width, 2);
    EXPECT_NEAR(marked.Width, bold.Width, 2);
    // A quarter more dark pixels are required: with 400 in plain text the marked button needs more
    // than 500. The width alone would not show that the strokes are thicker.
    EXPECT_GT(marked.Pixels, plain.Pixels * 5 / 4) << "bold strokes are thicker";
    // Here no tolerance is given, since the same text in the same font at the same place has to
    // give the same pixels. A mark not fully taken back would show at once.
    EXPECT_EQ(cleared.Width, plain.Width);
    EXPECT_EQ(cleared.Pixels, plain.Pixels);
}

} // namespace
