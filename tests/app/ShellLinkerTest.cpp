/*
 * Exercises the routines that write and read Windows shortcut files, from two sides. One fixture
 * creates real link files in a temporary folder and checks them through ReadLink, through the
 * shell's Unicode interface and through raw header bytes. The other registers a fake COM object
 * for CLSID_ShellLink, so the same routines run against a recorder whose call list, answers and
 * reference count the tests can compare. The fake must be registered after COM is initialised and
 * revoked before it is shut down. Tests without a fixture cover the show-command mappings, the
 * special folder lookup and the ownership of item-id lists.
 */
#include "app/ShellLinker.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// A directory of that name counts as absent, as does a path whose attributes cannot be read.
bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The fatal assertion compiles only because the function returns void, and it leaves only this
// helper: a caller carries on after a failed write. Binary mode keeps line ends as given, so the
// byte counts that the tests cut at stay exact.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives an empty string, which StoredShowCmd turns into -1 through
// its size check.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names of the plain files in `folder`.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    // A missing folder gives an empty list rather than a failure. RemoveFolder depends on this
    // when SetUp calls it before the folder exists.
    if (find == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        // The entries "." and ".." are directories too, so this test drops them along with real
        // subfolders.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.emplace_back(data.cFileName);
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // The names keep the order in which the search found them. Nothing is sorted here, yet two
    // tests compare the result with a list in alphabetical order.
    return names;
}

// A null list and a list without a file-system path both give an empty string, so a failed
// comparison shows "" instead of crashing. The buffer has MAX_PATH characters because the shell
// function takes no size and expects that much.
std::string PathOfIdList(PCIDLIST_ABSOLUTE list) {
    char path[MAX_PATH] = {};
    return list != nullptr && SHGetPathFromIDListA(list, path) ? path : "";
}

// Checks that a record is back at its empty values. The checks are non-fatal, so one run reports
// each field that kept an old value.
void ExpectCleared(const TLinkInfo& info) {
    EXPECT_EQ(info.PathName, "");
    EXPECT_FALSE(info.IDList);
    EXPECT_EQ(info.WorkingDirectory, "");
    EXPECT_EQ(info.Arguments, "");
    EXPECT_EQ(info.Description, "");
    EXPECT_EQ(info.IconLocation, "");
    EXPECT_EQ(info.IconIndex, 0);
    EXPECT_EQ(info.HotKey, 0);
    EXPECT_EQ(info.ShowState, wsNormal);
}

// What a link file holds, read through the shell's Unicode interface with buffers far larger than the
// routines under test use: an independent view of what was written.
struct TRawLink {
    bool Loaded = false;
    std::wstring Description, WorkingDirectory, Arguments, IconFile;
    // An index of -1 differs from those the tests write to real links (0, 1 and 3), so a value
    // that was not read does not pass for a stored one.
    int IconIndex = -1;
    WORD HotKey = 0;
};

// Loads the link with a COM object of its own and copies the fields out. A failure at any stage up
// to the load leaves Loaded false, which callers assert on before they compare texts.
TRawLink ReadRawLink(const std::string& linkFile) {
    TRawLink raw;
    const HRESULT init = CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // Widens character by character, which is correct only for ASCII paths.
        std::wstring name(linkFile.begin(), linkFile.end());
        if (file->Load(name.c_str(), STGM_READ) == S_OK) {
            raw.Loaded = true;
            std::vector<wchar_t> buffer(4096);
            // The buffer is zeroed before each getter, so a getter that writes nothing yields an
            // empty text and not the one read before it. The returned string ends at the first
            // zero.
            const auto text = [&](auto getter) {
                buffer.assign(buffer.size(), L'\0');
                getter(buffer.data(), int(buffer.size()));
                return std::wstring(buffer.data());
            };
            raw.Description = text([&](wchar_t* b, int n) { link->GetDescription(b, n); });
            raw.WorkingDirectory = text([&](wchar_t* b, int n) { link->GetWorkingDirectory(b, n); });
            raw.Arguments = text([&](wchar_t* b, int n) { link->GetArguments(b, n); });
            raw.IconFile = text([&](wchar_t* b, int n) { link->GetIconLocation(b, n, &raw.IconIndex); });
            link->GetHotkey(&raw.HotKey);
        }
    }
    // Both interfaces are released before COM is shut down, because CoUninitialize may unload the
    // library that their code lives in.
    if (file != nullptr) {
        file->Release();
    }
    if (link != nullptr) {
        link->Release();
    }
    // Only a successful CoInitialize may be paired with CoUninitialize. S_FALSE, for a thread that
    // is already initialised, counts as success and needs the pairing too.
    if (SUCCEEDED(init)) {
        CoUninitialize();
    }
    return raw;
}

// The show command in a link file's header (a 32-bit value at offset 0x3C of the shell-link format).
int StoredShowCmd(const std::string& linkFile) {
    const std::string bytes = ReadFileBytes(linkFile);
    // The value takes the four bytes 0x3C to 0x3F, so a file needs at least 0x40 bytes. A shorter
    // one gives -1, which matches none of the show commands the tests expect.
    if (bytes.size() < 0x40) {
        return -1;
    }
    uint32_t value = 0;
    // The value is little-endian, so the loop starts at the highest byte: 07 00 00 00 gives 0, 0,
    // 0 and then 7. The cast to unsigned char stops a byte of 0x80 or more from being
    // sign-extended over the bits gathered so far.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[0x3C + i]);
    }
    return int(value);
}

// Like the widening in ReadRawLink, this holds only for ASCII text, which is what the tests write.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Runs `body` on a thread of its own, so that the thread's COM state is exactly what the test makes it.
void OnNewThread(const std::function<void()>& body) {
    // The join comes before the return, so a body may capture the caller's locals by reference. A
    // fatal assertion inside the body ends only the body, and the test goes on after this call.
    std::thread(body).join();
}

