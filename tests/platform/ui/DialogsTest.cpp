// The modal dialogs, found, read and answered from a second thread as a user would.

#include "platform/ui/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// The dialogs belong to the application, and the uncaptioned ones show its title, so it is
// initialised before each test.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { Application.Initialize(); }
};

using Strings = std::vector<std::string>;

TEST_F(DialogsTest, MessageDialogCaptionsButtonsAndDefaults) {
    // The order on screen is not simply the order of the flags: Retry with Cancel shows Cancel
    // first, while OK with Cancel shows OK first. The default need not be the first button either,
    // as the Retry row shows.
    const struct {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        const char* Caption; // nullptr: the application title
        Strings Seen;
        const char* Default;
    } cases[] = {
        {TMsgDlgType::mtWarning, mbOK, "Warning", {"OK"}, "OK"},
        {TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, "Confirm", {"&Yes", "&No", "Cancel"}, "&Yes"},
        {TMsgDlgType::mtError, mbRetry | mbCancel, "Error", {"Cancel", "Retry"}, "Retry"},
        {TMsgDlgType::mtError, mbOK | mbCancel, "Error", {"OK", "Cancel"}, "OK"},
        {TMsgDlgType::mtCustom, mbOK, nullptr, {"OK"}, "OK"},
    };
    for (const auto& c : cases) {
        // MessageDlg blocks until the dialog is answered, so the answerer is set up before it, and
        // what it saw is collected after.
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = c.Default});
        const TModalResult result = MessageDlg("Some text", c.Type, c.Buttons);
        TDialogSeen seen = answer.Wait();
        ASSERT_TRUE(seen.Found) << c.Caption;
        // This is the window class that Windows gives its own dialog boxes.
        EXPECT_EQ(seen.ClassName, "#32770");
        EXPECT_EQ(seen.Caption, c.Caption != nullptr ? c.Caption : Application.Title);
        EXPECT_EQ(seen.Texts, Strings{"Some text"});
        EXPECT_EQ(seen.Buttons, c.Seen);
        EXPECT_EQ(seen.DefaultButton, c.Default);
        // Of the types in the table, only mtCustom goes without an icon.
        EXPECT_EQ(seen.HasIcon, c.Type != TMsgDlgType::mtCustom);
        // The default button is also the one pressed, so the expected answer follows from its
        // caption. Anything other than OK or &Yes counts as Retry, so a row with another default
        // would need its own branch.
        const TModalResult expected = std::string(c.Default) == "OK"     ? mrOk
                                      : std::string(c.Default) == "&Yes" ? mrYes
                                                                         : mrRetry;
        EXPECT_EQ(result, expected) << c.Caption;
    }
}

// The same three buttons are shown each time and only the pressed one differs, so the answers
// cannot be mixed up unnoticed.
TEST_F(DialogsTest, EachButtonGivesItsAnswer) {
    const struct {
        const char* Button;
        TModalResult Expected;
    } cases[] = {{"&Yes", mrYes}, {"&No", mrNo}, {"Cancel", mrCancel}};
    for (const auto& c : cases) {
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = c.Button});
        EXPECT_EQ(MessageDlg("You have unsaved changes. Save before exiting?", TMsgDlgType::mtConfirmation,
                             mbYes | mbNo | mbCancel),
                  c.Expected)
            << c.Button;
        EXPECT_TRUE(answer.Wait().Found);
    }
}

TEST_F(DialogsTest, EscapeAndTheCloseBoxAnswerCancelWhereThereIsOne) {
    // Where a Cancel button exists, both ways of leaving the dialog answer mrCancel. With OK as
    // the only button they answer mrOk, so a caller cannot tell them from a press of OK.
    const struct {
        TDialogAction::TKind Kind;
        TMsgDlgButtons Buttons;
        TModalResult Expected;
    } cases[] = {
        {TDialogAction::Escape, mbYes | mbNo | mbCancel, mrCancel},
        {TDialogAction::CloseBox, mbYes | mbNo | mbCancel, mrCancel},
        {TDialogAction::Escape, mbRetry | mbCancel, mrCancel},
        {TDialogAction::CloseBox, mbRetry | mbCancel, mrCancel},
        {TDialogAction::Escape, mbOK, mrOk},
        {TDialogAction::CloseBox, mbOK, mrOk},
    };
    for (const auto& c : cases) {
        TDialogAnswerer answer({.Kind = c.Kind});
        EXPECT_EQ(MessageDlg("Text", TMsgDlgType::mtError, c.Buttons), c.Expected)
            << static_cast<int>(c.Kind) << " " << c.Buttons;
        EXPECT_TRUE(answer.Wait().Found);
    }
}

TEST_F(DialogsTest, ShowMessageIsCaptionedWithTheTitle) {
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK"});
    ShowMessage("Could not set Lumaro up to startup automatically. Sorry.");
    TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    // The title comes from the name of this test's executable, so renaming that changes the
    // expected text.
    EXPECT_EQ(seen.Caption, "Uidialogstest");
    EXPECT_EQ(seen.Texts, Strings{"Could not set Lumaro up to startup automatically. Sorry."});
    EXPECT_EQ(seen.Buttons, Strings{"OK"});
    EXPECT_FALSE(seen.HasIcon);
}

TEST_F(DialogsTest, InputDialogReturnsTheEntryOnOkOnly) {
    {
        // The spaces around the word come back unchanged: the dialog does not trim, and a caller
        // that wants a bare word must do so.
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK", .Entry = "  Beach  "});
        std::string value;
        EXPECT_TRUE(InputQuery("Add tag", "", value));
        EXPECT_EQ(value, "  Beach  ");
        TDialogSeen seen = answer.Wait();
        EXPECT_EQ(seen.Caption, "Add tag");
        EXPECT_EQ(seen.Buttons, (Strings{"OK", "Cancel"}));
        EXPECT_EQ(seen.DefaultButton, "OK");
        EXPECT_EQ(seen.EntryLimit, 255);
    }
    // Button matters only for the first kind, Press. Text is entered in all three cases, so an
    // unchanged value shows that it was discarded and not that nothing was typed.
    for (auto kind : {TDialogAction::Press, TDialogAction::Escape, TDialogAction::CloseBox}) {
        TDialogAnswerer answer({.Kind = kind, .Button = "Cancel", .Entry = "puppy"});
        std::string value = "unchanged";
        EXPECT_FALSE(InputQuery("Add tag", "", value));
        EXPECT_EQ(value, "unchanged");
        EXPECT_TRUE(answer.Wait().Found);
    }
}

TEST_F(DialogsTest, InputDialogEntryTakesAtMost255Characters) {
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK"});
    // The limit also applies to the text the dialog opens with: 300 characters go in, and
    // accepting them without an edit returns the first 255.
    std::string value(300, 'x');
    EXPECT_TRUE(InputQuery("Add tag", "Tag:", value));
    EXPECT_EQ(value, std::string(255, 'x'));
    TDialogSeen seen = answer.Wait();
    EXPECT_EQ(seen.Texts, Strings{"Tag:"});
}

TEST_F(DialogsTest, TimersGoOnFiringWhileADialogIsOpen) {
    TTimer timer;
    int ticks = 0;
    // With a tick each 10 ms, the three expected below need the dialog to stay open for about 30
    // ms.
    timer.SetInterval(10);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK"});
    // This thread stays inside the call until OK is pressed, so the dialog's own message loop has
    // to keep the timer going.
    MessageDlg("Wait", TMsgDlgType::mtWarning, mbOK);
    EXPECT_TRUE(answer.Wait().Found);
    EXPECT_GE(ticks, 3);
}

} // namespace
