// The application object: its title, COM, the main form and the message loop, and the standard error
// handling of exceptions that escape events.

#include "platform/ui/Application.h"
#include "platform/Exception.h"
#include "platform/ui/ApplicationTitle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <objbase.h>

using namespace uitest;

namespace {

// The title runs from the last backslash to the first dot after it, which is why "my.wall.exe"
// gives "my" and dots in folder names do not matter. The first character keeps its case and the
// rest is lowered: "LUMARO" becomes "Lumaro", but "lumaro" stays as it is.
TEST(ApplicationTitleTest, FileNameWithoutFolderAndExtensionLowerCasedAfterTheFirst) {
    const struct {
        const char* Path;
        const char* Title;
    } cases[] = {
        {"C:\\Tools\\LUMARO.EXE", "Lumaro"},
        {"C:\\Tools\\my.wall.exe", "my"},
        {"my.wall.exe", "my"},
        {"C:\\dir.with.dots\\NoExtension", "Noextension"},
        {"C:\\Program Files\\Lumaro\\lumaro.exe", "lumaro"},
        {"D:\\x\\\xC4\xC4"
         "BC.EXE",
         "\xC4\xE4"
         "bc"}, // Windows-1252 capital and small A umlaut
        {"C:\\a\\.hidden", ""},
        {"C:\\folder\\", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationTitleFromPath(c.Path), c.Title) << c.Path;
    }
}

TEST(ApplicationTitleTest, DoubleByteCharactersAreSteppedOverWhole) {
    // As in a double-byte code page where 0x83 leads: its second byte may be "\\" or a capital.
    const auto leads = [](unsigned char c) { return c == 0x83; };
    // If the bytes were read singly, the 0x5C in the first row would pass for a folder separator
    // and the title would be "Ab". In the second row 'A' belongs to the first character and keeps
    // its case, so only 'B' is lowered. The last row ends in a lead byte with nothing after it.
    const struct {
        const char* Path;
        const char* Title;
    } cases[] = {
        {"C:\\x\\\x83\x5C"
         "AB.EXE",
         "\x83\x5C"
         "ab"},
        {"C:\\x\\\x83"
         "AB.EXE",
         "\x83"
         "Ab"},
        {"C:\\x\\\x83", "\x83"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationTitleFromPath(c.Path, leads), c.Title) << c.Path;
    }
}

TEST(ApplicationTitleTest, TheApplicationTakesItFromItsOwnExecutable) {
    // This test runs as UiApplicationTest.exe.
    EXPECT_EQ(ModuleApplicationTitle(), "Uiapplicationtest");
    EXPECT_EQ(Application.Title, "Uiapplicationtest");
}

TEST(ApplicationTest, InitializeRunsComForTheThread) {
    Application.Initialize();
    // A second initialisation of the same apartment only counts up.
    const HRESULT again = CoInitialize(nullptr);
    // S_FALSE means that COM was already running on this thread in the same mode. The call still
    // counts, so it needs the CoUninitialize below.
    EXPECT_EQ(again, S_FALSE);
    CoUninitialize();
}

// The smallest form the tests need. Its button gives them a way to run their own code from inside
// message handling.
class TPlainForm : public TForm {
public:
    explicit TPlainForm(const char* Caption = "Plain") {
        CreateForm({.ClassName = "TPlainForm", .Caption = Caption, .ClientWidth = 200, .ClientHeight = 100});
        Button.Create(*this, "Go", {8, 8, 75, 25});
    }
    TButton Button;
};

TEST(ApplicationTest, FirstFormIsTheMainFormAndClosingItEndsTheLoop) {
    Application.Initialize();
    TPlainForm* first = nullptr;
    TPlainForm* second = nullptr;
    // The order of these two calls matters, because the first form created through Application
    // becomes the main one.
    Application.CreateForm(first);
    Application.CreateForm(second);
    EXPECT_EQ(Application.MainForm(), first);
    EXPECT_FALSE(IsWindowVisible(first->Handle()));
    EXPECT_FALSE(IsWindowVisible(second->Handle()));

    // Closing another form hides it and the program goes on.
    second->Show();
    // A sent message is handled before the call returns, so the result can be checked at once.
    SendMessageA(second->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(second->Handle()));
    EXPECT_FALSE(Application.Terminated());

    // The loop shows the main form (when told to) and ends when it is closed.
    Application.ShowMainForm = true;
    bool wasVisible = false;
    // The click is posted before Run starts, so it waits in the queue until the loop takes it. The
    // handler notes whether the main form is showing by then and posts the close that lets Run
    // return.
    second->Button.OnClick = [&](TObject*) {
        wasVisible = IsWindowVisible(first->Handle()) != FALSE;
        PostMessageA(first->Handle(), WM_CLOSE, 0, 0);
    };
    PostMessageA(second->Button.Handle(), BM_CLICK, 0, 0);
    Application.Run();
    EXPECT_TRUE(wasVisible);
    EXPECT_TRUE(Application.Terminated());
    // Application is shared by the tests, so the main form is given up here and the next test can
    // have its own.
    Application.DestroyForms();
    EXPECT_EQ(Application.MainForm(), nullptr);
}

TEST(ApplicationTest, ShowMainFormFalseLeavesItHidden) {
    Application.Initialize();
    TPlainForm* form = nullptr;
    Application.CreateForm(form);
    Application.ShowMainForm = false;
    // Starts as true so that the test fails if the handler never runs.
    bool visible = true;
    form->Button.OnClick = [&](TObject*) {
        visible = IsWindowVisible(form->Handle()) != FALSE;
        // The main form is never closed here, so Run ends only through this call.
        Application.Terminate();
    };
    PostMessageA(form->Button.Handle(), BM_CLICK, 0, 0);
    Application.Run();
    EXPECT_FALSE(visible);
    Application.DestroyForms();
}

TEST(ErrorHandlingTest, AnExceptionFromAClickShowsTheErrorBoxAndTheProgramGoesOn) {
    Application.Initialize();
    TPlainForm form("Errors");
    form.Show();
    int clicks = 0;
    form.Button.OnClick = [&](TObject*) {
        ++clicks;
        throw Exception("Something failed");
    };
    // The answerer has to exist before the click. SendMessageA does not return until the error box
    // is closed, so this thread cannot press OK itself.
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK"});
    SendMessageA(form.Button.Handle(), BM_CLICK, 0, 0);
    TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Caption, Application.Title);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{"Something failed"});
    EXPECT_EQ(seen.Buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(seen.HasIcon);
    EXPECT_EQ(clicks, 1);
    // The form still answers.
    EXPECT_TRUE(IsWindow(form.Handle()));
    form.Button.OnClick = [&](TObject*) { ++clicks; };
    SendMessageA(form.Button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);
}