// Every test works in a folder of its own below the prefix's temporary folder, with a real target file.
class ShellLinkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        // The returned path ends in a backslash, which is why the folder name can be appended
        // without a separator.
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        TempFolder = temp;
        // The process id keeps test runs that go on at the same time out of each other's folder.
        Folder = TempFolder + "LumaroShellLinker" + std::to_string(GetCurrentProcessId());
        // Clears what an earlier run with the same process id may have left. The result is ignored
        // because the folder is normally absent, and then removal reports failure.
        RemoveFolder();
        ASSERT_TRUE(CreateDirectoryA(Folder.c_str(), nullptr)) << Folder;
        Target = Folder + "\\Target.exe";
        // Two bytes are enough: the tests only need a file that exists for the link to name, and
        // do not run it.
        WriteFileBytes(Target, "MZ");
        Other = Folder + "\\Other.exe";
        WriteFileBytes(Other, "MZ");
    }
    void TearDown() override { EXPECT_TRUE(RemoveFolder()) << "test folder left behind: " << GetLastError(); }

    // Deletes the plain files and then the folder itself. RemoveDirectoryA refuses a folder that
    // is not empty, so a file still in use or a subfolder makes the result false, and TearDown
    // reports it.
    bool RemoveFolder() {
        for (const std::string& name : FilesIn(Folder)) {
            DeleteFileA((Folder + "\\" + name).c_str());
        }
        return RemoveDirectoryA(Folder.c_str());
    }

    std::string TempFolder;
    std::string Folder;
    std::string Target;
    std::string Other;
};

// The values 3 and 255 are forced in by casts. They must give SW_SHOWNORMAL, so a window state
// read from a damaged setting still yields a usable command.
TEST(ShowCmdMapping, WindowStateToShowCmd) {
    const struct {
        TWindowState State;
        int ShowCmd;
    } cases[] = {
        {wsNormal, SW_SHOWNORMAL},
        {wsMinimized, SW_SHOWMINNOACTIVE},
        {wsMaximized, SW_SHOWMAXIMIZED},
        {static_cast<TWindowState>(3), SW_SHOWNORMAL},
        {static_cast<TWindowState>(255), SW_SHOWNORMAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowStateToShowCmd(c.State), c.ShowCmd) << "state " << int(c.State);
    }
}

// The mapping back is not a plain inverse. Both SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE read as
// minimised, although only the second is ever written, while SW_MINIMIZE and SW_FORCEMINIMIZE read
// as normal, like numbers that are no show command at all.
TEST(ShowCmdMapping, ShowCmdToWindowState) {
    const struct {
        int ShowCmd;
        TWindowState State;
    } cases[] = {
        {SW_SHOWMINIMIZED, wsMinimized},
        {SW_SHOWMINNOACTIVE, wsMinimized},
        {SW_SHOWMAXIMIZED, wsMaximized},
        {SW_SHOWNORMAL, wsNormal},
        {SW_MINIMIZE, wsNormal},
        {SW_HIDE, wsNormal},
        {SW_SHOWNOACTIVATE, wsNormal},
        {SW_FORCEMINIMIZE, wsNormal},
        {-1, wsNormal},
        {1000, wsNormal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowCmdToWindowState(c.ShowCmd), c.State) << "show command " << c.ShowCmd;
    }
}

// Follows one link through creation and reading. The caller gives only a name, folder, target,
// arguments and description; the working directory, the icon and the window state are filled in by
// CreateLinkInFolder and checked here too.
TEST_F(ShellLinkerTest, LinkInFolderReadsBackWhole) {
    ASSERT_TRUE(CreateLinkInFolder("Lumaro", Folder, Target, "-t \"sunset beach\" 30", "Wallpaper changer"));
    const std::string linkFile = Folder + "\\Lumaro.lnk";
    ASSERT_TRUE(FileExists(linkFile));

    TLinkInfo info;
    ASSERT_TRUE(ReadLink(linkFile, info));
    EXPECT_EQ(info.PathName, Target);
    ASSERT_TRUE(info.IDList);
    EXPECT_EQ(PathOfIdList(info.IDList.Get()), Target);
    // The trailing backslash is expected: the working directory is the front part of the target
    // path, up to and including its last separator.
    EXPECT_EQ(info.WorkingDirectory, Folder + "\\");
    EXPECT_EQ(info.Arguments, "-t \"sunset beach\" 30");
    EXPECT_EQ(info.Description, "Wallpaper changer");
    EXPECT_EQ(info.IconLocation, Target);
    EXPECT_EQ(info.IconIndex, 0);
    EXPECT_EQ(info.HotKey, 0);
    EXPECT_EQ(info.ShowState, wsNormal);

    const TRawLink raw = ReadRawLink(linkFile);
    ASSERT_TRUE(raw.Loaded);
    EXPECT_EQ(StoredShowCmd(linkFile), SW_SHOWNORMAL);
    // Reads the stored icon file directly, because ReadLink cannot settle the matter: it gives the
    // target path as the icon when the link holds no icon text.
    EXPECT_EQ(raw.IconFile, Wide(Target));
}

TEST_F(ShellLinkerTest, LinkWithEveryFieldReadsBack) {
    // The low byte holds the key and the high byte the modifiers: 'L' is 0x4C and control with alt
    // is 2 | 4 = 6, so the word is 0x064C.
    const uint16_t hotKey = MAKEWORD('L', HOTKEYF_CONTROL | HOTKEYF_ALT);
    const struct {
        TWindowState State;
        int Stored;
    } cases[] = {
        {wsNormal, SW_SHOWNORMAL}, {wsMinimized, SW_SHOWMINNOACTIVE}, {wsMaximized, SW_SHOWMAXIMIZED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.State));
        // Each state gets a file of its own, so a pass cannot read back what an earlier one wrote.
        const std::string linkFile = Folder + "\\Every" + std::to_string(int(c.State)) + ".lnk";
        ASSERT_TRUE(
            CreateLink(linkFile, Target, "All fields", "C:\\windows", "/x 1", Other, 3, hotKey, c.State));

        TLinkInfo info;
        ASSERT_TRUE(ReadLink(linkFile, info));
        EXPECT_EQ(info.PathName, Target);
        EXPECT_TRUE(info.IDList);
        EXPECT_EQ(info.WorkingDirectory, "C:\\windows");
        EXPECT_EQ(info.Arguments, "/x 1");
        EXPECT_EQ(info.Description, "All fields");
        EXPECT_EQ(info.IconLocation, Other);
        EXPECT_EQ(info.IconIndex, 3);
        EXPECT_EQ(info.HotKey, hotKey);
        // Wine's loader does not restore the stored show command, so the file's header is read instead; the
        // reading side is covered with the substitute link object below.
        EXPECT_EQ(StoredShowCmd(linkFile), c.Stored);
    }
}

