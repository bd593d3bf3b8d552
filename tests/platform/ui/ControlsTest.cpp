// The controls' own behaviour, read back through Win32: list order and search, radio group and check
// box events, the up-down's range and typed number, labels that fit their text, fonts and colours.

#include "platform/ObjectList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/UpDown.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace uitest;

namespace {

// Holds the controls under test and records their events in plain counters, so a test can tell a
// change that raised a click from one that did not.
class TTestForm : public TForm {
public:
    TTestForm() {
        // The form is created before the controls that take it as their parent. Box likewise comes
        // before Edit, and Edit before UpDown, which is given both.
        CreateForm({.ClassName = "TControlsTestForm",
                    .Caption = "Controls",
                    .ClientWidth = 400,
                    .ClientHeight = 300});
        List.Create(*this, {8, 8, 120, 100}, 13);
        Radio.Create(*this, "Choice", std::vector<std::string>{}, {140, 8, 121, 81});
        Radio2.Create(*this, "Three", {"One", "Two", "Three"}, {140, 100, 121, 81});
        Check.Create(*this, "Tick", {8, 120, 97, 17});
        Box.Create(*this, "Count", {8, 150, 121, 56});
        Edit.Create(Box, "10", {17, 22, 33, 21});
        UpDown.Create(Box, Edit, {50, 22, 16, 21}, 0, 30, 10);
        Caption.Create(*this, "one line", {280, 8, 10, 10});
        // The line breaks split this into three lines with "pictures" in the middle as the widest;
        // LabelsFitTheirText measures that word.
        Centred.Create(*this, "12\n\rpictures\n\rin set", {280, 40, 10, 10}, TAlignment::taCenter);
        // The handlers are attached after all the controls exist, so nothing raised during
        // creation is counted.
        Radio2.OnClick = [this](TObject*) { ++RadioClicks; };
        Check.OnClick = [this](TObject*) { ++CheckClicks; };
        UpDown.OnClick = [this](TObject*, TUDBtnType Button) { Arrows.push_back(Button); };
        Caption.OnClick = [this](TObject*) { ++LabelClicks; };
    }
    TListBox List;
    TRadioGroup Radio;
    TRadioGroup Radio2;
    TCheckBox Check;
    TGroupBox Box;
    TEdit Edit;
    TUpDown UpDown;
    TLabel Caption;
    TLabel Centred;
    int RadioClicks = 0;
    int CheckClicks = 0;
    int LabelClicks = 0;
    std::vector<TUDBtnType> Arrows;
};

// Each test gets a new form, so list items, selections and counters start fresh.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.Initialize();
        Form = std::make_unique<TTestForm>();
        Form->Show();
        PumpFor(50);
    }
    std::unique_ptr<TTestForm> Form;
};

