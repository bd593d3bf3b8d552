// The preview window as Windows shows it: its controls, its timers and its own HTTP component.

#include "app/FormTestSupport.h"
#include "app/Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Creates the preview form once and compares what Windows reports about it (classes, styles,
// captions, pixels) with fixed expectations. All the fixture's tests share that one form, so a
// test that shows it hides it again, and the test that loads a picture clears it. This keeps the
// tests independent of their order. PictureTest stands apart: it needs no form and checks only how
// a picture file finds its loader.
class PreviewFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application.Initialize();
        Application.CreateForm(frmPreview);
        PumpFor(50);
    }
    static void TearDownTestSuite() { Application.DestroyForms(); }
    // GoogleTest builds a new fixture object for each test, after SetUpTestSuite has run. The
    // reference is therefore bound only once CreateForm has made the form.
    TfrmPreview& F = *frmPreview;
};

TEST_F(PreviewFormTest, TheWindowIsTheMainOneHiddenWithADialogFrame) {
    HWND window = F.Handle();
    EXPECT_EQ(Application.MainForm(), &F);
    EXPECT_EQ(ClassOf(window), "TfrmPreview");
    EXPECT_EQ(TextOf(window), "Lumaro");
    EXPECT_FALSE(IsWindowVisible(window));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, S(247));
    EXPECT_EQ(client.bottom, S(211));
    EXPECT_TRUE(HasStyle(window, WS_CAPTION | WS_SYSMENU));
    EXPECT_FALSE(HasStyle(window, WS_MINIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_MAXIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_THICKFRAME));
    // This bit belongs to the extended styles, which Windows keeps apart from the ordinary ones,
    // hence GWL_EXSTYLE.
    EXPECT_TRUE((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0);
    // Its own 32 x 32 icon.
    auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo hands out new copies of both bitmaps, which the caller must delete. The icon
    // itself stays with the window and is not destroyed here.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, GetSystemMetrics(SM_CXICON));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
}

TEST_F(PreviewFormTest, EveryControlInTreeOrder) {
    // Bounds are left, top, width and height within the parent. For example, pnlSize at (1, 116)
    // with 118 x 17 leaves one pixel of the 120 x 134 pnlPreview free at the left, right and
    // bottom. A parent comes before its children, and the same order serves as the expected tab
    // order below.
    const std::vector<TControlRow> rows = {
        {"gbPreview", &F.gbPreview, "Button", "Preview", &F, {8, 8, 233, 160}},
        {"lblPictureCount",
         &F.lblPictureCount,
         "Static",
         "0 pictures",
         &F.gbPreview,
         {158, 27, 47, 13},
         true},
        {"btnNext", &F.btnNext, "Button", "Change", &F.gbPreview, {144, 126, 75, 25}},
        {"pnlPreview", &F.pnlPreview, "TPanel", "", &F.gbPreview, {10, 17, 120, 134}},
        {"imgPreview", &F.imgPreview, "TImage", "", &F.pnlPreview, {10, 10, 100, 100}},
        {"pnlSize", &F.pnlSize, "TPanel", "", &F.pnlPreview, {1, 116, 118, 17}},
        {"lblSize", &F.lblSize, "Static", "800 x 600", &F.pnlSize, {32, 1, 48, 13}, true},
        {"GroupBox2", &F.GroupBox2, "Button", "Status", &F, {8, 170, 152, 37}},
        {"lblStatus", &F.lblStatus, "Static", "Status:", &F.GroupBox2, {8, 16, 35, 13}, true},
        {"btnCancel", &F.btnCancel, "Button", "Cancel", &F, {166, 178, 75, 25}},
    };
    for (const TControlRow& row : rows) {
        ExpectRow(row);
    }
    ExpectTabOrder(rows);
    EXPECT_TRUE(HasStyle(F.lblPictureCount.Handle(), SS_CENTER));
    EXPECT_TRUE(HasStyle(F.lblSize.Handle(), SS_CENTER));
    EXPECT_EQ(F.pnlPreview.BevelOuter(), TBevelCut::bvLowered);
    EXPECT_EQ(F.pnlSize.BevelOuter(), TBevelCut::bvRaised);
    // Holds in any test order only because the drawing test clears its picture again.
    EXPECT_EQ(F.imgPreview.Picture().Graphic(), nullptr);
    EXPECT_EQ(F.HintWindow(), nullptr) << "the preview window has no hints";
}

