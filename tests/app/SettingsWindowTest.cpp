// The settings window's behaviour: the settings string in the startup shortcut (written, read back,
// removed), the installation status, the unsaved-changes mark, the tag list and closing the window.
// The shortcut goes to the real Startup folder of the test prefix, named after this test program.

#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/Preview.h"
#include "app/ShellLinker.h"
#include "platform/text/IntConvert.h"
#include "platform/ui/Application.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/UserInput.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <memory>
#include <thread>

using namespace uitest;

namespace {

// The settings window made as the program makes it, but without its creation handler, which would
// choose a run mode by this test program's own command line.
std::unique_ptr<TfrmMain> MainWindow;

std::string ExePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

bool Exists(const std::string& Path) {
    return GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A quit request that a handler posted, taken from the queue so that later dialogs run normally.
bool TakeQuit() {
    MSG message;
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

const TFontStyles Bold{.Bold = true};

// The settings as a row of the tables: countdown, source, position, show size, tags.
struct TState {
    int Countdown;
    int Source;
    int Position;
    bool ShowSize;
    std::vector<std::string> Tags;
};

class SettingsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application.Initialize();
        Application.CreateForm(frmPreview);
        MainWindow = std::make_unique<TfrmMain>();
        frmMain = MainWindow.get();
        F().Show();
        PumpFor(100);
    }
    static void TearDownTestSuite() {
        MainWindow.reset();
        frmMain = nullptr;
        Application.DestroyForms();
    }
    static TfrmMain& F() { return *frmMain; }

    void SetUp() override {
        Shortcut = TfrmMain::ShortcutPath();
        DeleteFileA(Shortcut.c_str());
        Apply({10, 1, 1, false, {"beach", "puppy"}});
        F().UpdateInstallStatus();
        TakeQuit();
    }
    void TearDown() override {
        DeleteFileA(Shortcut.c_str());
        TakeQuit();
    }

    // Puts the controls in a state and clears the mark that doing so sets.
    static void Apply(const TState& State) {
        F().previewCount.SetPosition(State.Countdown);
        F().rgSource.SetItemIndex(State.Source);
        F().rgPosition.SetItemIndex(State.Position);
        F().cbShowSize.SetChecked(State.ShowSize);
        F().lbTags.Clear();
        for (const std::string& tag : State.Tags) {
            F().lbTags.Add(tag);
        }
        F().SetModified(false);
    }
    static bool Marked() { return F().btnInstall.FontStyle() == Bold; }
    static bool ShowsInstalled() {
        const bool installed = IsWindowVisible(F().lblInstalled.Handle()) != FALSE;
        EXPECT_NE(installed, IsWindowVisible(F().lblNotInstalled.Handle()) != FALSE) << "exactly one label";
        EXPECT_EQ(installed, IsWindowEnabled(F().btnUninstall.Handle()) != FALSE) << "Remove enabled";
        return installed;
    }
    TLinkInfo ReadShortcut() const {
        TLinkInfo info;
        EXPECT_TRUE(ReadLink(Shortcut, info)) << Shortcut;
        return info;
    }

    std::string Shortcut;
};

TEST_F(SettingsWindowTest, InstallWritesTheDefaultsIntoTheStartupShortcut) {
    EXPECT_EQ(F().BuildSettings(), "10#1#1#0#beach#puppy");
    EXPECT_FALSE(ShowsInstalled());
    F().SetModified(true);

    F().btnInstallClick(nullptr);
    const TLinkInfo link = ReadShortcut();
    EXPECT_EQ(link.Arguments, "\"10#1#1#0#beach#puppy\"");
    EXPECT_EQ(link.PathName, ExePath());
    EXPECT_EQ(link.Description, "Lumaro");
    EXPECT_TRUE(ShowsInstalled());
    EXPECT_FALSE(Marked()) << "a successful install clears the mark";
}

// Tags with blanks, "#" and quotes reach the program as one argument and read back as they were.
TEST_F(SettingsWindowTest, AwkwardTagsStayOneArgumentAndReadBack) {
    const std::vector<std::string> tags = {"a#b", "new york", "say \"hi\"", "tab\there"};
    Apply({0, 2, 0, true, tags});
    F().btnInstallClick(nullptr);
    const TLinkInfo link = ReadShortcut();
    const std::string commandLine = "\"" + link.PathName + "\" " + link.Arguments;
    EXPECT_EQ(CountArguments(commandLine, [](unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }), 1)
        << commandLine;

    Apply({10, 1, 1, false, {"beach"}});
    F().LoadSettings();
    EXPECT_EQ(F().BuildSettings(), "0#2#0#1#\"a#b\"#\"new york\"#\"say \"\"hi\"\"\"#\"tab\there\"");
    EXPECT_EQ(F().lbTags.ItemList(),
              (std::vector<std::string>{"a#b", "new york", "say \"hi\"", "tab\there"}));

    // A shortcut written with the plain enclosure, as earlier installs did, reads back too.
    ASSERT_TRUE(CreateLinkInFolder(Application.Title, GetSpecialFolderPath(CSIDL_STARTUP), ExePath(),
                                   "\"5#0#0#0#sun\"", "Lumaro"));
    F().LoadSettings();
    EXPECT_EQ(F().BuildSettings(), "5#0#0#0#sun");
}

TEST_F(SettingsWindowTest, ParseSettingsAppliesWhatTheArgumentHolds) {
    // Every row starts from 7#2#0#1#start, so that a field left alone shows.
    const struct {
        const char* Argument;
        const char* Settings; // BuildSettings afterwards
    } cases[] = {
        {"", "7#2#0#1"},
        {"\"\"", "7#2#0#1"},
        {"\"5#0#1\"", "7#2#0#1"},
        {"\"5#0#1#0\"", "5#0#1#0"},
        {"10#1#1#0#beach#puppy", "0#1#1#0#beach#pupp"}, // no enclosure: first and last characters go
        {"\"10#1#1#0#beach#BEACH#\"   \"##puppy\"", "10#1#1#0#beach#puppy"},
        {"\"10#1#1#0#new york\"", "10#1#1#0#new#york"},
        {"\"10#3#7#0#x\"", "10#2#0#0#x"},
        {"\"10#-1#-5#0#x\"", "10#-1#-1#0#x"},
        {"\"10#1#1#1#x\"", "10#1#1#1#x"},
        {"\"10#1#1#01#x\"", "10#1#1#0#x"},
        {"\"10#1#1##x\"", "10#1#1#0#x"},
        {"\"45#1#1#0#x\"", "45#1#1#0#x"},
        {"\"-3#1#1#0#x\"", "-3#1#1#0#x"},
        {"\"70000#1#1#0#x\"", "4464#1#1#0#x"}, // the low 16 bits
        {"\" $1E # 0x1 #X0#0#x\"", "30#1#0#0#x"},
        {"#10#1#1#0#\"new york\"#", "10#1#1#0#\"new york\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Argument);
        Apply({7, 2, 0, true, {"start"}});
        F().ParseSettings(c.Argument);
        EXPECT_EQ(F().BuildSettings(), c.Settings);
    }
    // No source size selected shows as no checked item.
    F().ParseSettings("\"10#-1#1#0#x\"");
    for (int i = 0; i < F().rgSource.Count(); ++i) {
        EXPECT_EQ(SendMessageA(F().rgSource.ButtonHandle(i), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    }
}

TEST_F(SettingsWindowTest, ANumberFieldThatIsNoIntegerStopsWhereItIs) {
    const struct {
        const char* Argument;
        const char* Message;
        const char* Settings;
    } cases[] = {
        {"\"abc#0#0#0#zebra\"", "'abc' is not a valid integer value", "10#1#1#0#beach#puppy"},
        {"\"5#0#1.5#1#zebra\"", "'1.5' is not a valid integer value", "5#0#1#0#beach#puppy"},
        {"\"5#0##1#zebra\"", "'' is not a valid integer value", "5#0#1#0#beach#puppy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Argument);
        Apply({10, 1, 1, false, {"beach", "puppy"}});
        try {
            F().ParseSettings(c.Argument);
            ADD_FAILURE() << "no conversion error";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_EQ(F().BuildSettings(), c.Settings);
    }
}

TEST_F(SettingsWindowTest, LoadSettingsReadsTheShortcutOrLeavesTheControls) {
    F().LoadSettings();
    EXPECT_EQ(F().BuildSettings(), "10#1#1#0#beach#puppy") << "no shortcut";

    ASSERT_TRUE(CreateLinkInFolder(Application.Title, GetSpecialFolderPath(CSIDL_STARTUP), ExePath(),
                                   "\"3#2#0#1#kite\"", "Lumaro"));
    F().LoadSettings();
    EXPECT_EQ(F().BuildSettings(), "3#2#0#1#kite");

    // A file that is no shortcut changes nothing and says nothing.
    Apply({10, 1, 1, false, {"beach", "puppy"}});
    HANDLE file = CreateFileA(Shortcut.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "not a link", 10, &written, nullptr);
    CloseHandle(file);
    F().LoadSettings();
    EXPECT_EQ(F().BuildSettings(), "10#1#1#0#beach#puppy");
}

// Started by hand: the stored settings, unmarked although applying them raised the option events.
TEST_F(SettingsWindowTest, CreatedByHandItShowsTheStoredSettingsUnmarkedOnItsTagsPage) {
    if (ProcessArgumentCount() != 0) {
        GTEST_SKIP() << "the creation handler's mode follows this program's own arguments";
    }
    ASSERT_TRUE(CreateLinkInFolder(Application.Title, GetSpecialFolderPath(CSIDL_STARTUP), ExePath(),
                                   "\"3#2#0#1#kite\"", "Lumaro"));
    F().Hide();
    F().PageControl1.SetActivePage(&F().TabSheet3);
    F().FormCreate(nullptr);
    EXPECT_EQ(F().BuildSettings(), "3#2#0#1#kite");
    EXPECT_FALSE(Marked());
    EXPECT_TRUE(IsWindowVisible(F().Handle()));
    EXPECT_EQ(F().PageControl1.ActivePage(), &F().TabSheet1);
    EXPECT_TRUE(ShowsInstalled());
    EXPECT_FALSE(TakeQuit());
}

// A stored countdown that is no number: the standard error box, the mark left, no window, the end.
TEST_F(SettingsWindowTest, ASettingsReadFailureAtStartUpIsShownAndEndsTheProgram) {
    ASSERT_TRUE(CreateLinkInFolder(Application.Title, GetSpecialFolderPath(CSIDL_STARTUP), ExePath(),
                                   "\"abc#1#1#0#kite\"", "Lumaro"));
    F().Hide();
    F().SetModified(true);
    TDialogAnswerer answer({TDialogAction::Press, "OK"});
    F().FormCreate(nullptr);
    const TDialogSeen seen = answer.Wait();
    EXPECT_FALSE(IsWindowVisible(F().Handle()));
    EXPECT_TRUE(TakeQuit()) << "the program ends";
    EXPECT_TRUE(Marked()) << "the rest of the creation handler is skipped";
    EXPECT_EQ(seen.Caption, Application.Title);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{"'abc' is not a valid integer value"});
    EXPECT_TRUE(seen.HasIcon);
    F().Show();
}

TEST_F(SettingsWindowTest, InstallStatusFollowsTheFileAlone) {
    EXPECT_FALSE(ShowsInstalled());
    HANDLE file = CreateFileA(Shortcut.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_FALSE(ShowsInstalled()) << "no refresh yet";
    F().UpdateInstallStatus();
    EXPECT_TRUE(ShowsInstalled()) << "an empty file counts";

    F().SetModified(true);
    F().btnUninstallClick(nullptr);
    EXPECT_FALSE(Exists(Shortcut));
    EXPECT_FALSE(ShowsInstalled());
    EXPECT_TRUE(Marked()) << "removal leaves the mark";

    // Gone meanwhile: Remove does nothing at all, not even a refresh.
    F().btnInstallClick(nullptr);
    ASSERT_TRUE(ShowsInstalled());
    DeleteFileA(Shortcut.c_str());
    F().btnUninstallClick(nullptr);
    EXPECT_TRUE(ShowsInstalled());
    EXPECT_EQ(F().BuildSettings(), "10#1#1#0#beach#puppy");
}

TEST_F(SettingsWindowTest, FailuresToWriteOrRemoveTheShortcutAreSaid) {
    F().btnInstallClick(nullptr);
    ASSERT_TRUE(ShowsInstalled());
    // Held open without sharing, the file can be neither replaced nor deleted.
    HANDLE held = CreateFileA(Shortcut.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    {
        TDialogAnswerer answer({TDialogAction::Press, "OK"});
        F().btnUninstallClick(nullptr);
        const TDialogSeen seen = answer.Wait();
        EXPECT_EQ(seen.Caption, Application.Title);
        EXPECT_EQ(seen.Texts,
                  std::vector<std::string>{"Lumaro could not be removed from startup.\n\r\n\rPerhaps "
                                           "you could remove it manually from your startup group."});
        EXPECT_EQ(seen.Buttons, std::vector<std::string>{"OK"});
        EXPECT_TRUE(ShowsInstalled());
    }
    {
        F().lbTags.Add("kite");
        F().SetModified(true);
        TDialogAnswerer answer({TDialogAction::Press, "OK"});
        F().btnInstallClick(nullptr);
        const TDialogSeen seen = answer.Wait();
        EXPECT_EQ(seen.Caption, Application.Title);
        EXPECT_EQ(seen.Texts,
                  std::vector<std::string>{"Could not set Lumaro up to startup automatically. Sorry."});
        EXPECT_FALSE(seen.HasIcon);
        EXPECT_TRUE(Marked()) << "a failed install leaves the mark";
    }
    CloseHandle(held);
    EXPECT_EQ(ReadShortcut().Arguments, "\"10#1#1#0#beach#puppy\"") << "the earlier shortcut stays";
    EXPECT_TRUE(ShowsInstalled());
}

TEST_F(SettingsWindowTest, InstallRefusesAnEmptyListAndTagsTooLongToReadBack) {
    Apply({10, 1, 1, false, {}});
    F().SetModified(true);
    {
        TDialogAnswerer answer({TDialogAction::Press, "OK"});
        F().btnInstallClick(nullptr);
        const TDialogSeen seen = answer.Wait();
        EXPECT_EQ(seen.Caption, "Warning");
        EXPECT_EQ(seen.Texts, std::vector<std::string>{"At least one tag must be entered"});
        EXPECT_EQ(seen.Buttons, std::vector<std::string>{"OK"});
    }
    EXPECT_FALSE(Exists(Shortcut));
    EXPECT_TRUE(Marked());

    // 259 characters come back from a shortcut; these would lose the last tags at the next start.
    Apply({10, 1, 1, false, {std::string(125, 'a'), std::string(125, 'b'), "zebra"}});
    F().SetModified(true);
    {
        TDialogAnswerer answer({TDialogAction::Press, "OK"});
        F().btnInstallClick(nullptr);
        const TDialogSeen seen = answer.Wait();
        EXPECT_EQ(seen.Caption, "Warning");
        ASSERT_EQ(seen.Texts.size(), 1u);
        EXPECT_NE(seen.Texts[0].find("too long"), std::string::npos) << seen.Texts[0];
    }
    EXPECT_FALSE(Exists(Shortcut));
    EXPECT_TRUE(Marked());
    // What fits is written whole.
    Apply({10, 1, 1, false, {std::string(125, 'a'), std::string(122, 'b')}});
    F().btnInstallClick(nullptr);
    EXPECT_EQ(ReadShortcut().Arguments.size(), 259u);
    F().LoadSettings();
    EXPECT_EQ(F().lbTags.Items(1), std::string(122, 'b'));
}

TEST_F(SettingsWindowTest, OptionControlsSetTheMarkOnlyWhenTheyChange) {
    const auto click = [](HWND Window) { SendMessageA(Window, BM_CLICK, 0, 0); };
    const auto arrow = [](WPARAM Key) {
        SendMessageA(F().edtPreviewCount.Handle(), WM_KEYDOWN, Key, 0x00480001);
        SendMessageA(F().edtPreviewCount.Handle(), WM_KEYUP, Key, 0xC0480001);
    };
    const struct {
        const char* Name;
        std::function<void()> Act;
        bool Marks;
    } cases[] = {
        {"the selected Large", [&] { click(F().rgSource.ButtonHandle(1)); }, false},
        {"Medium", [&] { click(F().rgSource.ButtonHandle(2)); }, true},
        {"the selected Stretch", [&] { click(F().rgPosition.ButtonHandle(1)); }, false},
        {"Centre", [&] { click(F().rgPosition.ButtonHandle(0)); }, true},
        {"Show size", [&] { click(F().cbShowSize.Handle()); }, true},
        {"up at 10", [&] { arrow(VK_UP); }, true},
        {"down at 10", [&] { arrow(VK_DOWN); }, true},
        {"up at 30",
         [&] {
             F().previewCount.SetPosition(30);
             arrow(VK_UP);
         },
         false},
        {"down at 0",
         [&] {
             F().previewCount.SetPosition(0);
             arrow(VK_DOWN);
         },
         false},
        {"typing 25", [&] { SetWindowTextA(F().edtPreviewCount.Handle(), "25"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Apply({10, 1, 1, false, {"beach", "puppy"}});
        c.Act();
        EXPECT_EQ(Marked(), c.Marks);
    }

    // Changing back leaves the mark; the typed countdown is what an install writes.
    Apply({10, 1, 1, false, {"beach", "puppy"}});
    click(F().cbShowSize.Handle());
    click(F().cbShowSize.Handle());
    click(F().rgSource.ButtonHandle(1));
    EXPECT_TRUE(Marked());
    Apply({10, 1, 1, false, {"beach", "puppy"}});
    SetWindowTextA(F().edtPreviewCount.Handle(), "25");
    F().btnInstallClick(nullptr);
    EXPECT_EQ(ReadShortcut().Arguments, "\"25#1#1#0#beach#puppy\"");
}

TEST_F(SettingsWindowTest, AddTag) {
    const struct {
        const char* Name;
        TDialogAction Action;
        std::vector<std::string> Tags;
        bool Marks;
        const char* Warning; // nullptr: none
    } cases[] = {
        {"new", {TDialogAction::Press, "OK", "Sunset"}, {"beach", "puppy", "Sunset"}, true, nullptr},
        {"trimmed", {TDialogAction::Press, "OK", " \t kite \t "}, {"beach", "kite", "puppy"}, true, nullptr},
        {"duplicate in another case",
         {TDialogAction::Press, "OK", "   Beach   "},
         {"beach", "puppy"},
         false,
         "\"Beach\" already in list"},
        {"blanks only", {TDialogAction::Press, "OK", "    "}, {"beach", "puppy"}, false, nullptr},
        {"empty", {TDialogAction::Press, "OK", ""}, {"beach", "puppy"}, false, nullptr},
        {"cancelled", {TDialogAction::Press, "Cancel", "kite"}, {"beach", "puppy"}, false, nullptr},
        {"escape", {TDialogAction::Escape, "", "kite"}, {"beach", "puppy"}, false, nullptr},
        {"255 characters",
         {TDialogAction::Press, "OK", std::string(300, 'z')},
         {"beach", "puppy", std::string(255, 'z')},
         true,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Apply({10, 1, 1, false, {"beach", "puppy"}});
        // The warning comes once the input dialog has gone, so it is looked for only then.
        TDialogSeen seen;
        TDialogSeen warning;
        std::thread user([&] {
            seen = TDialogAnswerer(c.Action).Wait();
            if (c.Warning != nullptr) {
                warning = TDialogAnswerer({TDialogAction::Press, "OK"}).Wait();
            }
        });
        F().btnAddClick(nullptr);
        user.join();
        EXPECT_EQ(seen.Caption, "Add tag");
        EXPECT_EQ(seen.Texts, std::vector<std::string>{""});
        EXPECT_EQ(seen.EntryLimit, 255);
        EXPECT_EQ(F().lbTags.ItemList(), c.Tags);
        EXPECT_EQ(Marked(), c.Marks);
        if (c.Warning != nullptr) {
            EXPECT_EQ(warning.Caption, "Warning");
            EXPECT_EQ(warning.Texts, std::vector<std::string>{c.Warning});
        }
    }
}

TEST_F(SettingsWindowTest, RemoveTag) {
    Apply({10, 1, 1, false, {"beach"}});
    {
        TDialogAnswerer answer({TDialogAction::Press, "OK"});
        F().btnRemoveClick(nullptr);
        const TDialogSeen seen = answer.Wait();
        EXPECT_EQ(seen.Caption, "Warning");
        EXPECT_EQ(seen.Texts, std::vector<std::string>{"Select tag to remove"});
    }
    EXPECT_EQ(F().lbTags.Count(), 1);
    EXPECT_FALSE(Marked());

    F().lbTags.SetItemIndex(0);
    F().btnRemoveClick(nullptr);
    EXPECT_EQ(F().lbTags.Count(), 0);
    EXPECT_TRUE(Marked());
}

// Once the "Add" dialog has gone, the keyboard is back on "Add" and goes on from there. A try that
// another test's window disturbed (it took the foreground) is made again.
TEST_F(SettingsWindowTest, TheKeyboardComesBackToAddAfterItsDialog) {
    TDialogSeen seen;
    HWND afterDialog = nullptr;
    HWND afterShiftTab = nullptr;
    bool pressed = false;
    for (int attempt = 0; attempt < Attempts && !pressed; ++attempt) {
        ASSERT_TRUE(TakeKeyboard(F().Handle(), F().btnAdd.Handle()));
        TDialogAnswerer answer({TDialogAction::Press, "Cancel"});
        SendMessageA(F().btnAdd.Handle(), BM_CLICK, 0, 0);
        seen = answer.Wait();
        ProcessFor(50);
        if (GetForegroundWindow() != F().Handle()) {
            continue;
        }
        afterDialog = GetFocus();
        if (afterDialog != F().btnAdd.Handle()) {
            break;
        }
        pressed = PressKey(F().Handle(), {VK_TAB, true});
        afterShiftTab = GetFocus();
    }
    EXPECT_EQ(seen.Caption, "Add tag");
    EXPECT_EQ(afterDialog, F().btnAdd.Handle());
    EXPECT_EQ(afterShiftTab, F().lbTags.Handle()) << "Shift+Tab from Add";
    EXPECT_EQ(F().lbTags.ItemList(), (std::vector<std::string>{"beach", "puppy"}));
}

// Enter presses the button that has the focus: Tab from the tags to "Add", and Enter opens its dialog.
TEST_F(SettingsWindowTest, EnterOnAddOpensItsDialog) {
    TDialogSeen seen;
    HWND tabbedTo = nullptr;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        ASSERT_TRUE(TakeKeyboard(F().Handle(), F().lbTags.Handle()));
        if (!PressKey(F().Handle(), {VK_TAB})) {
            continue;
        }
        tabbedTo = GetFocus();
        TDialogAnswerer answer({TDialogAction::Press, "Cancel"});
        const bool undisturbed = PressKey(F().Handle(), {VK_RETURN});
        seen = answer.Wait();
        if (seen.Found || undisturbed) {
            break;
        }
    }
    EXPECT_EQ(tabbedTo, F().btnAdd.Handle());
    EXPECT_EQ(seen.Caption, "Add tag");
    EXPECT_EQ(F().lbTags.ItemList(), (std::vector<std::string>{"beach", "puppy"}));
    EXPECT_FALSE(Marked());
}

// Through the close query: the question comes with the mark only; Yes saves, then the program ends,
// whether the shortcut was written or not, except when the tags are too long for it: the user is told
// to remove some, and the window stays, marked, so that they can.
TEST_F(SettingsWindowTest, ClosingAsksOnlyWithTheMarkAndThenEndsTheProgram) {
    const std::vector<std::string> tooLong = {std::string(125, 'a'), std::string(125, 'b'), "zebra"};
    const char* const earlier = "\"5#0#0#0#old\"";
    const struct {
        const char* Name;
        bool Mark;
        std::vector<std::string> Tags;
        bool Held;          // an earlier shortcut is there, held open so that it cannot be replaced
        const char* Answer; // nullptr: no question expected
        const char* Then;   // the message that follows the answer; nullptr: none
        bool Ends;
        const char* Arguments; // the shortcut's afterwards; nullptr: no shortcut
        bool MarkAfter;
    } cases[] = {
        {"no mark", false, {"beach"}, false, nullptr, nullptr, true, nullptr, false},
        {"Cancel", true, {"beach"}, false, "Cancel", nullptr, false, nullptr, true},
        {"No", true, {"beach"}, false, "&No", nullptr, true, nullptr, true},
        {"Yes", true, {"beach"}, false, "&Yes", nullptr, true, "\"10#1#1#0#beach\"", false},
        {"Yes without tags", true, {}, false, "&Yes", nullptr, true, nullptr, true},
        {"Yes, not written",
         true,
         {"beach"},
         true,
         "&Yes",
         "Could not set Lumaro up to startup automatically. Sorry.",
         true,
         earlier,
         true},
        {"Yes, tags too long", true, tooLong, false, "&Yes",
         "The tags are too long to be kept in the startup shortcut. Remove some tags and try again.", false,
         nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        DeleteFileA(Shortcut.c_str());
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.Held) {
            ASSERT_TRUE(CreateLinkInFolder(Application.Title, GetSpecialFolderPath(CSIDL_STARTUP), ExePath(),
                                           earlier, "Lumaro"));
            held = CreateFileA(Shortcut.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        Apply({10, 1, 1, false, c.Tags});
        F().SetModified(c.Mark);
        F().Show();
        // Where no question is expected, one that comes all the same is cancelled and reported; the
        // message after the answer is looked for only once the question has gone.
        TDialogSeen seen;
        TDialogSeen then;
        std::thread user([&] {
            seen = TDialogAnswerer({TDialogAction::Press, c.Answer != nullptr ? c.Answer : "Cancel"}).Wait();
            if (c.Then != nullptr) {
                then = TDialogAnswerer({TDialogAction::Press, "OK"}).Wait();
            }
        });
        // Sent, not posted: a message pump would take the quit request away.
        SendMessageA(F().Handle(), WM_CLOSE, 0, 0);
        user.join();
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }
        EXPECT_EQ(TakeQuit(), c.Ends);
        EXPECT_EQ(IsWindowVisible(F().Handle()) != FALSE, !c.Ends);
        EXPECT_EQ(Exists(Shortcut), c.Arguments != nullptr);
        if (c.Arguments != nullptr) {
            EXPECT_EQ(ReadShortcut().Arguments, c.Arguments);
        }
        EXPECT_EQ(Marked(), c.MarkAfter);
        EXPECT_EQ(F().lbTags.ItemList(), c.Tags) << "the window keeps its settings";
        EXPECT_EQ(seen.Found, c.Answer != nullptr);
        if (c.Answer != nullptr) {
            EXPECT_EQ(seen.Caption, "Confirm");
            EXPECT_EQ(seen.Texts, std::vector<std::string>{"You have unsaved changes. Save before exiting?"});
            EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
            EXPECT_EQ(seen.DefaultButton, "&Yes");
        }
        if (c.Then != nullptr) {
            EXPECT_EQ(then.Texts, std::vector<std::string>{c.Then});
        }
    }
    F().Show();
}

TEST_F(SettingsWindowTest, ExitEndsAtOnceWithoutAskingOrWriting) {
    F().SetModified(true);
    TDialogAnswerer answer({TDialogAction::Press, "Cancel"});
    F().btnExitClick(nullptr);
    EXPECT_FALSE(answer.Wait().Found) << "no question";
    EXPECT_TRUE(TakeQuit());
    EXPECT_FALSE(Exists(Shortcut));
}

// The cycle runs with the controls as they stand and comes back to the window with its mark.
TEST_F(SettingsWindowTest, ChangeWallpaperNowShowsThePreviewAndComesBackMarked) {
    Apply({0, 1, 1, false, {"beach"}});
    F().rgSource.SetItemIndex(2);
    ASSERT_TRUE(Marked());
    F().Show();
    F().btnTestClick(nullptr);
    EXPECT_FALSE(IsWindowVisible(F().Handle()));
    EXPECT_TRUE(IsWindowVisible(frmPreview->Handle())) << "shown with a countdown of 0 too";
    EXPECT_TRUE(ReturnToSettings);
    EXPECT_TRUE(frmPreview->tmrCollection.Enabled()) << "the cycle started";
    // Cancelled before its first step: back at the settings, unsaved changes and all.
    frmPreview->btnCancelClick(nullptr);
    EXPECT_TRUE(IsWindowVisible(F().Handle()));
    EXPECT_FALSE(IsWindowVisible(frmPreview->Handle()));
    EXPECT_TRUE(Marked());
    EXPECT_EQ(F().BuildSettings(), "0#2#1#0#beach");
    EXPECT_FALSE(Exists(Shortcut));
}

// Back from "Change Wallpaper Now", pressed and then cancelled from the keyboard, the settings window is
// the active window again, with the focus on that button, and the keyboard goes on from there. Without
// tags the cycle's search asks no one meanwhile. A try that another program's window disturbed (the
// keys did not reach the window meant for them) is made again.
TEST_F(SettingsWindowTest, BackFromChangeWallpaperNowTheKeyboardGoesOnInTheWindow) {
    Apply({10, 1, 1, false, {}});
    HWND inPreview = nullptr;
    HWND back = nullptr;
    HWND afterTab = nullptr;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        ASSERT_TRUE(TakeKeyboard(F().Handle(), F().btnTest.Handle()));
        PressKey(F().Handle(), {VK_SPACE});
        if (!IsWindowVisible(frmPreview->Handle())) {
            continue;
        }
        inPreview = GetFocus();
        PressKey(frmPreview->Handle(), {VK_RETURN});
        if (IsWindowVisible(frmPreview->Handle())) {
            frmPreview->btnCancelClick(nullptr);
            continue;
        }
        back = GetFocus();
        if (PressKey(F().Handle(), {VK_TAB})) {
            afterTab = GetFocus();
            break;
        }
    }
    EXPECT_EQ(inPreview, frmPreview->btnCancel.Handle());
    EXPECT_EQ(back, F().btnTest.Handle());
    EXPECT_EQ(afterTab, F().btnExit.Handle()) << "Tab from Change Wallpaper Now";
}

// The home page is a setting; whatever it holds, the shell is handed nothing but a web address, since
// it would run a program or script named there.
TEST_F(SettingsWindowTest, TheAboutLinkHandsTheShellOnlyAWebAddress) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string script = std::string(temp) + "SettingsWindowTestOpen.cmd";
    const std::string marker = std::string(temp) + "SettingsWindowTestOpened.txt";
    const std::string body = "@echo opened> \"" + marker + "\"\r\n";
    HANDLE file = CreateFileA(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
    CloseHandle(file);
    const auto waitForMarker = [&](int Milliseconds) {
        for (int waited = 0; waited < Milliseconds && !Exists(marker); waited += 50) {
            Sleep(50);
        }
        return Exists(marker);
    };

    // Handed to the shell, the script runs: the check below would see it.
    DeleteFileA(marker.c_str());
    ShellExecuteA(nullptr, nullptr, script.c_str(), nullptr, nullptr, SW_HIDE);
    ASSERT_TRUE(waitForMarker(15000)) << "the shell did not run the script";
    // The script may still hold its file for a moment.
    for (int waited = 0; waited < 5000 && Exists(marker); waited += 50) {
        DeleteFileA(marker.c_str());
        Sleep(50);
    }
    ASSERT_FALSE(Exists(marker));

    _putenv(("LUMARO_HOMEPAGE=" + script).c_str());
    F().lblHyperlinkClick(nullptr);
    EXPECT_FALSE(waitForMarker(4000)) << "the link ran a script";
    _putenv("LUMARO_HOMEPAGE=");
    DeleteFileA(marker.c_str());
    DeleteFileA(script.c_str());
}

} // namespace