TEST_F(ControlsTest, ListKeepsItsOwnCaseInsensitiveOrder) {
    // By bytes the capitals would lead: APPLE, Beacon, Zebra, then beach. Ignoring case, "beach"
    // comes before "Beacon" because 'h' is less than 'o'.
    for (const char* tag : {"puppy", "beach", "Zebra", "APPLE", "mountain", "Beacon"}) {
        Form->List.Add(tag);
    }
    EXPECT_EQ(Form->List.ItemList(),
              (std::vector<std::string>{"APPLE", "beach", "Beacon", "mountain", "puppy", "Zebra"}));
    // What the window itself holds, not only what the wrapper says.
    char text[64] = {};
    // LB_GETTEXT takes no buffer length, so text must be large enough for the item and its NUL.
    SendMessageA(Form->List.Handle(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "APPLE");
    EXPECT_EQ(Form->List.ItemHeight(), S(13));
}

TEST_F(ControlsTest, ListSearchMatchesWholeItemsIgnoringCase) {
    Form->List.Add("beach");
    Form->List.Add("puppy");
    Form->List.Add("new york");
    // The indexes follow the sorted order, beach 0, new york 1, puppy 2, not the order of adding.
    // A prefix such as "beac" or an extra trailing space must not match, and neither does an empty
    // text.
    const struct {
        const char* Text;
        int Expected;
    } cases[] = {{"beach", 0}, {"BEACH", 0},   {"Puppy", 2}, {"NEW YORK", 1},
                 {"beac", -1}, {"beach ", -1}, {"", -1},     {"pup", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Form->List.IndexOf(c.Text), c.Expected) << c.Text;
    }
}

TEST_F(ControlsTest, ListAddDeleteClearAndSelection) {
    Form->List.Add("b");
    Form->List.Add("a");
    EXPECT_EQ(Form->List.ItemIndex(), -1);
    // The sorted list is a, b, so index 1 is "b" and deleting index 0 removes "a". One item then
    // remains, and index 1 lies just past the end.
    Form->List.SetItemIndex(1);
    EXPECT_EQ(Form->List.ItemIndex(), 1);
    Form->List.Delete(0);
    EXPECT_EQ(Form->List.ItemList(), std::vector<std::string>{"b"});
    EXPECT_THROW(Form->List.Items(1), EListError);
    Form->List.Clear();
    EXPECT_EQ(Form->List.Count(), 0);
}

TEST_F(ControlsTest, RadioGroupClampsAndClicksOnlyWhenTheSelectionMoves) {
    // The rows build on each other, because Clicks is a running total. From 1, setting 5 is
    // limited to 2 and counts as a move; setting 3 is limited to 2 again, so nothing moves.
    // Setting -5 becomes -1, which clears the selection without a click. The moves to 0 and then
    // to 2 bring the total to 4.
    const struct {
        int Set;
        int Expected;
        int Clicks; // total after the step
    } steps[] = {{1, 1, 1}, {1, 1, 1}, {5, 2, 2}, {3, 2, 2}, {-5, -1, 2}, {-1, -1, 2}, {0, 0, 3}, {2, 2, 4}};
    for (const auto& step : steps) {
        Form->Radio2.SetItemIndex(step.Set);
        EXPECT_EQ(Form->Radio2.ItemIndex(), step.Expected) << step.Set;
        EXPECT_EQ(Form->RadioClicks, step.Clicks) << step.Set;
        for (int i = 0; i < 3; ++i) {
            // Asks the buttons themselves, so a stale check mark is caught even if ItemIndex is
            // right. With -1 expected, no button may be checked.
            EXPECT_EQ(SendMessageA(Form->Radio2.ButtonHandle(i), BM_GETCHECK, 0, 0) == BST_CHECKED,
                      i == step.Expected);
        }
    }
    // An empty group has nothing to select.
    Form->Radio.SetItemIndex(3);
    // With no items the highest index is -1, so 3 is limited to "nothing selected".
    EXPECT_EQ(Form->Radio.ItemIndex(), -1);
}

TEST_F(ControlsTest, RadioGroupUserClickFiresOnlyOnAMove) {
    Form->Radio2.SetItemIndex(1);
    // Setting the index from code raises a click too, so the count is cleared before the user's
    // clicks.
    Form->RadioClicks = 0;
    SendMessageA(Form->Radio2.ButtonHandle(1), BM_CLICK, 0, 0);
    EXPECT_EQ(Form->RadioClicks, 0);
    SendMessageA(Form->Radio2.ButtonHandle(2), BM_CLICK, 0, 0);
    EXPECT_EQ(Form->RadioClicks, 1);
    EXPECT_EQ(Form->Radio2.ItemIndex(), 2);
    EXPECT_EQ(SendMessageA(Form->Radio2.ButtonHandle(1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The items lie inside the group, one under the other, below its caption.
    RECT first = BoundsOf(Form->Radio2.ButtonHandle(0));
    RECT second = BoundsOf(Form->Radio2.ButtonHandle(1));
    EXPECT_GT(first.top, S(8));
    EXPECT_GT(second.top, first.top);
    // The tests read right and bottom of these rectangles as width and height, so the lower edge
    // is top plus bottom.
    EXPECT_LE(second.top + second.bottom, S(81));
    EXPECT_EQ(TextOf(Form->Radio2.ButtonHandle(2)), "Three");
}

TEST_F(ControlsTest, CheckBoxClicksOnEveryChangeFromCodeOrUser) {
    // The box starts unticked, so this changes nothing and raises nothing.
    Form->Check.SetChecked(false);
    EXPECT_EQ(Form->CheckClicks, 0);
    Form->Check.SetChecked(true);
    EXPECT_EQ(Form->CheckClicks, 1);
    EXPECT_EQ(SendMessageA(Form->Check.Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    Form->Check.SetChecked(true);
    EXPECT_EQ(Form->CheckClicks, 1);
    // BM_CLICK toggles the box as a user's click would, so here it takes the tick away.
    SendMessageA(Form->Check.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Form->CheckClicks, 2);
    EXPECT_FALSE(Form->Check.Checked());
    SendMessageA(Form->Check.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(Form->CheckClicks, 3);
    EXPECT_TRUE(Form->Check.Checked());
}

// Tests the parsing alone, without a window. -99 lies outside 0 to 30, so it can stand for "no
// value". A leading space is refused here although StrToInt accepts one, so the two do not take
// the same texts.
TEST(UpDownEntryValueTest, WholeNumbersWithinTheRangeOnly) {
    const struct {
        const char* Text;
        int Expected; // -99: not taken
    } cases[] = {{"0", 0},    {"30", 30},  {"25", 25}, {"07", 7},           {"+5", 5},
                 {"31", -99}, {"-1", -99}, {"", -99},  {"abc", -99},        {"1.5", -99},
                 {"2 ", -99}, {" 2", -99}, {"-", -99}, {"99999999999", -99}};
    for (const auto& c : cases) {
        auto value = UpDownEntryValue(c.Text, 0, 30);
        EXPECT_EQ(value.has_value() ? *value : -99, c.Expected) << '"' << c.Text << '"';
    }
}

TEST_F(ControlsTest, UpDownTakesATypedNumberWhenItIsRead) {
    EXPECT_EQ(Form->UpDown.Position(), 10);
    EXPECT_EQ(TextOf(Form->Edit.Handle()), "10");
    // Changing the entry's text stands in for typing. The number is taken over when Position is
    // read, and a text that is no number or is out of range leaves the last good value, 25.
    SetWindowTextA(Form->Edit.Handle(), "25");
    EXPECT_EQ(Form->UpDown.Position(), 25);
    SetWindowTextA(Form->Edit.Handle(), "abc");
    EXPECT_EQ(Form->UpDown.Position(), 25);
    SetWindowTextA(Form->Edit.Handle(), "31");
    EXPECT_EQ(Form->UpDown.Position(), 25);
    EXPECT_TRUE(Form->Arrows.empty()) << "typing raises no click";
    // From code: no range test, no event, the entry follows.
    Form->UpDown.SetPosition(45);
    EXPECT_EQ(Form->UpDown.Position(), 45);
    EXPECT_EQ(TextOf(Form->Edit.Handle()), "45");
    Form->UpDown.SetPosition(-3);
    EXPECT_EQ(Form->UpDown.Position(), -3);
    EXPECT_TRUE(Form->Arrows.empty());
}

TEST_F(ControlsTest, UpDownArrowKeysStepByOneAndStopAtTheEnds) {
    // The keys go to the entry, not to the up-down. In the last argument the low word is a repeat
    // count of 1, and the key-up value adds the two high bits that mark a key being released.
    auto press = [&](WPARAM key) {
        SendMessageA(Form->Edit.Handle(), WM_KEYDOWN, key, 0x00480001);
        SendMessageA(Form->Edit.Handle(), WM_KEYUP, key, 0xC0480001);
    };
    press(VK_UP);
    EXPECT_EQ(Form->UpDown.Position(), 11);
    EXPECT_EQ(TextOf(Form->Edit.Handle()), "11");
    ASSERT_EQ(Form->Arrows.size(), 1u);
    EXPECT_EQ(Form->Arrows[0], TUDBtnType::btNext);
    press(VK_DOWN);
    EXPECT_EQ(Form->UpDown.Position(), 10);
    EXPECT_EQ(Form->Arrows.back(), TUDBtnType::btPrev);

    // Emptied so that the presses at both ends can be shown to raise nothing. From a typed 30 the
    // next step would be 31, above the range, so the position stays.
    Form->Arrows.clear();
    SetWindowTextA(Form->Edit.Handle(), "30");
    press(VK_UP);
    EXPECT_EQ(Form->UpDown.Position(), 30);
    EXPECT_TRUE(Form->Arrows.empty()) << "an arrow that cannot move raises nothing";
    SetWindowTextA(Form->Edit.Handle(), "0");
    press(VK_DOWN);
    EXPECT_EQ(Form->UpDown.Position(), 0);
    EXPECT_TRUE(Form->Arrows.empty());
    // A typed number is where the arrow starts from.
    SetWindowTextA(Form->Edit.Handle(), "20");
    press(VK_UP);
    // The position was 0 before the typing; starting from there would have given 1.
    EXPECT_EQ(Form->UpDown.Position(), 21);
    EXPECT_EQ(Form->Arrows.size(), 1u);
}

TEST_F(ControlsTest, LabelsFitTheirText) {
    HWND label = Form->Caption.Handle();
    HDC dc = GetDC(label);
    // A new device context measures with its default font, so the label's own font is selected
    // before measuring.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE one{};
    // The 8 is the length of the text, and "pictures" happens to have the same.
    GetTextExtentPoint32A(dc, "one line", 8, &one);
    SIZE widest{};
    GetTextExtentPoint32A(dc, "pictures", 8, &widest);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(label, dc);

    // The 10 by 10 size given at creation has been replaced by the measured text size.
    RECT bounds = BoundsOf(label);
    EXPECT_EQ(bounds.left, S(280));
    EXPECT_EQ(bounds.right, one.cx);
    EXPECT_EQ(bounds.bottom, metrics.tmHeight);

    RECT centred = BoundsOf(Form->Centred.Handle());
    EXPECT_EQ(centred.right, widest.cx);
    // A lower limit only: the width must match exactly, but the height may exceed three lines.
    EXPECT_GE(centred.bottom, 3 * metrics.tmHeight);
    EXPECT_TRUE(HasStyle(Form->Centred.Handle(), SS_CENTER));

    Form->Caption.SetCaption("a much longer line of text");
    EXPECT_GT(BoundsOf(label).right, one.cx);
    Form->Caption.SetCaption("");
    EXPECT_EQ(BoundsOf(label).bottom, metrics.tmHeight) << "an empty label keeps one line's height";
}

TEST_F(ControlsTest, FontStyleAndColourReadBack) {
    LOGFONTA font = FontOf(Form->Check.Handle());
    EXPECT_STREQ(font.lfFaceName, "Tahoma");
    // A negative height asks for character height without internal leading, computed as points
    // times dots per inch over 72. With 96 as the middle value, 8 * 96 / 72 = 10.67, which MulDiv
    // rounds to 11, giving -11.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, S(96), 72));
    EXPECT_EQ(font.lfWeight, FW_NORMAL);

    Form->Caption.SetFontStyle({.Bold = true});
    EXPECT_EQ(Form->Caption.FontStyle(), TFontStyles{.Bold = true});
    EXPECT_EQ(FontOf(Form->Caption.Handle()).lfWeight, FW_BOLD);
    // The new set replaces the old one instead of adding to it, so the weight goes back to normal.
    Form->Caption.SetFontStyle({.Underline = true});
    font = FontOf(Form->Caption.Handle());
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_TRUE(font.lfUnderline);

    // Read before any colour is set, so this is the default, which follows the system's window
    // text colour.
    EXPECT_EQ(TextColourOf(Form->Caption.Handle()), GetSysColor(COLOR_WINDOWTEXT));
    Form->Caption.SetFontColor(RGB(128, 0, 0));
    EXPECT_EQ(TextColourOf(Form->Caption.Handle()), RGB(128, 0, 0));
}

// The faces that GDI really draws with, not a stand-in it picked: the controls' Tahoma, and the
// Marlett that the frame's caption buttons are drawn with (without it they show "0", "1" and "r").
TEST_F(ControlsTest, FontsAreDrawnWithTheirOwnFaces) {
    LOGFONTA marlett{};
    marlett.lfHeight = -S(11);
    // Marlett is a symbol font; asking for another character set could make GDI choose a different
    // face.
    marlett.lfCharSet = SYMBOL_CHARSET;
    std::strcpy(marlett.lfFaceName, "Marlett");
    HFONT symbols = CreateFontIndirectA(&marlett);
    HDC dc = GetDC(Form->Handle());
    const auto faceOf = [dc](HFONT Font) {
        // GetTextFaceA names the face that GDI selected, while the LOGFONTA holds only what was
        // asked for. The old font is put back because a font must not be deleted while it is
        // selected in a device context.
        HGDIOBJ old = SelectObject(dc, Font);
        char face[LF_FACESIZE] = {};
        GetTextFaceA(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        return std::string(face);
    };
    EXPECT_EQ(faceOf(reinterpret_cast<HFONT>(SendMessageA(Form->Check.Handle(), WM_GETFONT, 0, 0))),
              "Tahoma");
    EXPECT_EQ(faceOf(symbols), "Marlett");
    ReleaseDC(Form->Handle(), dc);
    // Only this font was created here; the check box's font belongs to the control and is left
    // alone.
    DeleteObject(symbols);
}

TEST_F(ControlsTest, ALabelRaisesItsClick) {
    // The points are relative to the label, and (2, 2) lies inside it for both halves of the
    // click.
    SendMessageA(Form->Caption.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(Form->Caption.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(Form->LabelClicks, 1);
}

TEST_F(ControlsTest, ArrowKeysMoveTheRadioSelectionAndClick) {
    // Windows of the other tests on the same display can take the activation, and with it the focus,
    // at any moment; a try whose focus was taken away says nothing, so it is made again.
    const HWND first = Form->Radio2.ButtonHandle(0);
    const HWND second = Form->Radio2.ButtonHandle(1);
    // After ten tries the loop gives up, and the checks below then report the state of the last
    // one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Each try starts from the same state, so a click from a spoiled try is not counted. The
        // index is set first because setting it can raise a click itself.
        Form->Radio2.SetItemIndex(0);
        Form->RadioClicks = 0;
        for (int i = 0; i < 20 && GetFocus() != first; ++i) {
            SetForegroundWindow(Form->Handle());
            SetFocus(first);
            PumpFor(20);
        }
        if (GetFocus() != first) {
            continue;
        }
        // Posted rather than sent, so the key passes through the message loop, where keyboard
        // movement between radio buttons is normally handled. A sent message would go straight to
        // the button's window procedure.
        PostMessageA(first, WM_KEYDOWN, VK_DOWN, 0x00500001);
        Application.ProcessMessages();
        // The try counts only if the focus moved and the form was still in front afterwards.
        if (GetFocus() == second && GetForegroundWindow() == Form->Handle()) {
            break;
        }
    }
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(Form->Radio2.ItemIndex(), 1);
    EXPECT_EQ(Form->RadioClicks, 1);
}

} // namespace
