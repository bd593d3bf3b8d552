// Lumaro.exe in its run modes, as a user's Windows runs it: started by hand, installed from its
// settings window, started again by its startup shortcut against the loopback Flickr stand-in.

#include "app/ShellLinker.h"
#include "e2e/LumaroProcess.h"
#include "support/Standin.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>

using namespace exetest;

namespace {

std::string StartupShortcut() {
    return GetSpecialFolderPath(CSIDL_STARTUP) + "\\Lumaro.lnk";
}

// GetTempPathA ends its result with a backslash, so callers append a file name directly.
std::string TempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

bool Exists(const std::string& Path) {
    return GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 0x7F become where char is signed.
std::string Lower(std::string Text) {
    for (char& c : Text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return Text;
}

// "Wallpaper" in HKCU\Control Panel\Desktop, or "(none)".
std::string WallpaperValue() {
    // An existing but empty value comes back as "", distinct from "(none)". A value too long for
    // the buffer makes the call fail and so also reads as "(none)".
    char value[MAX_PATH * 2] = {};
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS) {
        return "(none)";
    }
    return value;
}

// A failed ASSERT leaves only this helper, not the calling test, which then carries on with the
// old value.
void SetWallpaperValue(const std::string& Value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // A REG_SZ size counts the terminating null, so an empty string is stored as one byte.
    RegSetValueExA(key, "Wallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                   static_cast<DWORD>(Value.size() + 1));
    RegCloseKey(key);
}

// A visible dialog or message box of the process, or nullptr.
HWND WaitForDialog(const TLumaro& Lumaro, int Milliseconds = 15000) {
    // "#32770" is the window class Windows gives to dialogs, message boxes included.
    return Lumaro.WaitForVisible("#32770", Milliseconds);
}

std::vector<std::string> StaticTexts(HWND Dialog) {
    std::vector<std::string> texts;
    for (HWND child = GetWindow(Dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // A message box's icon is a Static control too. The type bits hold a number, not flags, so
        // they are masked and compared: SS_ICON is 3, and testing its bits alone would also drop
        // centred text, which is 1.
        if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            texts.push_back(TextOf(child));
        }
    }
    return texts;
}

class LumaroRunModesTest : public ::testing::Test {
protected:
    // A shortcut left by an aborted run would change what the program finds at its start. Deleting
    // a missing file merely fails, so the result is ignored.
    void SetUp() override { DeleteFileA(StartupShortcut().c_str()); }
    void TearDown() override { DeleteFileA(StartupShortcut().c_str()); }

    // GoogleTest builds a new fixture for each test, so the recorded requests start empty every
    // time.
    Standin Service;
};

TEST_F(LumaroRunModesTest, ByHandWithoutShortcutTheDefaultsShowAsNotInstalled) {
    TLumaro lumaro("");
    ASSERT_TRUE(lumaro.Started);
    HWND settings = lumaro.WaitForVisible("TfrmMain");
    ASSERT_NE(settings, nullptr);
    Sleep(200);
    // Both state labels exist at once and only their visibility tells the state, so the lookup has
    // to find hidden controls as well.
    HWND notInstalled = FindDescendant(settings, "Static", "Not installed: Will not run at startup");
    HWND installed = FindDescendant(settings, "Static", "Installed: Will automatically run at startup.");
    HWND remove = FindDescendant(settings, "Button", "Remove from startup");
    ASSERT_NE(notInstalled, nullptr);
    ASSERT_NE(installed, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(IsWindowVisible(notInstalled));
    EXPECT_FALSE(IsWindowVisible(installed));
    EXPECT_FALSE(IsWindowEnabled(remove));
    HWND countdown = FindDescendant(FindDescendant(settings, "Button", "Countdown time"), "Edit");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(SentTextOf(countdown), "10");

    // Its close box, with nothing changed, ends the program without a question.
    PostMessageA(settings, WM_CLOSE, 0, 0);
    EXPECT_EQ(lumaro.WaitForExit(), 0);
    EXPECT_FALSE(Exists(StartupShortcut()));
}

// Stored settings that do not read: the standard error box, then the program ends.
TEST_F(LumaroRunModesTest, ASettingsReadFailureIsShownAndTheProgramEnds) {
    // The settings are fields parted by "#", the countdown first. Here "abc" stands in its place
    // and the other fields are numbers and a tag, so the error can only come from the countdown.
    ASSERT_TRUE(CreateLinkInFolder("Lumaro", GetSpecialFolderPath(CSIDL_STARTUP), WindowsPath(LUMARO_EXE),
                                   "\"abc#1#1#0#beach\"", "Lumaro"));
    TLumaro lumaro(" \"abc#1#1#0#beach\"");
    ASSERT_TRUE(lumaro.Started);
    HWND box = WaitForDialog(lumaro);
    ASSERT_NE(box, nullptr) << "no error box";
    Sleep(200);
    EXPECT_EQ(TextOf(box), "Lumaro");
    EXPECT_EQ(StaticTexts(box), std::vector<std::string>{"'abc' is not a valid integer value"});
    EXPECT_EQ(lumaro.VisibleWindows(), std::vector<std::string>{"#32770"}) << "no window of the program";
    // Posted, not sent: a sent click would hold the test until the program had finished handling
    // it.
    PostMessageA(FindDescendant(box, "Button", "OK"), BM_CLICK, 0, 0);
    std::vector<std::string> seen;
    EXPECT_EQ(lumaro.WaitForExit(15000, &seen), 0);
    for (const std::string& window : seen) {
        EXPECT_EQ(window, "#32770");
    }
}

TEST_F(LumaroRunModesTest, InstalledFromTheWindowItChangesTheWallpaperUnattendedAndEnds) {
    {
        TLumaro lumaro("");
        ASSERT_TRUE(lumaro.Started);
        HWND settings = lumaro.WaitForVisible("TfrmMain");
        ASSERT_NE(settings, nullptr);
        Sleep(200);
        // A countdown of 0 typed into its box: no preview window at the next start.
        HWND countdown = FindDescendant(FindDescendant(settings, "Button", "Countdown time"), "Edit");
        ASSERT_NE(countdown, nullptr);
        // Sent, because WM_SETTEXT carries a pointer and Windows copies the text to the other
        // process only for a sent message.
        SendMessageA(countdown, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0"));
        PostMessageA(FindDescendant(settings, "Button", "Install/Save changes"), BM_CLICK, 0, 0);
        // The posted click returns before the shortcut is written, so its file is polled every 50
        // ms for up to 10 seconds.
        for (int waited = 0; waited < 10000 && !Exists(StartupShortcut()); waited += 50) {
            Sleep(50);
        }
        ASSERT_TRUE(Exists(StartupShortcut()));
        Sleep(200);
        EXPECT_TRUE(IsWindowVisible(
            FindDescendant(settings, "Static", "Installed: Will automatically run at startup.")));
        EXPECT_TRUE(IsWindowEnabled(FindDescendant(settings, "Button", "Remove from startup")));
        PostMessageA(FindDescendant(settings, "Button", "Exit"), BM_CLICK, 0, 0);
        EXPECT_EQ(lumaro.WaitForExit(), 0);
    }
    TLinkInfo link;
    ASSERT_TRUE(ReadLink(StartupShortcut(), link));
    // In order: countdown 0, source 1 (Large), position 1 (Stretch), 0 for no size shown, then the
    // two tags. The quotes belong to the text and keep it one argument.
    EXPECT_EQ(link.Arguments, "\"0#1#1#0#beach#puppy\"");
    EXPECT_EQ(link.Description, "Lumaro");

    // Started as Windows starts the shortcut at log-on.
    const std::string bitmap = TempFolder() + "Lumaro.bmp";
    // With the old bitmap and wallpaper value gone, the checks below can pass only through this
    // run.
    DeleteFileA(bitmap.c_str());
    SetWallpaperValue("");
    SetEnvironmentVariableA("LUMARO_FLICKR_ENDPOINT", Service.Url().c_str());
    TLumaro lumaro(" " + link.Arguments, link.PathName);
    ASSERT_TRUE(lumaro.Started);
    std::vector<std::string> seen;
    EXPECT_EQ(lumaro.WaitForExit(60000, &seen), 0);
    SetEnvironmentVariableA("LUMARO_FLICKR_ENDPOINT", nullptr);
    // The streamed message is evaluated only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(seen.empty()) << "a window was shown: " << seen.front();
    EXPECT_EQ(Lower(WallpaperValue()), Lower(bitmap));
    EXPECT_TRUE(Exists(bitmap));
    EXPECT_FALSE(Service.RequestsTo("/services/rest/").empty());
}

// The usual log-on: a countdown above 0 shows the preview window alone, which goes when the wallpaper
// is set, and the program ends.
TEST_F(LumaroRunModesTest, AtLogOnWithACountdownThePreviewAloneShowsUntilTheWallpaperIsSet) {
    const std::string arguments = "\"1#2#1#0#beach\"";
    ASSERT_TRUE(CreateLinkInFolder("Lumaro", GetSpecialFolderPath(CSIDL_STARTUP), WindowsPath(LUMARO_EXE),
                                   arguments, "Lumaro"));
    const std::string bitmap = TempFolder() + "Lumaro.bmp";
    DeleteFileA(bitmap.c_str());
    SetWallpaperValue("");
    SetEnvironmentVariableA("LUMARO_FLICKR_ENDPOINT", Service.Url().c_str());
    TLumaro lumaro(" " + arguments);
    // The process got its own copy of the environment when it was created, so the variable can go
    // at once.
    SetEnvironmentVariableA("LUMARO_FLICKR_ENDPOINT", nullptr);
    ASSERT_TRUE(lumaro.Started);
    std::vector<std::string> seen;
    EXPECT_EQ(lumaro.WaitForExit(60000, &seen), 0);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "TfrmPreview"), seen.end()) << "no preview window";
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "TfrmMain"), seen.end()) << "the settings window showed";
    EXPECT_EQ(Lower(WallpaperValue()), Lower(bitmap));
    EXPECT_TRUE(Exists(bitmap));
    // The Medium size, by the source option of the stored settings.
    EXPECT_EQ(Service.RequestsTo("/services/rest/").size(), 2u) << "one search, one size list";
}

// The shortcut holds its settings in the ANSI code page (Windows-1252 here); the service reads UTF-8.
TEST_F(LumaroRunModesTest, AtLogOnATagWithAnAccentGoesOutAsUtf8AndTheChangeCompletes) {
    // 0xFC is u with an umlaut in Windows-1252. The escape ends before the "r", which is no hex
    // digit.
    const std::string arguments = "\"0#1#1#0#Z\xFCrich\"";
    ASSERT_TRUE(CreateLinkInFolder("Lumaro", GetSpecialFolderPath(CSIDL_STARTUP), WindowsPath(LUMARO_EXE),
                                   arguments, "Lumaro"));
    TLinkInfo link;
    ASSERT_TRUE(ReadLink(StartupShortcut(), link));
    ASSERT_EQ(link.Arguments, arguments) << "the shortcut keeps the tag in the ANSI code page";
    const std::string bitmap = TempFolder() + "Lumaro.bmp";
    DeleteFileA(bitmap.c_str());
    SetWallpaperValue("");
    SetEnvironmentVariableA("LUMARO_FLICKR_ENDPOINT", Service.Url().c_str());
    TLumaro lumaro(" " + link.Arguments, link.PathName);
    SetEnvironmentVariableA("LUMARO_FLICKR_ENDPOINT", nullptr);
    ASSERT_TRUE(lumaro.Started);
    std::vector<std::string> seen;
    EXPECT_EQ(lumaro.WaitForExit(60000, &seen), 0);
    EXPECT_TRUE(seen.empty()) << "a window was shown: " << seen.front();
    const std::vector<Standin::Request> requests = Service.RequestsTo("/services/rest/");
    ASSERT_FALSE(requests.empty());
    // The one byte 0xFC becomes C3 BC in UTF-8, hence %C3%BC. The "&" on both sides makes sure the
    // tag is complete and the only one.
    EXPECT_NE(requests.front().Target.find("&tags=Z%C3%BCrich&"), std::string::npos)
        << requests.front().Target;
    EXPECT_EQ(Lower(WallpaperValue()), Lower(bitmap));
    EXPECT_TRUE(Exists(bitmap));
}

} // namespace