// Path and item-id list name different files on purpose. When both are given, the list decides,
// and the path read back follows it.
TEST_F(ShellLinkerTest, GivenItemIdListNamesTheTarget) {
    PIDLIST_ABSOLUTE other = ILCreateFromPathA(Other.c_str());
    ASSERT_NE(other, nullptr);
    // Puts the list the shell allocated under an owner before any later assertion can leave the
    // test. CreateLink is lent only the raw pointer.
    TItemIdList owned(other);
    const std::string linkFile = Folder + "\\ByIdList.lnk";
    ASSERT_TRUE(CreateLink(linkFile, Target, "", "", "", "", 0, 0, wsNormal, owned.Get()));

    TLinkInfo info;
    ASSERT_TRUE(ReadLink(linkFile, info));
    EXPECT_EQ(PathOfIdList(info.IDList.Get()), Other);
    EXPECT_EQ(info.PathName, Other);
}

// An empty icon file is stored as empty, and ReadLink then answers with the target path and index
// 0. The other empty texts must stay empty, without such a fallback.
TEST_F(ShellLinkerTest, LinkWithoutIconFileGivesTargetAsIcon) {
    const std::string linkFile = Folder + "\\NoIcon.lnk";
    ASSERT_TRUE(CreateLink(linkFile, Target, "", "", "", "", 0, 0, wsNormal));
    TLinkInfo info;
    ASSERT_TRUE(ReadLink(linkFile, info));
    EXPECT_EQ(info.IconLocation, Target);
    EXPECT_EQ(info.IconIndex, 0);
    EXPECT_EQ(info.Description, "");
    EXPECT_EQ(info.Arguments, "");
}

// Each text is longer than the 259 characters that ReadLink can return: 300, 300, 311 and 323. The
// raw reader proves that writing loses nothing, so the cut seen afterwards comes from reading
// alone. The directory and icon file need not exist, since a link stores them as text.
TEST_F(ShellLinkerTest, LongTextsAreWrittenWholeAndReadBackCut) {
    const std::string description(300, 'd');
    const std::string workingDirectory = "C:\\" + std::string(297, 'w');
    const std::string arguments = "-" + std::string(310, 'a');
    const std::string iconFile = "C:\\" + std::string(320, 'i');
    const std::string linkFile = Folder + "\\Long.lnk";
    ASSERT_TRUE(
        CreateLink(linkFile, Target, description, workingDirectory, arguments, iconFile, 1, 0, wsNormal));

    const TRawLink raw = ReadRawLink(linkFile);
    ASSERT_TRUE(raw.Loaded);
    EXPECT_EQ(raw.Description, Wide(description));
    EXPECT_EQ(raw.WorkingDirectory, Wide(workingDirectory));
    EXPECT_EQ(raw.Arguments, Wide(arguments));
    EXPECT_EQ(raw.IconFile, Wide(iconFile));

    TLinkInfo info;
    ASSERT_TRUE(ReadLink(linkFile, info));
    // ReadLink works with buffers of MAX_PATH, 260 characters, one of which goes to the
    // terminating zero. That leaves the first 259 characters of each text.
    EXPECT_EQ(info.Description, description.substr(0, MAX_PATH - 1));
    EXPECT_EQ(info.WorkingDirectory, workingDirectory.substr(0, MAX_PATH - 1));
    EXPECT_EQ(info.Arguments, arguments.substr(0, MAX_PATH - 1));
    EXPECT_EQ(info.IconLocation, iconFile.substr(0, MAX_PATH - 1));
    EXPECT_EQ(info.IconIndex, 1);
    EXPECT_EQ(info.PathName, Target);
}

TEST_F(ShellLinkerTest, LinkFileNameMustFitThePathBuffer) {
    const std::string stem = Folder + "\\";
    // Pads the name with 'n' so that the whole path has exactly the given length, the 4 being the
    // ".lnk" ending. The total must be at least the stem plus 4, or the unsigned subtraction wraps
    // to a huge count.
    const auto nameOfLength = [&](size_t total) {
        return stem + std::string(total - stem.size() - 4, 'n') + ".lnk";
    };

    // With 259 characters and the terminator, the name fills the 260-character buffer exactly: the
    // longest name that is accepted.
    const std::string fits = nameOfLength(MAX_PATH - 1);
    ASSERT_EQ(fits.size(), 259u);
    EXPECT_TRUE(CreateLink(fits, Target, "", "", "", "", 0, 0, wsNormal));
    EXPECT_TRUE(FileExists(fits));
    TLinkInfo info;
    EXPECT_TRUE(ReadLink(fits, info));
    EXPECT_EQ(info.PathName, Target);
    // Removed so that the listing at the end of the test shows only the two files made by SetUp.
    ASSERT_TRUE(DeleteFileA(fits.c_str()));

    // The first length, 260, is the exact limit: the characters alone would fit the buffer, but
    // the terminator would not.
    for (const size_t length : {size_t(MAX_PATH), size_t(MAX_PATH + 1), size_t(400)}) {
        SCOPED_TRACE(length);
        const std::string tooLong = nameOfLength(length);
        EXPECT_FALSE(CreateLink(tooLong, Target, "", "", "", "", 0, 0, wsNormal));
        // Here the name alone already has the full length, so the path with folder and ending is
        // longer still.
        EXPECT_FALSE(CreateLinkInFolder(std::string(length, 'n'), Folder, Target, "", ""));
        // On the first pass the record still holds the link read above, so this also shows that a
        // refused name clears old contents. A reader that returned early without clearing would
        // fail here.
        EXPECT_FALSE(ReadLink(tooLong, info));
        ExpectCleared(info);
    }
    // Nothing saved, not even under a shortened name.
    EXPECT_EQ(FilesIn(Folder), (std::vector<std::string>{"Other.exe", "Target.exe"}));
}