TEST_F(PreviewFormTest, TimersAllStartDisabled) {
    const struct {
        const char* Name;
        const TTimer* Timer;
        unsigned Interval;
        int Tag;
    } timers[] = {{"tmrDownload", &F.tmrDownload, 5, 0},
                  {"tmrThumbnail", &F.tmrThumbnail, 5, 0},
                  {"tmrCollection", &F.tmrCollection, 5, 0},
                  {"tmrCountdown", &F.tmrCountdown, 1000, 10}};
    for (const auto& t : timers) {
        EXPECT_FALSE(t.Timer->Enabled()) << t.Name;
        EXPECT_FALSE(t.Timer->Running()) << t.Name;
        EXPECT_EQ(t.Timer->Interval(), t.Interval) << t.Name;
        EXPECT_EQ(t.Timer->Tag, t.Tag) << t.Name;
    }
}

TEST_F(PreviewFormTest, TheCreationHandlerMadeTheWindowsOwnHttpComponent) {
    EXPECT_NE(F.HTTP(), nullptr);
}

// Red on the left 75 columns, blue on the right: drawn at its own size, column 60 is red; stretched
// to the control's 100 columns it would be blue.
TEST_F(PreviewFormTest, ImageDrawsAtItsOwnSizeFromTheTopLeftClipped) {
    std::vector<uint8_t> rgb(150 * 150 * 3);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 150; ++x) {
            // Rows follow each other without padding, three bytes to a pixel: column 60 of row 2
            // starts at (2 * 150 + 60) * 3 = 1080. Green is never written and stays 0.
            uint8_t* p = &rgb[(static_cast<size_t>(y) * 150 + x) * 3];
            p[0] = x < 75 ? 255 : 0;
            p[2] = x < 75 ? 0 : 255;
        }
    }
    F.imgPreview.Picture().SetGraphic(std::make_unique<TBitmap>(150, 150, rgb.data()));
    F.Show();
    PumpFor(100);
    // Sends a pending paint message at once, so that the pixels read below are already drawn.
    UpdateWindow(F.imgPreview.Handle());
    HDC dc = GetDC(F.imgPreview.Handle());
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    // This is the pixel that tells the two ways of drawing apart: stretched from 150 to 100
    // columns, column 60 would come from source column 90, which is blue. Where S(60) reaches 75,
    // blue is right for an unstretched image too.
    EXPECT_EQ(GetPixel(dc, S(60), S(60)), S(60) < 75 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, S(99), S(99)), RGB(0, 0, 255));
    ReleaseDC(F.imgPreview.Handle(), dc);
    F.imgPreview.Picture().Clear();
    EXPECT_EQ(F.imgPreview.Picture().Graphic(), nullptr);
    F.Hide();
}

TEST(PictureTest, LoadFromFileChoosesTheLoaderByExtension) {
    std::string loaded;
    TPicture::RegisterFileFormat("tst", [&](const std::string& Name) {
        loaded = Name;
        const uint8_t pixel[3] = {1, 2, 3};
        return std::make_unique<TBitmap>(1, 1, pixel);
    });
    TPicture picture;
    // The format was registered in lower case and the file name ends in upper case, so the match
    // must ignore case.
    picture.LoadFromFile("C:\\some.dir\\Thumb.TST");
    EXPECT_EQ(loaded, "C:\\some.dir\\Thumb.TST");
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->Width(), 1);
    try {
        // The only dot is in the folder's name, so the extension must be looked for after the last
        // backslash. It is empty here, which leaves the lone dot in the message.
        picture.LoadFromFile("C:\\some.dir\\Thumb");
        FAIL() << "no extension, no loader";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Unknown picture file extension (.)");
    }
    EXPECT_THROW(picture.LoadFromFile("photo.png"), EInvalidGraphic);
    EXPECT_NE(picture.Graphic(), nullptr) << "a failed load keeps the picture";
}

TEST_F(PreviewFormTest, Screenshot) {
    F.Show();
    PumpFor(150);
    const TScreenshot shot = SaveScreenshot(F.Handle(), "preview");
    // A window that was not painted would come out in very few colours.
    EXPECT_GT(shot.Colours, 4) << shot.Path << " shows hardly anything";
    F.Hide();
}

} // namespace
