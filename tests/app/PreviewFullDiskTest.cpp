// The download step on a disk that fills up: the temporary folder is a 3 MB filesystem that the test run
// mounts (small-temp.sh, named in LUMARO_SMALL_TEMP), which holds one 1024 x 768 wallpaper bitmap but not
// two. Where none could be mounted the cases skip, saying so.

#include "app/PreviewTestSupport.h"
#include "platform/FileErrors.h"
#include "platform/SystemError.h"
#include "platform/http/HttpClient.h"

#include <windows.h>

#include <cstdlib>
#include <set>

using namespace previewtest;

namespace {

// The files of a folder, by name.
std::set<std::string> FilesIn(const std::string& Folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((Folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.insert(found.cFileName);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

class PreviewFullDiskTest : public PreviewCycleFixture {
protected:
    void SetUp() override {
        PreviewCycleFixture::SetUp();
        const char* unixFolder = std::getenv("LUMARO_SMALL_TEMP");
        ASSERT_NE(unixFolder, nullptr) << "LUMARO_SMALL_TEMP is not set";
        // Wine shows the host's root as drive Z:.
        Small = "Z:" + std::string(unixFolder) + "/";
        for (char& c : Small) {
            c = c == '/' ? '\\' : c;
        }
        ULARGE_INTEGER total{};
        if (!GetDiskFreeSpaceExA(Small.c_str(), nullptr, &total, nullptr) || total.QuadPart > 4u << 20) {
            GTEST_SKIP() << Small << " is no small filesystem: small-temp.sh could not mount one there "
                         << "(mounting needs root)";
        }
        EmptySmall();
        char saved[MAX_PATH] = {};
        SavedTmp = GetEnvironmentVariableA("TMP", saved, sizeof saved) > 0 ? saved : "";
        SetEnvironmentVariableA("TMP", Small.c_str());
        ASSERT_EQ(P.GetTempDir(), Small);
        Bitmap = Small + "Lumaro.bmp";
    }

    void TearDown() override {
        if (!Bitmap.empty()) {
            SetEnvironmentVariableA("TMP", SavedTmp.empty() ? nullptr : SavedTmp.c_str());
            EmptySmall();
        }
    }

    void EmptySmall() {
        for (const std::string& name : FilesIn(Small)) {
            DeleteFileA((Small + name).c_str());
        }
    }

    // A first change, which fits: the wallpaper that the failing one must leave in place.
    void SetFirstWallpaper() {
        SearchFor(2);
        P.DownloadWallpaper(0);
        First = ReadFileBytes(Bitmap);
        ASSERT_EQ(First.size(), 54u + 1024u * 768u * 3u);
        ASSERT_TRUE(ReadValue("Wallpaper"));
        ASSERT_STRCASEEQ(ReadValue("Wallpaper")->Text.c_str(), Bitmap.c_str());
        FirstValues = DesktopValues();
        // A position whose style values differ: a change that went on would write them.
        M.rgPosition.SetItemIndex(0);
    }

    std::vector<std::optional<TStoredValue>> DesktopValues() {
        return {ReadValue("Wallpaper"), ReadValue("TileWallpaper"), ReadValue("WallpaperStyle")};
    }

    void ExpectFirstWallpaperKept() {
        const std::string now = ReadFileBytes(Bitmap);
        EXPECT_EQ(now.size(), First.size());
        EXPECT_TRUE(now == First) << "the wallpaper bitmap was written over";
        EXPECT_EQ(FilesIn(Small), (std::set<std::string>{"Lumaro.bmp", "LumaroDownload.jpg"}))
            << "a file of the failed change was left behind";
        EXPECT_EQ(DesktopValues(), FirstValues);
    }

    std::string DiskFull() const {
        return "Cannot create file \"" + Bitmap + "\". " + SystemErrorMessage(ERROR_DISK_FULL);
    }

    std::string Small;
    std::string SavedTmp;
    std::string Bitmap;
    std::string First;
    std::vector<std::optional<TStoredValue>> FirstValues;
};

TEST_F(PreviewFullDiskTest, ABitmapThatDoesNotFitLeavesTheWallpaperAndSaysTheDiskIsFull) {
    ASSERT_NO_FATAL_FAILURE(SetFirstWallpaper());

    // The second photo in its original size, 1600 x 1200: its bitmap alone is larger than the disk, so
    // the write runs out of room part-way. The cycle's own timer shows the failure.
    M.rgSource.SetItemIndex(0);
    P.StartCycle(true);
    P.tmrCollection.SetEnabled(false);
    ChosenPhoto = 1;
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK"});
    P.tmrDownload.SetEnabled(true);
    for (int i = 0; i < 1000 && P.tmrDownload.Enabled(); ++i) {
        PumpFor(10);
    }
    const TDialogSeen seen = answer.Wait();
    EXPECT_TRUE(seen.Found);
    EXPECT_EQ(seen.Caption, Application.Title);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{DiskFull()});
    EXPECT_EQ(Service.RequestsTo("/photos/1000002_o.jpg").size(), 1u) << "the second photo was downloaded";
    ExpectFirstWallpaperKept();
}

TEST_F(PreviewFullDiskTest, ADownloadThatDoesNotFitSaysTheDiskIsFull) {
    ASSERT_NO_FATAL_FAILURE(SetFirstWallpaper());

    // A photo larger than the room that is left: the bytes after its end are never decoded.
    const std::string jpeg = CreateHttpClient()->Get(Service.Url("/photos/1000002_b.jpg"));
    AnswerSizes("<size label=\"Large\" source=\"" + Service.Url("/big.jpg") + "\" />\n");
    Service.AnswerBody("/big.jpg", jpeg + std::string(1 << 20, '\0'), "image/jpeg");
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
    try {
        P.DownloadWallpaper(1);
        ADD_FAILURE() << "no exception";
    } catch (const EFCreateError& e) {
        // Cancel goes on with what was written, which decodes; its bitmap has no room at all.
        EXPECT_EQ(e.Message, DiskFull());
    }
    const TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{
                              "Could not retrieve wallpaper:\n\r\n\r\"Stream write error in file \"" + Small +
                              "LumaroDownload.jpg\". " + SystemErrorMessage(ERROR_DISK_FULL) + "\""});
    ExpectFirstWallpaperKept();
}

} // namespace