TEST_F(ShellLinkerTest, UnwritableLinkFileNameSavesNothing) {
    // The folder does not exist, and saving must not create it.
    EXPECT_FALSE(CreateLinkInFolder("Lumaro", Folder + "\\missing", Target, "", ""));
    // The explicit count of 8 keeps the zero inside the string. If the name were passed on as a C
    // string it would end there, and the link would be saved under the name "a"; the listing below
    // would show that file.
    EXPECT_FALSE(CreateLink(Folder + std::string("\\a\0b.lnk", 8), Target, "", "", "", "", 0, 0, wsNormal));
    EXPECT_EQ(FilesIn(Folder), (std::vector<std::string>{"Other.exe", "Target.exe"}));
}

TEST_F(ShellLinkerTest, ReadingWhatIsNoLinkGivesFalseAndClearedRecord) {
    const std::string good = Folder + "\\Good.lnk";
    ASSERT_TRUE(CreateLinkInFolder("Good", Folder, Target, "args", "desc"));
    const std::string bytes = ReadFileBytes(good);
    // The cut below must be a true part of a valid header, so the source has to be longer than the
    // 76 bytes a header takes.
    ASSERT_GT(bytes.size(), 76u);

    const std::string text = Folder + "\\Text.lnk";
    WriteFileBytes(text, "This is a text file, not a shortcut.\r\n");
    const std::string empty = Folder + "\\Empty.lnk";
    WriteFileBytes(empty, "");
    const std::string header = Folder + "\\Header.lnk";
    WriteFileBytes(header, bytes.substr(0, 20));

    // Besides the damaged files, the list holds a missing file, the test folder itself and an
    // empty name. They fail at different points, but the caller must see the same result for each:
    // false and an empty record.
    for (const std::string& file : {Folder + "\\Missing.lnk", text, empty, header, Folder, std::string()}) {
        SCOPED_TRACE(file);
        TLinkInfo info;
        ASSERT_TRUE(ReadLink(good, info)); // a filled record, to see that it is cleared
        EXPECT_FALSE(ReadLink(file, info));
        ExpectCleared(info);
    }
}

// A link file cut short anywhere in its header or after its item-id list reads as no link or as what it
// still holds. Cuts inside the item-id list are left out: Wine's loader keeps a short-read list without
// checking the count, then walks its uninitialised rest, which may crash inside shell32.
TEST_F(ShellLinkerTest, TruncatedLinkFilesNeverHalfFillTheRecord) {
    const std::string good = Folder + "\\Good.lnk";
    ASSERT_TRUE(CreateLinkInFolder("Good", Folder, Target, "args", "desc"));
    const std::string bytes = ReadFileBytes(good);
    // The fixed header takes 0x4C = 76 bytes. In a link that carries an item-id list, a two-byte
    // size follows, and then the list itself.
    constexpr size_t headerSize = 0x4C;
    ASSERT_GT(bytes.size(), headerSize + 2);
    // Reads the size as little-endian and adds it to the 78 bytes before the list. Size bytes 14
    // 01 give 0x14 | 0x100 = 276, so the list would end at offset 354. The shift binds tighter
    // than the bitwise or, so the sum needs no more brackets.
    const size_t idListEnd = headerSize + 2 +
                             (static_cast<unsigned char>(bytes[headerSize]) |
                              static_cast<unsigned char>(bytes[headerSize + 1]) << 8);
    ASSERT_LT(idListEnd, bytes.size());

    const std::string cut = Folder + "\\Cut.lnk";
    // Runs from an empty file to one byte short of the whole, so the complete link is not among
    // the cases.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // Both edges stay in the test: 78 bytes, where the size is present but nothing of the
        // list, and idListEnd, where the list is whole and nothing follows. With a list ending at
        // 354, lengths 79 to 353 are skipped.
        if (length > headerSize + 2 && length < idListEnd) {
            continue;
        }
        SCOPED_TRACE(length);
        WriteFileBytes(cut, bytes.substr(0, length));
        TLinkInfo info;
        const bool read = ReadLink(cut, info);
        // With 76 bytes or fewer there is no item-id list to read, so failure is required. Beyond
        // that either result is accepted, provided the record agrees with it: a list on success,
        // empty fields on failure.
        if (length <= headerSize) {
            EXPECT_FALSE(read);
        }
        if (read) {
            EXPECT_TRUE(info.IDList);
        } else {
            ExpectCleared(info);
        }
    }
}

TEST(SpecialFolder, StartupFolderHasNoTrailingSeparator) {
    const std::string startup = GetSpecialFolderPath(CSIDL_STARTUP);
    ASSERT_FALSE(startup.empty());
    // Callers put their own backslash before the file name, as CreateLinkInFolder does with its
    // folder.
    EXPECT_NE(startup.back(), '\\');
    const std::string tail = "\\Start Menu\\Programs\\StartUp";
    // Guards the subtraction below, which is unsigned and would wrap if the path were shorter than
    // the expected ending.
    ASSERT_GT(startup.size(), tail.size());
    // Compared without regard to case, because the spelling of the last folder name differs
    // between systems.
    EXPECT_EQ(lstrcmpiA(startup.substr(startup.size() - tail.size()).c_str(), tail.c_str()), 0) << startup;

    char expected[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, expected), S_OK);
    EXPECT_EQ(startup, expected);
}

