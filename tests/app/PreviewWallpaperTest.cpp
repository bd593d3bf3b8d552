// The download step: the photo's file, the bitmap, the two style values and the wallpaper itself.

#include "app/PreviewTestSupport.h"
#include "platform/FileErrors.h"
#include "platform/Registry.h"
#include "platform/http/HttpClient.h"

#include <windows.h>

#include <cstring>

using namespace previewtest;

namespace {

class PreviewWallpaperTest : public PreviewCycleFixture {
protected:
    void SetUp() override {
        PreviewCycleFixture::SetUp();
        Bitmap = TempDir() + "Lumaro.bmp";
        Download = TempDir() + "LumaroDownload.jpg";
        DeleteFileA(Bitmap.c_str());
        DeleteFileA(Download.c_str());
        // A wallpaper that none of the cases sets: a change shows.
        SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(""), SPIF_UPDATEINIFILE);
        // Stored after the system call above, which records its own wallpaper value and would
        // overwrite the marker.
        StoreValue("Wallpaper", Sz("marker"));
        // No position writes "7" (the texts are "0", "1", "2" or empty), so a "7" read back means
        // untouched.
        StoreValue("TileWallpaper", Sz("7"));
        StoreValue("WallpaperStyle", Sz("7"));
    }

    // Holds only while the values from SetUp stand and no bitmap has been made since. The download
    // file is left out, because a failed step may leave one.
    void ExpectNothingChanged() {
        EXPECT_FALSE(FileExists(Bitmap));
        EXPECT_EQ(ReadValue("Wallpaper"), Sz("marker"));
        EXPECT_EQ(ReadValue("TileWallpaper"), Sz("7"));
        EXPECT_EQ(ReadValue("WallpaperStyle"), Sz("7"));
    }

    // The chosen size (Large, by the default option) of the only photo comes from `Path`.
    void LargeFrom(const std::string& Path) {
        // The search has to come first: it uses the same REST path, so after AnswerSizes it would
        // be answered with a size list.
        SearchFor(1);
        AnswerSizes("<size label=\"Thumbnail\" source=\"" + Service.Url("/photos/1000001_t.jpg") +
                    "\" />\n<size label=\"Large\" source=\"" + Service.Url(Path) + "\" />\n");
    }

    std::string Bitmap;
    std::string Download;
};

// The caller ensures that At + 4 bytes exist. The copy works at unaligned offsets such as 2 and
// 10.
uint32_t Le32(const std::string& Bytes, size_t At) {
    uint32_t value = 0;
    std::memcpy(&value, Bytes.data() + At, 4);
    return value;
}

TEST_F(PreviewWallpaperTest, ThePhotoBecomesABitmapWithItsStyleAndTheWallpaper) {
    SearchFor(1);
    P.DownloadWallpaper(0);
    EXPECT_EQ(ReadFileBytes(Download), CreateHttpClient()->Get(Service.Url("/photos/1000001_b.jpg")));
    const std::string bmp = ReadFileBytes(Bitmap);
    // 54 is the 14-byte file header plus the 40-byte info header, which covers every offset read
    // below.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 2), bmp.size());
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(static_cast<int32_t>(Le32(bmp, 18)), 1024);
    EXPECT_EQ(static_cast<int32_t>(Le32(bmp, 22)), 768);
    // The four bytes at 28 hold the 16-bit depth and the lower half of the compression field; the
    // mask keeps the depth.
    EXPECT_EQ(Le32(bmp, 28) & 0xFFFF, 24u);
    // A row takes 1024 * 3 = 3072 bytes, already a multiple of 4, so there is no padding: 54 +
    // 3072 * 768 = 2359350.
    EXPECT_EQ(bmp.size(), 54u + 1024u * 3u * 768u);
    EXPECT_EQ(ReadValue("TileWallpaper"), Sz("0")) << "Stretch";
    EXPECT_EQ(ReadValue("WallpaperStyle"), Sz("2"));
    ASSERT_TRUE(ReadValue("Wallpaper"));
    EXPECT_STRCASEEQ(ReadValue("Wallpaper")->Text.c_str(), Bitmap.c_str());

    // The position option is read when the step runs.
    M.rgPosition.SetItemIndex(0);
    P.DownloadWallpaper(0);
    EXPECT_EQ(ReadValue("TileWallpaper"), Sz("0")) << "Center";
    EXPECT_EQ(ReadValue("WallpaperStyle"), Sz("0"));
}