class TFailingForm;
// Application.CreateForm stores the new form here. The creation handler compares it with its own
// form to learn whether that happened in time.
TFailingForm* frmFailing = nullptr;

class TFailingForm : public TPlainForm {
public:
    TFailingForm() : TPlainForm("Failing") {
        OnCreate = [this](TObject*) {
            Reached = frmFailing == this;
            throw Exception("'abc' is not a valid integer value");
            Finished = true;
        };
    }
    bool Reached = false;
    // Stays false when the exception leaves the handler before the assignment.
    bool Finished = false;
};

TEST(ErrorHandlingTest, AnExceptionFromTheCreationHandlerEndsOnlyTheHandler) {
    Application.Initialize();
    // The error box opens inside CreateForm, so the answerer is started first.
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK"});
    TFailingForm& form = Application.CreateForm(frmFailing);
    TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Caption, Application.Title);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{"'abc' is not a valid integer value"});
    EXPECT_TRUE(form.Reached) << "the global is set before the creation handler runs";
    EXPECT_FALSE(form.Finished);
    EXPECT_TRUE(IsWindow(form.Handle())) << "the form is created all the same";
    Application.DestroyForms();
}

TEST(ApplicationTest, TheCloseQueryCanKeepAFormOpen) {
    Application.Initialize();
    TPlainForm* main = nullptr;
    TPlainForm* other = nullptr;
    Application.CreateForm(main);
    Application.CreateForm(other);
    other->Show();
    int asked = 0;
    other->OnCloseQuery = [&](TObject* Sender, bool& CanClose) {
        EXPECT_TRUE(CanClose) << "true on entry";
        ++asked;
        CanClose = false;
    };
    // The query refuses the first close. It is then removed so that the second close gets as far
    // as OnClose, where caNone keeps the form open as well.
    SendMessageA(other->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(IsWindowVisible(other->Handle()));
    other->OnCloseQuery = nullptr;
    other->OnClose = [](TObject*, TCloseAction& Action) { Action = TCloseAction::caNone; };
    SendMessageA(other->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(other->Handle()));
    MSG quit;
    // PM_NOREMOVE only looks for a quit message and would leave it in the queue.
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "closing it ends nothing";
    Application.DestroyForms();
}

TEST(ApplicationTest, AMinimizedFormShowsMinimized) {
    Application.Initialize();
    TPlainForm form;
    // The state is kept until Show applies it, so the form goes straight to its minimized window.
    form.SetWindowState(TWindowState::wsMinimized);
    EXPECT_FALSE(IsWindowVisible(form.Handle())) << "setting the state shows nothing";
    form.Show();
    EXPECT_TRUE(IsIconic(form.Handle()));
}

} // namespace