TEST(SpecialFolder, UnknownOrVirtualFolderGivesEmpty) {
    // CSIDL_DRIVES is a valid identifier for a virtual folder that has no place in the file
    // system. It must give the same empty string as numbers the shell does not know.
    for (const int folder : {0xFF, 0x7FFF, -1, CSIDL_DRIVES}) {
        EXPECT_EQ(GetSpecialFolderPath(folder), "") << "folder " << folder;
    }
}

TEST_F(ShellLinkerTest, ComStaysAsTheThreadHadIt) {
    // Covers a successful write, a successful read and a failed read, because each way out of the
    // routines has to restore COM. The checks are non-fatal, so the thread still reaches its own
    // CoUninitialize.
    const auto useLinks = [this] {
        EXPECT_TRUE(CreateLinkInFolder("Balance", Folder, Target, "", ""));
        TLinkInfo info;
        EXPECT_TRUE(ReadLink(Folder + "\\Balance.lnk", info));
        EXPECT_EQ(info.PathName, Target);
        EXPECT_FALSE(ReadLink(Folder + "\\Missing.lnk", info));
    };

    // A thread without COM: the routines initialise it themselves and leave it uninitialised.
    OnNewThread([&] {
        useLinks();
        // S_OK means this is the first initialisation on the thread. If the routines had left one
        // open, the answer would be S_FALSE.
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    });

    // A thread that initialised COM itself keeps it.
    OnNewThread([&] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        useLinks();
        // S_FALSE shows that the thread's own initialisation survived; one CoUninitialize too many
        // in the routines would turn it into S_OK. A call answered with S_FALSE counts as well,
        // hence the two calls below.
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    });

    // A thread in the multithreaded apartment refuses the routines' initialisation; it must keep its own.
    OnNewThread([&] {
        // In this apartment CoInitialize fails with RPC_E_CHANGED_MODE. A routine that still
        // called CoUninitialize afterwards would cancel the initialisation made here.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        useLinks(); // the shell-link object allows both apartment kinds
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        EXPECT_EQ(CoGetApartmentType(&type, &qualifier), S_OK);
        EXPECT_EQ(type, APTTYPE_MTA);
        // Without this qualifier the type alone would prove little: a thread that is no longer
        // initialised can still report the multithreaded apartment implicitly while another thread
        // keeps it alive.
        EXPECT_EQ(qualifier, APTTYPEQUALIFIER_NONE);
        CoUninitialize();
    });
}

// Under Wine every drive letter maps to a host folder, and Z: is the host's root: the link goes to the
// root of the current drive only once that root is shown to be the prefix's own drive_c.
TEST_F(ShellLinkerTest, EmptyFolderWritesToRootOfCurrentDrive) {
    using DosFileName = WCHAR*(CDECL*)(LPCSTR);
    // The function is exported only by Wine, so a null pointer means the test runs on Windows and
    // is skipped. The step through void* avoids a direct cast between unrelated function types.
    const auto dosFileName = reinterpret_cast<DosFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    char prefix[MAX_PATH] = {};
    if (dosFileName == nullptr || GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH) == 0) {
        GTEST_SKIP() << "needs Wine with WINEPREFIX set";
    }
    WCHAR* driveCWide = dosFileName((std::string(prefix) + "/drive_c").c_str());
    ASSERT_NE(driveCWide, nullptr);
    std::string driveC;
    for (const WCHAR* c = driveCWide; *c != 0; ++c) {
        ASSERT_LT(*c, 0x80) << "prefix path must be ASCII";
        driveC += char(*c);
    }
    // Wine allocates the returned path on the process heap and leaves it to the caller to free.
    HeapFree(GetProcessHeap(), 0, driveCWide);

    char saved[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, saved), 0u);
    // Not the test folder: Wine hands every saved link to a helper process that inherits the current
    // directory and would keep the test folder busy until it ends.
    ASSERT_TRUE(SetCurrentDirectoryA(TempFolder.c_str()));
    const std::string marker = "LumaroRootMarker" + std::to_string(GetCurrentProcessId());
    const std::string link = "LumaroRootLink" + std::to_string(GetCurrentProcessId());
    // The destructor runs on each way out, including the early return of a failed assertion, so
    // neither files in the drive's root nor a changed current directory remain. What the lambda
    // captures by reference is declared before it and therefore still alive. Deleting files that
    // were not created does no harm.
    struct Cleanup {
        std::function<void()> Run;
        ~Cleanup() { Run(); }
    } cleanup{[&] {
        DeleteFileA((driveC + "\\" + link + ".lnk").c_str());
        DeleteFileA((driveC + "\\" + marker).c_str());
        SetCurrentDirectoryA(saved);
    }};

    char current[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, current), 0u);
    ASSERT_NE(toupper(current[0]), 'Z') << current;
    // A current directory on a network share starts with two backslashes and has no drive letter,
    // so the root tested below would not be that of a drive.
    ASSERT_EQ(current[1], ':') << current;
    // A file put into drive_c through its host path must show at the current drive's root.
    WriteFileBytes(driveC + "\\" + marker, "marker");
    ASSERT_TRUE(FileExists("\\" + marker)) << "root of " << current << " is not " << driveC;

    // With an empty folder the name becomes a backslash plus the file name, which Windows resolves
    // against the root of the current drive. The same form is used to read the link below.
    ASSERT_TRUE(CreateLinkInFolder(link, "", Target, "root", "At the root"));
    EXPECT_TRUE(FileExists(driveC + "\\" + link + ".lnk"));
    TLinkInfo info;
    ASSERT_TRUE(ReadLink("\\" + link + ".lnk", info));
    EXPECT_EQ(info.PathName, Target);
    EXPECT_EQ(info.Arguments, "root");
    EXPECT_EQ(info.Description, "At the root");
    EXPECT_FALSE(FileExists(Folder + "\\" + link + ".lnk"));
}

