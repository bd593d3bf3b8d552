// The keyboard inside a form, with real key presses: Tab and Shift+Tab through the tab order and into a
// page control's active page after its tabs, the arrow keys and Ctrl+Tab switching pages, Enter on a
// button, the first control focused when the form shows, and the focus back where it was after a dialog
// or another window.

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace uitest;

namespace {

// A button on the form, two in a group box (one disabled), a page control of three pages (an entry
// and a button; a button; a label alone), and a last button after it.
class TKeyboardForm : public TForm {
public:
    TKeyboardForm() {
        CreateForm({.ClassName = "TKeyboardTestForm",
                    .Caption = "Keyboard",
                    .ClientWidth = 300,
                    .ClientHeight = 220});
        First.Create(*this, "First", {8, 8, 75, 25});
        Box.Create(*this, "Box", {90, 0, 200, 40});
        Inner.Create(Box, "Inner", {8, 12, 75, 25});
        Disabled.Create(Box, "Disabled", {100, 12, 75, 25});
        Disabled.SetEnabled(false);
        Pages.Create(*this, {8, 50, 284, 130});
        Page1.Create(Pages, "One");
        Entry.Create(Page1, "typed", {8, 8, 100, 21});
        OnPage1.Create(Page1, "On one", {120, 8, 75, 25});
        Page2.Create(Pages, "Two");
        OnPage2.Create(Page2, "On two", {8, 8, 75, 25});
        Page3.Create(Pages, "Three");
        Note.Create(Page3, "Nothing to press here", {8, 8, 100, 13});
        Last.Create(*this, "Last", {217, 188, 75, 25});
    }
    TButton First;
    TGroupBox Box;
    TButton Inner;
    TButton Disabled;
    TPageControl Pages;
    TTabSheet Page1;
    TEdit Entry;
    TButton OnPage1;
    TTabSheet Page2;
    TButton OnPage2;
    TTabSheet Page3;
    TLabel Note;
    TButton Last;
};

const TKeyPress Tab{VK_TAB};
const TKeyPress ShiftTab{VK_TAB, true};
const TKeyPress CtrlTab{VK_TAB, false, true};
const TKeyPress CtrlShiftTab{VK_TAB, true, true};
const TKeyPress Left{VK_LEFT};
const TKeyPress Right{VK_RIGHT};
const TKeyPress Enter{VK_RETURN};

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.Initialize();
        Form = std::make_unique<TKeyboardForm>();
        Form->Show();
        ProcessFor(50);
    }
    HWND Window() const { return Form->Handle(); }
    std::unique_ptr<TKeyboardForm> Form;
};

// Whether the showing itself activates the form or another window takes the activation meanwhile and
// gives it back, the focus starts on the first control.
TEST_F(KeyboardTest, TheFirstControlInTabOrderHasTheFocusWhenTheFormShows) {
    EXPECT_EQ(FocusWhenActive(Window()), Form->First.Handle());
}