TEST_F(PreviewWallpaperTest, TheStyleValuesByPositionAreWrittenWhereTheyDiffer) {
    // An empty optional makes StoreValue delete the value, and ReadValue returns one when the
    // value is absent.
    const std::optional<TStoredValue> missing;
    // An equal text stored as REG_EXPAND_SZ keeps its type only when it is not written again.
    const TStoredValue expandZero{REG_EXPAND_SZ, "0"};
    // In the fourth row the tile text already equals "0" and keeps its type, while "0 " differs by
    // a blank and is rewritten as a plain "0". Positions -1 and 3 want an empty text: an existing
    // value is emptied, a missing one is not created.
    struct Case {
        int Position;
        std::optional<TStoredValue> TileBefore, StyleBefore, TileAfter, StyleAfter;
    } cases[] = {
        {0, missing, missing, Sz("0"), Sz("0")},        {1, Sz("1"), Sz("0"), Sz("0"), Sz("2")},
        {2, missing, Sz("2"), Sz("1"), Sz("0")},        {0, expandZero, Sz("0 "), expandZero, Sz("0")},
        {1, expandZero, Sz("02"), expandZero, Sz("2")}, {-1, Sz("1"), missing, Sz(""), missing},
        {3, missing, Sz("2"), missing, Sz("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Position);
        StoreValue("TileWallpaper", c.TileBefore);
        StoreValue("WallpaperStyle", c.StyleBefore);
        P.SetWallpaperStyle(c.Position);
        EXPECT_EQ(ReadValue("TileWallpaper"), c.TileAfter);
        EXPECT_EQ(ReadValue("WallpaperStyle"), c.StyleAfter);
    }
}

TEST_F(PreviewWallpaperTest, AStyleValueOfAnotherTypeRaisesAndTheWallpaperStays) {
    // For REG_DWORD, StoreValue ignores the text and writes the number 1.
    StoreValue("TileWallpaper", TStoredValue{REG_DWORD, ""});
    try {
        P.SetWallpaperStyle(1);
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'TileWallpaper'");
    }
    // Position 1 would have made this "2".
    EXPECT_EQ(ReadValue("WallpaperStyle"), Sz("7")) << "nothing written";

    // Through the whole step: the bitmap is saved, the wallpaper is not set.
    LargeFrom("/photos/1000001_b.jpg");
    EXPECT_THROW(P.DownloadWallpaper(0), ERegistryException);
    EXPECT_TRUE(FileExists(Bitmap));
    EXPECT_EQ(ReadValue("Wallpaper"), Sz("marker"));

    // Through the timer of an interactive cycle: the cycle stops where it was, the preview stays.
    P.StartCycle(true);
    // Stopped so that the timer check below sees only what the download handler leaves. The
    // handler is called directly, which lets its exception reach EXPECT_THROW.
    P.tmrCollection.SetEnabled(false);
    P.Show();
    M.Hide();
    P.lblStatus.SetCaption("Downloading wallpaper...");
    P.btnCancel.SetEnabled(false);
    P.btnNext.SetEnabled(false);
    EXPECT_THROW(P.tmrDownloadTimer(&P.tmrDownload), ERegistryException);
    EXPECT_TRUE(IsWindowVisible(P.Handle()));
    EXPECT_FALSE(IsWindowVisible(M.Handle()));
    EXPECT_EQ(P.lblStatus.Caption(), "Downloading wallpaper...");
    EXPECT_FALSE(P.btnCancel.Enabled());
    EXPECT_FALSE(P.btnNext.Enabled());
    for (TTimer* timer : {&P.tmrCollection, &P.tmrThumbnail, &P.tmrCountdown, &P.tmrDownload}) {
        EXPECT_FALSE(timer->Enabled());
    }
    // The windows live for the whole suite and the base SetUp does not hide them.
    P.Hide();
    StoreValue("TileWallpaper", Sz("7"));
}

TEST_F(PreviewWallpaperTest, AFailedTransferAsksRetryOrCancel) {
    LargeFrom("/big.jpg");
    const std::string jpeg = CreateHttpClient()->Get(Service.Url("/photos/1000001_b.jpg"));
    // Dropped before any byte: Cancel leaves an empty file, which does not decode.
    Service.Drop("/big.jpg");
    {
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
        P.DownloadWallpaper(0);
        const TDialogSeen seen = answer.Wait();
        ASSERT_TRUE(seen.Found);
        EXPECT_EQ(seen.Caption, "Error");
        ASSERT_EQ(seen.Texts.size(), 1u);
        // rfind from position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(seen.Texts[0].rfind("Could not retrieve wallpaper:\n\r\n\r\"", 0), 0u) << seen.Texts[0];
        EXPECT_EQ(seen.Texts[0].back(), '"');
        // Longer than the prefix plus the closing quote, so some error text stands between the
        // quotes.
        EXPECT_GT(seen.Texts[0].size(), std::strlen("Could not retrieve wallpaper:\n\r\n\r\"\""));
        EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"Cancel", "Retry"}));
    }
    EXPECT_TRUE(FileExists(Download));
    EXPECT_EQ(ReadFileBytes(Download), "");
    ExpectNothingChanged();

    // Retry empties the file and downloads again, as often as asked.
    Service.Reset();
    LargeFrom("/big.jpg");
    Service.AnswerBody("/big.jpg", jpeg, "image/jpeg");
    Standin::Route cut{.Path = "/big.jpg",
                       .Body = jpeg.substr(0, jpeg.size() / 2),
                       .Failure = Standin::Fault::CutShort,
                       .Times = 2};
    // Takes precedence over the full answer for two requests: half, Retry, half, Retry, then the
    // whole photo on the third.
    Service.Add(cut);
    const TDialogAction retry{.Kind = TDialogAction::Press, .Button = "Retry"};
    TDialogSeries answers({retry, retry});
    P.DownloadWallpaper(0);
    EXPECT_EQ(answers.Wait().size(), 2u);
    EXPECT_EQ(Service.RequestsTo("/big.jpg").size(), 3u);
    // Without emptying, the two halves would still precede the whole photo.
    EXPECT_EQ(ReadFileBytes(Download), jpeg);
    EXPECT_TRUE(FileExists(Bitmap));
}