// A stand-in for the shell-link object, registered for CLSID_ShellLink on the test's thread: it shows which
// calls the routines make and hands back what the real shell cannot be made to (every show command,
// unterminated texts, a failing save). It lives on the stack; the reference count shows that every
// interface the routines obtained was released again.
class TFakeShellLink : public IShellLinkA, public IPersistFile, public IClassFactory {
public:
    // What it does.
    bool GivePersistFile = true;
    // Returned by Save after the call is recorded, so a failing save still shows up in Calls.
    HRESULT SaveResult = S_OK;
    bool GiveIdList = true;
    int ShowCmd = SW_SHOWNORMAL;
    std::string Text = "text";    // handed out by every text getter
    std::string IconText = "ico"; // handed out as the icon file
    // What it saw.
    std::vector<std::string> Calls;
    // Only counts. Reaching zero destroys nothing, and SubstituteShellLink compares the count with
    // the one it noted after registration.
    LONG References = 0;
    // Keeps the caller's pointer without copying the list, so it is good for comparing while the
    // caller still owns the list.
    PCIDLIST_ABSOLUTE ReceivedIdList = nullptr;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = nullptr;
        // IUnknown is answered through the IShellLinkA base. Each of the three bases has an
        // IUnknown of its own, and COM requires one object to return the same pointer for it on
        // every query.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellLinkA)) {
            *object = static_cast<IShellLinkA*>(this);
        } else if (IsEqualIID(riid, IID_IPersistFile) && GivePersistFile) {
            *object = static_cast<IPersistFile*>(this);
        } else if (IsEqualIID(riid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
        } else {
            // The out pointer was already set to null, as COM requires of a failed query.
            // IShellLinkW ends up here, so the fake serves only callers of the ANSI interface.
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&References)); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(InterlockedDecrement(&References)); }

    // IClassFactory
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        Calls.push_back(IsEqualIID(riid, IID_IShellLinkA) ? "Create:IShellLinkA" : "Create:other");
        // Every creation hands out this same object. Settings and recorded calls therefore carry
        // over between routine calls, which is why tests clear Calls before they compare again.
        return outer != nullptr ? CLASS_E_NOAGGREGATION : QueryInterface(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    // IShellLinkA
    HRESULT STDMETHODCALLTYPE GetPath(LPSTR file, int size, WIN32_FIND_DATAA* data, DWORD flags) override {
        // Size, flags and the presence of a find-data buffer go into one entry, for example
        // "GetPath:260:2:data", so a change to any argument shows in the comparison.
        Calls.push_back("GetPath:" + std::to_string(size) + ":" + std::to_string(flags) +
                        (data ? ":data" : ""));
        return Fill(file, size, Text);
    }
    HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE* list) override {
        Calls.push_back("GetIDList");
        *list = GiveIdList ? ILCreateFromPathA("C:\\windows") : nullptr;
        // S_FALSE is a success code, so a caller that checks only for failure would go on with a
        // null list. On S_OK the list is newly allocated and belongs to the caller.
        return GiveIdList ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE list) override {
        Calls.push_back("SetIDList");
        ReceivedIdList = list;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDescription(LPSTR name, int size) override {
        Calls.push_back("GetDescription:" + std::to_string(size));
        return Fill(name, size, Text);
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR name) override { return Record("SetDescription", name); }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR dir, int size) override {
        Calls.push_back("GetWorkingDirectory:" + std::to_string(size));
        return Fill(dir, size, Text);
    }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR dir) override {
        return Record("SetWorkingDirectory", dir);
    }
    HRESULT STDMETHODCALLTYPE GetArguments(LPSTR args, int size) override {
        Calls.push_back("GetArguments:" + std::to_string(size));
        return Fill(args, size, Text);
    }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCSTR args) override { return Record("SetArguments", args); }
    HRESULT STDMETHODCALLTYPE GetHotkey(WORD* hotKey) override {
        Calls.push_back("GetHotkey");
        *hotKey = 0x0641;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHotkey(WORD hotKey) override {
        // Recorded as a decimal number, so 0x0241 appears as 577.
        return Record("SetHotkey", std::to_string(hotKey));
    }
    HRESULT STDMETHODCALLTYPE GetShowCmd(int* showCmd) override {
        Calls.push_back("GetShowCmd");
        *showCmd = ShowCmd;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int showCmd) override {
        return Record("SetShowCmd", std::to_string(showCmd));
    }
    HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR path, int size, int* index) override {
        // The index handed out is negative, which shows whether the reader keeps the sign.
        Calls.push_back("GetIconLocation:" + std::to_string(size));
        *index = -7;
        return Fill(path, size, IconText);
    }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR path, int index) override {
        return Record("SetIconLocation", std::string(path) + ":" + std::to_string(index));
    }
    HRESULT STDMETHODCALLTYPE SetRelativePath(LPCSTR path, DWORD) override {
        return Record("SetRelativePath", path);
    }
    // Recorded although no test expects it: a call to Resolve would add an entry and break the
    // comparisons of the whole list.
    HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) override { return Record("Resolve", ""); }
    HRESULT STDMETHODCALLTYPE SetPath(LPCSTR file) override { return Record("SetPath", file); }

    // IPersistFile
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
        *id = CLSID_ShellLink;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR name, DWORD mode) override {
        return Record("Load", Narrow(name) + ":" + std::to_string(mode));
    }
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR name, BOOL remember) override {
        Record("Save", Narrow(name) + ":" + std::to_string(remember));
        return SaveResult;
    }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }

private:
    HRESULT Record(const std::string& call, const std::string& argument) {
        Calls.push_back(call + ":" + argument);
        return S_OK;
    }
    // Copies `text` like a getter that fills the whole buffer and leaves out the terminator when the text
    // does not fit.
    static HRESULT Fill(LPSTR buffer, int size, const std::string& text) {
        // The count includes the terminator when there is room for it. With a size of 260, a text
        // of 259 characters copies 260 bytes and is terminated, while one of 260 fills the buffer
        // without a zero. Counting by size() also carries zeros inside the text across.
        const size_t count = std::min(text.size() + 1, size_t(size));
        std::copy_n(text.c_str(), count, buffer);
        return S_OK;
    }
    static std::string Narrow(LPCOLESTR text) {
        std::string narrow;
        for (; *text != 0; ++text) {
            // Characters outside ASCII become '?', so an unexpected name shows as a mismatch in
            // the recorded call.
            narrow += *text < 0x80 ? char(*text) : '?';
        }
        return narrow;
    }
};