// Tab stops at the tabs and then walks into the active page, before what follows the page control;
// disabled controls and hidden pages are passed over, and either end goes round.
TEST_F(KeyboardTest, TabAndShiftTabFollowTheTabOrderIntoTheActivePage) {
    const auto onPage = [this](TTabSheet* Page) { return [this, Page] { Form->Pages.SetActivePage(Page); }; };
    const struct {
        const char* Name;
        TTabSheet* Page;
        const TControl* From;
        TKeyPress Press;
        const TControl* To;
    } steps[] = {
        {"into the box", &Form->Page1, &Form->First, Tab, &Form->Inner},
        {"over the disabled button to the tabs", &Form->Page1, &Form->Inner, Tab, &Form->Pages},
        {"from the tabs into the page", &Form->Page1, &Form->Pages, Tab, &Form->Entry},
        {"on through the page", &Form->Page1, &Form->Entry, Tab, &Form->OnPage1},
        {"out of the page", &Form->Page1, &Form->OnPage1, Tab, &Form->Last},
        {"round to the first", &Form->Page1, &Form->Last, Tab, &Form->First},
        {"back round to the last", &Form->Page1, &Form->First, ShiftTab, &Form->Last},
        {"back into the page", &Form->Page1, &Form->Last, ShiftTab, &Form->OnPage1},
        {"back to the tabs", &Form->Page1, &Form->Entry, ShiftTab, &Form->Pages},
        {"back out of the tabs", &Form->Page1, &Form->Pages, ShiftTab, &Form->Inner},
        {"into another page", &Form->Page2, &Form->Pages, Tab, &Form->OnPage2},
        {"over a page with nothing to stop at", &Form->Page3, &Form->Pages, Tab, &Form->Last},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        EXPECT_EQ(FocusAfter(Window(), step.From->Handle(), {step.Press}, onPage(step.Page)),
                  step.To->Handle());
    }
    // Tab into an entry selects its text, as the dialog manager does.
    ASSERT_EQ(FocusAfter(Window(), Form->Pages.Handle(), {Tab}, onPage(&Form->Page1)), Form->Entry.Handle());
    DWORD start = 0, end = 0;
    SendMessageA(Form->Entry.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
}

// Reached with Tab, the tabs take the arrow keys, which switch pages without going round; the focus
// stays on the tabs.
TEST_F(KeyboardTest, ArrowKeysOnTheTabsSwitchPages) {
    const struct {
        TTabSheet* From;
        TKeyPress Press;
        TTabSheet* To;
    } steps[] = {{&Form->Page1, Right, &Form->Page2},
                 {&Form->Page2, Right, &Form->Page3},
                 {&Form->Page3, Right, &Form->Page3},
                 {&Form->Page3, Left, &Form->Page2},
                 {&Form->Page1, Left, &Form->Page1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.From->Caption() + " and an arrow");
        EXPECT_EQ(FocusAfter(Window(), Form->Inner.Handle(), {Tab, step.Press},
                             [&] { Form->Pages.SetActivePage(step.From); }),
                  Form->Pages.Handle());
        EXPECT_EQ(Form->Pages.ActivePage(), step.To);
        for (int i = 0; i < Form->Pages.PageCount(); ++i) {
            EXPECT_EQ(IsWindowVisible(Form->Pages.Pages(i)->Handle()) != FALSE,
                      Form->Pages.Pages(i) == step.To);
        }
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab switch pages, going round, from any control; a focus on the page that goes
// moves to the new page's first control, or to the tabs when it has none.
TEST_F(KeyboardTest, CtrlTabSwitchesPagesFromAnyControl) {
    const struct {
        const char* Name;
        TTabSheet* Page;
        const TControl* From;
        TKeyPress Press;
        TTabSheet* ToPage;
        const TControl* To;
    } steps[] = {
        {"from a control off the pages", &Form->Page1, &Form->Inner, CtrlTab, &Form->Page2, &Form->Inner},
        {"back from the tabs", &Form->Page2, &Form->Pages, CtrlShiftTab, &Form->Page1, &Form->Pages},
        {"round forwards", &Form->Page3, &Form->Last, CtrlTab, &Form->Page1, &Form->Last},
        {"round backwards", &Form->Page1, &Form->First, CtrlShiftTab, &Form->Page3, &Form->First},
        {"from inside the page", &Form->Page1, &Form->Entry, CtrlTab, &Form->Page2, &Form->OnPage2},
        {"to a page with nothing to stop at", &Form->Page2, &Form->OnPage2, CtrlTab, &Form->Page3,
         &Form->Pages},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        EXPECT_EQ(FocusAfter(Window(), step.From->Handle(), {step.Press},
                             [&] { Form->Pages.SetActivePage(step.Page); }),
                  step.To->Handle());
        EXPECT_EQ(Form->Pages.ActivePage(), step.ToPage);
        EXPECT_TRUE(IsWindowVisible(step.ToPage->Handle()));
        EXPECT_FALSE(IsWindowVisible(step.Page->Handle()));
    }
}

// Enter clicks the push button that has the focus, once, wherever it lies; on a control of another kind
// it clicks nothing, and the focus stays where it was.
TEST_F(KeyboardTest, EnterPressesTheFocusedButtonAndNothingElse) {
    TCheckBox check;
    check.Create(*Form, "Check", {8, 190, 75, 17});
    std::vector<TObject*> clicked;
    const auto count = [&](TObject* Sender) { clicked.push_back(Sender); };
    for (TControl* control : std::initializer_list<TControl*>{&Form->First, &Form->Inner, &Form->OnPage1,
                                                              &Form->OnPage2, &Form->Last, &check}) {
        control->OnClick = count;
    }
    const struct {
        const char* Name;
        TTabSheet* Page;
        TControl* From;
        TControl* Clicked; // nullptr: none
    } cases[] = {
        {"a button on the form", &Form->Page1, &Form->First, &Form->First},
        {"a button in a group box", &Form->Page1, &Form->Inner, &Form->Inner},
        {"a button on a page", &Form->Page2, &Form->OnPage2, &Form->OnPage2},
        {"an entry", &Form->Page1, &Form->Entry, nullptr},
        {"the tabs", &Form->Page1, &Form->Pages, nullptr},
        {"a check box", &Form->Page1, &check, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto prepare = [&] {
            Form->Pages.SetActivePage(c.Page);
            clicked.clear();
        };
        EXPECT_EQ(FocusAfter(Window(), c.From->Handle(), {Enter}, prepare), c.From->Handle());
        EXPECT_EQ(clicked, c.Clicked != nullptr ? std::vector<TObject*>{c.Clicked} : std::vector<TObject*>{});
    }
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(Form->Entry.Text(), "typed");
}

// After a modal dialog, and when the form is activated again, the control that had the focus has it
// again, and the keyboard goes on from there. A try that another test's window disturbed (the form was
// no longer in the foreground at the end) is made again.
TEST_F(KeyboardTest, TheFocusComesBackAfterADialogAndAnotherWindow) {
    HWND afterDialog = nullptr;
    HWND afterShiftTab = nullptr;
    bool pressed = false;
    for (int attempt = 0; attempt < Attempts && !pressed; ++attempt) {
        ASSERT_TRUE(TakeKeyboard(Window(), Form->OnPage1.Handle()));
        TDialogAnswerer answer({TDialogAction::Press, "OK"});
        MessageDlg("A dialog", TMsgDlgType::mtInformation, mbOK);
        ASSERT_TRUE(answer.Wait().Found);
        ProcessFor(50);
        if (GetForegroundWindow() != Window()) {
            continue;
        }
        afterDialog = GetFocus();
        if (afterDialog != Form->OnPage1.Handle()) {
            break;
        }
        pressed = PressKey(Window(), ShiftTab);
        afterShiftTab = GetFocus();
    }
    EXPECT_EQ(afterDialog, Form->OnPage1.Handle()) << "after the dialog";
    EXPECT_EQ(afterShiftTab, Form->Entry.Handle()) << "Shift+Tab from there";

    TKeyboardForm other;
    other.Show();
    HWND inOther = nullptr;
    HWND back = nullptr;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        ASSERT_TRUE(TakeKeyboard(Window(), Form->OnPage1.Handle()));
        ASSERT_TRUE(Activate(other.Handle()));
        inOther = GetFocus();
        ASSERT_TRUE(Activate(Window()));
        back = GetFocus();
        if (GetForegroundWindow() == Window()) {
            break;
        }
    }
    EXPECT_EQ(inOther, other.First.Handle()) << "the other window has its own focus";
    EXPECT_EQ(back, Form->OnPage1.Handle()) << "activated again";
}

// A control that has the focus and is disabled hands the focus on, so that the keyboard keeps one.
TEST_F(KeyboardTest, DisablingTheFocusedControlMovesTheFocusOn) {
    SetFocus(Form->Inner.Handle());
    Form->Inner.SetEnabled(false);
    EXPECT_EQ(GetFocus(), Form->Pages.Handle());
    EXPECT_EQ(FocusAfter(Window(), Form->Pages.Handle(), {ShiftTab}), Form->First.Handle());
}

// Two buttons, one of them in a group box: what is left when both are disabled.
class TTwoButtonForm : public TForm {
public:
    TTwoButtonForm() {
        CreateForm({.ClassName = "TTwoButtonTestForm",
                    .Caption = "Two buttons",
                    .ClientWidth = 200,
                    .ClientHeight = 50});
        One.Create(*this, "One", {8, 8, 75, 25});
        Box.Create(*this, "Box", {90, 0, 100, 45});
        Two.Create(Box, "Two", {8, 12, 75, 25});
    }
    TButton One;
    TGroupBox Box;
    TButton Two;
};

// With every tab stop disabled the form itself holds the focus, so that its keys still come to it, also
// when it is activated again; the first tab stop enabled after that has the focus, and Tab goes on from
// there. A try that another test's window disturbed is made again.
TEST_F(KeyboardTest, WithNoControlToTakeItTheFormHoldsTheFocusUntilOneIsEnabled) {
    TTwoButtonForm form;
    form.Show();
    TTwoButtonForm other;
    other.Show();
    HWND window = form.Handle();
    struct {
        HWND AfterFirst = nullptr;
        HWND AfterBoth = nullptr;
        HWND AfterTab = nullptr;
        HWND Reactivated = nullptr;
        HWND AfterEnable = nullptr;
        HWND AfterSecond = nullptr;
        HWND AfterLastTab = nullptr;
    } seen;
    bool undisturbed = false;
    for (int attempt = 0; attempt < Attempts && !undisturbed; ++attempt) {
        form.One.SetEnabled(true);
        form.Two.SetEnabled(true);
        seen = {};
        ASSERT_TRUE(TakeKeyboard(window, form.One.Handle()));
        form.One.SetEnabled(false);
        seen.AfterFirst = GetFocus();
        form.Two.SetEnabled(false);
        seen.AfterBoth = GetFocus();
        undisturbed = PressKey(window, Tab);
        seen.AfterTab = GetFocus();
        undisturbed = undisturbed && Activate(other.Handle()) && Activate(window);
        seen.Reactivated = GetFocus();
        form.Two.SetEnabled(true);
        seen.AfterEnable = GetFocus();
        form.One.SetEnabled(true);
        seen.AfterSecond = GetFocus();
        undisturbed = undisturbed && PressKey(window, Tab);
        seen.AfterLastTab = GetFocus();
    }
    ASSERT_TRUE(undisturbed);
    EXPECT_EQ(seen.AfterFirst, form.Two.Handle()) << "on to the other button";
    EXPECT_EQ(seen.AfterBoth, window) << "none left: the form";
    EXPECT_EQ(seen.AfterTab, window) << "Tab with nothing to stop at";
    EXPECT_EQ(seen.Reactivated, window) << "activated again";
    EXPECT_EQ(seen.AfterEnable, form.Two.Handle()) << "the one enabled";
    EXPECT_EQ(seen.AfterSecond, form.Two.Handle()) << "kept when another is enabled";
    EXPECT_EQ(seen.AfterLastTab, form.One.Handle()) << "Tab goes on";
}

} // namespace