TEST_F(PreviewWallpaperTest, ACutTransferAnsweredWithCancelStillBecomesTheWallpaper) {
    const std::string jpeg = CreateHttpClient()->Get(Service.Url("/photos/1000001_b.jpg"));
    LargeFrom("/cut.jpg");
    // Announces the full length but sends half, so the transfer is seen to be incomplete.
    Service.CutShort("/cut.jpg", jpeg.substr(0, jpeg.size() / 2), static_cast<long long>(jpeg.size()));
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
    P.DownloadWallpaper(0);
    EXPECT_TRUE(answer.Wait().Found);
    EXPECT_EQ(ReadFileBytes(Download), jpeg.substr(0, jpeg.size() / 2));
    const std::string bmp = ReadFileBytes(Bitmap);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(static_cast<int32_t>(Le32(bmp, 18)), 1024) << "the whole picture, made up where it was missing";
    EXPECT_STRCASEEQ(ReadValue("Wallpaper")->Text.c_str(), Bitmap.c_str());
}

TEST_F(PreviewWallpaperTest, TheDownloadFileKeepsTheExtensionOfTheUrl) {
    const std::string jpeg = CreateHttpClient()->Get(Service.Url("/photos/1000001_b.jpg"));
    for (const std::string extension : {".JPG", ".jpeg", ".png"}) {
        SCOPED_TRACE(extension);
        // Otherwise the size list of the previous round would answer this round's search.
        Service.Reset();
        LargeFrom("/p/photo" + extension);
        Service.AnswerBody("/p/photo" + extension, jpeg, "image/jpeg");
        DeleteFileA(Bitmap.c_str());
        P.DownloadWallpaper(0);
        const std::string file = TempDir() + "LumaroDownload" + extension;
        WIN32_FIND_DATAA found{};
        // The search returns the name as stored on disk, so ".JPG" is told from ".jpg", which
        // FileExists cannot do.
        HANDLE search = FindFirstFileA(file.c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        FindClose(search);
        EXPECT_EQ(std::string(found.cFileName), "LumaroDownload" + extension);
        EXPECT_TRUE(FileExists(Bitmap)) << "decoded whatever the name";
        // SetUp deletes only the ".jpg" name, so the others would stay behind.
        DeleteFileA(file.c_str());
    }
}

TEST_F(PreviewWallpaperTest, ANameThatCannotBeCreatedRaisesWithoutADialog) {
    struct Case {
        std::string Url; // the Large size's source
        std::string Extension;
    } cases[] = {
        {Service.Url("/photo.jpg?size=large"), ".jpg?size=large"},
        {"http://127.0.0.1/nothing", ".1/nothing"},
        {Service.Url("/a.x\\..\\..\\outside"), ".\\outside"},
        {Service.Url("/a.x/../../outside"), "./outside"},
        {Service.Url("/a.c:stream"), ".c:stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        Service.Reset();
        SearchFor(1);
        AnswerSizes("<size label=\"Large\" source=\"" + c.Url + "\" />\n");
        try {
            P.DownloadWallpaper(0);
            ADD_FAILURE() << "no exception";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(
                          "Cannot create file \"" + TempDir() + "LumaroDownload" + c.Extension + "\". ", 0),
                      0u)
                << e.what();
        }
        // In the first row, the only one with this path, it shows that the file is created before
        // the photo is requested.
        EXPECT_TRUE(Service.RequestsTo("/photo.jpg").empty());
        ExpectNothingChanged();
    }
    EXPECT_FALSE(FileExists(TempDir() + "outside"));
    EXPECT_FALSE(FileExists(TempDir() + "..\\outside"));
    EXPECT_FALSE(FileExists(TempDir() + "LumaroDownload.c"));
}

TEST_F(PreviewWallpaperTest, NoSourceOrNoJpegChangesNothingSilently) {
    // No size at all: the chosen label "Thumbnail" has no source either.
    SearchFor(1);
    AnswerSizes("");
    P.DownloadWallpaper(0);
    EXPECT_FALSE(FileExists(Download));
    EXPECT_EQ(Service.Requests().size(), 2u) << "the search and the size list only";
    ExpectNothingChanged();

    // Not a JPEG, whatever its name.
    Service.Reset();
    LargeFrom("/fake.jpg");
    // The download itself succeeds, so the file exists; it is the decoding that ends the step.
    Service.AnswerBody("/fake.jpg", "\x89PNG\r\n\x1a\n not a jpeg at all", "image/png");
    P.DownloadWallpaper(0);
    EXPECT_TRUE(FileExists(Download));
    ExpectNothingChanged();
    P.SetWallpaper(TempDir() + "no such file.jpg");
    ExpectNothingChanged();
}

} // namespace