class SubstituteShellLink : public ::testing::Test {
protected:
    void SetUp() override {
        // S_OK rather than S_FALSE is demanded, so the fixture also fails if an earlier test left
        // COM initialised on this thread.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // The multiple-use registration lets one class object serve several creations, as needed
        // by the tests that call the routines in a loop.
        ASSERT_EQ(CoRegisterClassObject(CLSID_ShellLink, static_cast<IClassFactory*>(&Fake),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &Cookie),
                  S_OK);
        // COM keeps references of its own to a registered class object, so the baseline is taken
        // after registration and not assumed to be zero.
        BaseReferences = Fake.References;
    }
    void TearDown() override {
        // Revoking comes first because it makes COM drop its references while COM is still running
        // and the fake, a member of the fixture, still exists.
        CoRevokeClassObject(Cookie);
        CoUninitialize();
    }
    // Every interface handed out during the call was released.
    void ExpectAllReleased() { EXPECT_EQ(Fake.References, BaseReferences); }

    TFakeShellLink Fake;
    DWORD Cookie = 0;
    LONG BaseReferences = 0;
};

TEST_F(SubstituteShellLink, CreateLinkSetsEveryFieldInOrderAndSavesRemembered) {
    // Empty texts are still set, but no SetIDList and no SetHotkey appear: a missing list and a
    // hot key of 0 are left out. The second call below gives both and shows their places in the
    // order.
    EXPECT_TRUE(CreateLink("C:\\x\\a.lnk", "C:\\t.exe", "", "", "", "", 0, 0, wsNormal));
    EXPECT_EQ(Fake.Calls,
              (std::vector<std::string>{"Create:IShellLinkA", "SetPath:C:\\t.exe", "SetDescription:",
                                        "SetWorkingDirectory:", "SetArguments:", "SetIconLocation::0",
                                        "SetShowCmd:1", "Save:C:\\x\\a.lnk:1"}));
    ExpectAllReleased();

    Fake.Calls.clear();
    PIDLIST_ABSOLUTE given = ILCreateFromPathA("C:\\windows");
    ASSERT_NE(given, nullptr);
    TItemIdList owned(given);
    EXPECT_TRUE(CreateLink("b.lnk", "t", "d", "w", "a", "i", -3, 0x0241, wsMinimized, owned.Get()));
    EXPECT_EQ(Fake.Calls,
              (std::vector<std::string>{"Create:IShellLinkA", "SetPath:t", "SetIDList", "SetDescription:d",
                                        "SetWorkingDirectory:w", "SetArguments:a", "SetIconLocation:i:-3",
                                        "SetHotkey:577", "SetShowCmd:7", "Save:b.lnk:1"}));
    // The link object must get the caller's own list, not a copy. SetIDList comes after SetPath,
    // so the list has the last word on the target.
    EXPECT_EQ(Fake.ReceivedIdList, owned.Get());
    ExpectAllReleased();
}

// The working directory is the target up to and including its last backslash or colon.
// "C:Lumaro.exe" therefore gives "C:", a target that ends in a backslash is kept whole, and a bare
// file name gives an empty directory.
TEST_F(SubstituteShellLink, LinkInFolderStartsTheTargetInItsOwnFolder) {
    const struct {
        const char* Target;
        const char* WorkingDirectory;
    } cases[] = {
        {"C:\\Program Files\\Lumaro\\Lumaro.exe", "C:\\Program Files\\Lumaro\\"},
        {"C:Lumaro.exe", "C:"},
        {"\\\\server\\share\\Lumaro.exe", "\\\\server\\share\\"},
        {"C:\\dir.v2\\", "C:\\dir.v2\\"},
        {"Lumaro.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        Fake.Calls.clear();
        EXPECT_TRUE(CreateLinkInFolder("Name", "C:\\Startup", c.Target, "-x", "Desc"));
        const std::string target = c.Target;
        EXPECT_EQ(Fake.Calls,
                  (std::vector<std::string>{"Create:IShellLinkA", "SetPath:" + target, "SetDescription:Desc",
                                            "SetWorkingDirectory:" + std::string(c.WorkingDirectory),
                                            "SetArguments:-x", "SetIconLocation:" + target + ":0",
                                            "SetShowCmd:1", "Save:C:\\Startup\\Name.lnk:1"}));
    }
    Fake.Calls.clear();
    EXPECT_TRUE(CreateLinkInFolder("Name", "", "C:\\t.exe", "", ""));
    EXPECT_EQ(Fake.Calls.back(), "Save:\\Name.lnk:1");
    ExpectAllReleased();
}

// S_FALSE is a success code to the usual COM macros but must count as failure here, so the
// routines have to compare with S_OK exactly. The references must balance in each case.
TEST_F(SubstituteShellLink, OnlyAPlainSuccessfulSaveCounts) {
    const struct {
        HRESULT Save;
        bool Result;
    } cases[] = {{S_OK, true}, {S_FALSE, false}, {E_FAIL, false}, {STG_E_ACCESSDENIED, false}};
    for (const auto& c : cases) {
        Fake.SaveResult = c.Save;
        EXPECT_EQ(CreateLink("a.lnk", "t", "", "", "", "", 0, 0, wsNormal), c.Result) << std::hex << c.Save;
        EXPECT_EQ(CreateLinkInFolder("a", "C:", "t", "", ""), c.Result) << std::hex << c.Save;
        ExpectAllReleased();
    }
}

// The link object is created but refuses the file interface, so the routines must stop halfway and
// still release what they already hold.
TEST_F(SubstituteShellLink, ObjectWithoutPersistFileSavesNothing) {
    Fake.GivePersistFile = false;
    EXPECT_FALSE(CreateLink("a.lnk", "t", "", "", "", "", 0, 0, wsNormal));
    TLinkInfo info;
    EXPECT_FALSE(ReadLink("a.lnk", info));
    ExpectCleared(info);
    for (const std::string& call : Fake.Calls) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix; "SetPath" or a file name containing "Save" would not count.
        EXPECT_EQ(call.rfind("Save", 0), std::string::npos) << call;
        EXPECT_EQ(call.rfind("Load", 0), std::string::npos) << call;
    }
    ExpectAllReleased();
}

