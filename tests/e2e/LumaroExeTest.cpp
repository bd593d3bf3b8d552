// Lumaro.exe started by hand, with no argument: the settings window alone, on its "Tags" page.

#include "e2e/LumaroProcess.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace exetest;
using uitest::S;

namespace {

// The program creates both of its windows, but only the settings window may be visible. The client
// size is compared through S, and the tab control, sheet and list box are then read from outside
// the process.
TEST(LumaroExeTest, WithoutArgumentsTheSettingsWindowShowsAloneOnItsTagsPage) {
    TLumaro lumaro("");
    ASSERT_TRUE(lumaro.Started);
    HWND settings = lumaro.WaitForVisible("TfrmMain");
    ASSERT_NE(settings, nullptr) << "no settings window";
    // WaitForVisible returns at the first sighting, so this gives the program time to finish
    // showing its windows before the single checks below.
    Sleep(200);
    EXPECT_EQ(TextOf(settings), "Lumaro");
    RECT client{};
    GetClientRect(settings, &client);
    EXPECT_EQ(client.right, S(334));
    EXPECT_EQ(client.bottom, S(308));

    HWND preview = FindOf(lumaro.Id(), "TfrmPreview");
    // FindOf ignores visibility, so it finds the preview window while it is hidden.
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(TextOf(preview), "Lumaro");
    EXPECT_FALSE(IsWindowVisible(preview));
    EXPECT_EQ(lumaro.VisibleWindows(), std::vector<std::string>{"TfrmMain"});

    HWND tabs = ChildOfClass(settings, "SysTabControl32");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    // ChildOfClass sees direct children only, so the way to the list box goes one level at a time:
    // settings, tab control, sheet, list.
    HWND tags = ChildOfClass(tabs, "TTabSheet");
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(TextOf(tags), "Tags");
    EXPECT_TRUE(IsWindowVisible(tags));
    HWND list = ChildOfClass(tags, "ListBox");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    std::vector<std::string> items;
    for (int i = 0; i < 2; ++i) {
        // Across processes the text travels in Unicode.
        wchar_t text[64] = {};
        // LB_GETTEXT takes no buffer size, so the buffer must be large enough for the item. The
        // count of 2 asserted above keeps both indexes valid.
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        char narrow[64] = {};
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
        items.push_back(narrow);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"beach", "puppy"}));

    // Closing the main window (the hidden preview window) ends the program with exit code 0.
    EXPECT_EQ(lumaro.CloseMainWindow(), 0);
}

TEST(LumaroExeTest, OnlyPairsOfQuotesCountAsNoArgument) {
    // The command line becomes the quoted program path followed by two empty quoted arguments.
    TLumaro lumaro(" \"\" \"\"");
    ASSERT_TRUE(lumaro.Started);
    EXPECT_NE(lumaro.WaitForVisible("TfrmMain"), nullptr);
    EXPECT_EQ(lumaro.CloseMainWindow(), 0);
}

// Nothing to run and no window that could end it: the program ends by itself.
TEST(LumaroExeTest, TwoArgumentsShowNoWindowAndEnd) {
    TLumaro lumaro(" one two");
    ASSERT_TRUE(lumaro.Started);
    std::vector<std::string> seen;
    // Visible windows are sampled about every 50 ms until the program ends, and not one may turn
    // up. The call to front() below runs only when the list is not empty.
    EXPECT_EQ(lumaro.WaitForExit(15000, &seen), 0);
    EXPECT_TRUE(seen.empty()) << seen.front();
}

TEST(LumaroExeTest, CarriesItsManifestIconsAndVersion) {
    const std::string path = WindowsPath(LUMARO_EXE);
    // Mapped as data, so the resources can be read without running code from the program.
    HMODULE exe = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    // Resource type 24 is a manifest.
    HRSRC manifest = FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(manifest, nullptr);
    // Resource data has no terminating NUL, so the length comes from SizeofResource.
    const std::string text(static_cast<const char*>(LockResource(LoadResource(exe, manifest))),
                           SizeofResource(exe, manifest));
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(text.find("<dpiAware"), std::string::npos);

    // The application's icon first (index 0), then the preview window's 32 x 32, 16-colour icon.
    for (int id : {1, 2}) {
        // Resource type 14 is an icon group: a 6-byte header with the entry count in bytes 4 and
        // 5, low byte first, then 14 bytes per entry. Entry 1 thus starts at byte 20. The first
        // three bytes of an entry are width, height and colour count.
        HRSRC group = FindResourceA(exe, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14));
        ASSERT_NE(group, nullptr) << id;
        const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(exe, group)));
        const int count = directory[4] | (directory[5] << 8);
        bool large16 = false;
        for (int i = 0; i < count; ++i) {
            const BYTE* entry = directory + 6 + 14 * i;
            large16 = large16 || (entry[0] == 32 && entry[1] == 32 && entry[2] == 16);
        }
        EXPECT_TRUE(large16) << id;
    }
    FreeLibrary(exe);

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    char* version = nullptr;
    UINT length = 0;
    // The returned pointer points into info, which must stay alive while version is read.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                               reinterpret_cast<void**>(&version), &length));
    EXPECT_STREQ(version, "0.2");
}

} // namespace