TEST_F(SubstituteShellLink, ReadLinkAsksForEachFieldWithFullBuffers) {
    TLinkInfo info;
    ASSERT_TRUE(ReadLink("C:\\x\\a.lnk", info));
    // The 260 in the entries is MAX_PATH, and the 0 after the file name is the STGM_READ mode.
    // Load must come before the getters, since a link object holds nothing until then.
    EXPECT_EQ(Fake.Calls, (std::vector<std::string>{"Create:IShellLinkA", "Load:C:\\x\\a.lnk:0",
                                                    "GetPath:260:2:data", "GetIDList", "GetDescription:260",
                                                    "GetWorkingDirectory:260", "GetArguments:260",
                                                    "GetIconLocation:260", "GetHotkey", "GetShowCmd"}));
    EXPECT_EQ(info.PathName, "text");
    EXPECT_EQ(PathOfIdList(info.IDList.Get()), "C:\\windows");
    EXPECT_EQ(info.Description, "text");
    EXPECT_EQ(info.WorkingDirectory, "text");
    EXPECT_EQ(info.Arguments, "text");
    EXPECT_EQ(info.IconLocation, "ico");
    EXPECT_EQ(info.IconIndex, -7);
    EXPECT_EQ(info.HotKey, 0x0641);
    ExpectAllReleased();
}

TEST_F(SubstituteShellLink, ReadLinkMapsTheStoredShowCommand) {
    // The fake can hand out any command, so this covers the path from GetShowCmd to ShowState,
    // including SW_MINIMIZE and SW_HIDE, which count as normal.
    const struct {
        int ShowCmd;
        TWindowState State;
    } cases[] = {{SW_SHOWMINIMIZED, wsMinimized}, {SW_SHOWMINNOACTIVE, wsMinimized},
                 {SW_SHOWMAXIMIZED, wsMaximized}, {SW_SHOWNORMAL, wsNormal},
                 {SW_MINIMIZE, wsNormal},         {SW_HIDE, wsNormal}};
    for (const auto& c : cases) {
        Fake.ShowCmd = c.ShowCmd;
        TLinkInfo info;
        ASSERT_TRUE(ReadLink("a.lnk", info));
        EXPECT_EQ(info.ShowState, c.State) << "show command " << c.ShowCmd;
    }
}

TEST_F(SubstituteShellLink, TextsAreCutAtTheirFirstZeroAndAtTheBuffer) {
    const struct {
        std::string Given;
        std::string Read;
    } cases[] = {
        {std::string("abc\0def", 7), "abc"},
        {std::string(MAX_PATH - 1, 'x'), std::string(MAX_PATH - 1, 'x')},
        {std::string(MAX_PATH, 'y'), std::string(MAX_PATH - 1, 'y')}, // fills the buffer without terminator
        {std::string(1000, 'z'), std::string(MAX_PATH - 1, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given.size());
        // Both texts are replaced because the icon comes from a separate one. For 260 or 1000
        // characters the fake fills the whole buffer without a zero, so the reader must end the
        // text itself and give 259 characters.
        Fake.Text = c.Given;
        Fake.IconText = c.Given;
        TLinkInfo info;
        ASSERT_TRUE(ReadLink("a.lnk", info));
        EXPECT_EQ(info.PathName, c.Read);
        EXPECT_EQ(info.Description, c.Read);
        EXPECT_EQ(info.WorkingDirectory, c.Read);
        EXPECT_EQ(info.Arguments, c.Read);
        EXPECT_EQ(info.IconLocation, c.Read);
    }
}

// With no icon text the reader takes the path it has already read, here "text". Reading the path
// first is what makes this fallback possible.
TEST_F(SubstituteShellLink, EmptyIconTextFallsBackToThePath) {
    Fake.IconText = "";
    TLinkInfo info;
    ASSERT_TRUE(ReadLink("a.lnk", info));
    EXPECT_EQ(info.IconLocation, "text");
}

// The load succeeds and the texts are available, yet a link without an item-id list is reported as
// unreadable, and nothing of it may stay in the record.
TEST_F(SubstituteShellLink, NoItemIdListMeansNoLink) {
    Fake.GiveIdList = false;
    TLinkInfo info;
    EXPECT_FALSE(ReadLink("a.lnk", info));
    ExpectCleared(info);
    ExpectAllReleased();
}

TEST(ItemIdList, OwnershipMovesWithTheRecord) {
    TLinkInfo first;
    first.IDList.Reset(ILCreateFromPathA("C:\\windows"));
    ASSERT_TRUE(first.IDList);
    const PIDLIST_ABSOLUTE list = first.IDList.Get();
    TLinkInfo second = std::move(first);
    // Reading the source after the move is intended: it must hold no list, or two records would
    // own the same one.
    EXPECT_FALSE(first.IDList);
    EXPECT_EQ(second.IDList.Get(), list);
    TLinkInfo third;
    // Gives the destination a list of its own first, so that move assignment is tested on a record
    // that is not empty.
    third.IDList.Reset(ILCreateFromPathA("C:\\users"));
    third = std::move(second);
    EXPECT_EQ(third.IDList.Get(), list);
    EXPECT_EQ(PathOfIdList(third.IDList.Get()), "C:\\windows");
    // Checked at compile time: a copied record would leave two owners for one list, and a move
    // that cannot throw lets standard containers move the owner when they grow.
    static_assert(!std::is_copy_constructible_v<TLinkInfo> &&
                  std::is_nothrow_move_constructible_v<TItemIdList>);
}

} // namespace
