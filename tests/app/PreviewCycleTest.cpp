// The photo choice with its thumbnail and size lookups, and the change cycle's timer steps, buttons
// and end, up to one whole interactive cycle on the real message loop.

#include "app/PreviewTestSupport.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/UserInput.h"

#include <windows.h>

#include <set>

using namespace previewtest;

namespace {

class PreviewCycleTest : public PreviewCycleFixture {
protected:
    // The bytes the stand-in generates for one of its photo paths.
    std::string Generated(const std::string& Path) { return CreateHttpClient()->Get(Service.Url(Path)); }

    // Builds one element of the size list. The arguments go in unescaped, so a quote or ampersand
    // in them would break the markup; Dimensions is raw attribute text, and leaving it empty gives
    // an element with neither width nor height.
    std::string Size(const std::string& Label, const std::string& Source,
                     const std::string& Dimensions = "") {
        return "<size label=\"" + Label + "\" source=\"" + Source + "\" " + Dimensions + "/>\n";
    }

    // How many thumbnails the cycle has fetched so far: one for each thumbnail step.
    int ThumbnailsFetched() {
        int count = 0;
        for (const Standin::Request& request : Service.Requests()) {
            // The total runs over the whole request log, so callers take a reading first and
            // subtract it: 3 before and 5 after means two thumbnail steps. A target with a query
            // after the extension would not count.
            count += request.Target.ends_with("_t.jpg") ? 1 : 0;
        }
        return count;
    }

    // Runs the messages until the thumbnail is shown and its countdown runs, for at most 10 seconds.
    bool ProcessUntilCountdown() {
        // At most 500 slices of 20 ms; only the slices are counted, so a slow handler makes the
        // real wait longer. A countdown that already runs ends the loop at once, so after Enter on
        // Change the wait means something only because the click has stopped the old countdown.
        for (int waited = 0; waited < 10000 && !P.tmrCountdown.Enabled(); waited += 20) {
            ProcessFor(20);
        }
        return P.tmrCountdown.Enabled();
    }

    // Presses Tab in `Window` until `Control` has the focus, at most `Presses` times; false when it did
    // not get it or another window took the keys.
    static bool TabTo(HWND Window, const TControl& Control, int Presses = 2) {
        // The focus is tested before each press, so a control that already has it gets no key.
        // After the last press the loop ends without looking, which is why the result is tested
        // once more below.
        for (int i = 0; i < Presses && GetFocus() != Control.Handle(); ++i) {
            if (!PressKey(Window, {VK_TAB})) {
                return false;
            }
        }
        return GetFocus() == Control.Handle();
    }

    void ExpectNoTimer() {
        for (TTimer* timer : {&P.tmrCollection, &P.tmrThumbnail, &P.tmrCountdown, &P.tmrDownload}) {
            EXPECT_FALSE(timer->Enabled());
        }
    }
};

// The choice starts at the size the option names and goes down, never up: option 2 without Medium
// gives Small although Large is offered. When nothing suitable is there the answer is still
// Thumbnail, even for an empty list.
TEST_F(PreviewCycleTest, TheSizeLabelFollowsTheSourceOptionAndWhatThePhotoOffers) {
    const std::vector<std::string> all = {"Thumbnail", "Small", "Medium", "Large", "Original"};
    struct Case {
        // Item index of the source option: 0 asks for Original, 1 for Large, 2 for Medium. No
        // selection (-1) counts as 1.
        int Source;
        std::vector<std::string> Offered;
        std::string Chosen;
    } cases[] = {
        {0, all, "Original"},
        {0, {"Thumbnail", "Medium", "Large"}, "Large"},
        {1, all, "Large"},
        {-1, all, "Large"},
        {2, all, "Medium"},
        {2, {"Thumbnail", "Small", "Large", "Original"}, "Small"},
        {1, {"Thumbnail", "Small"}, "Small"},
        {0, {"Square"}, "Thumbnail"},
        {0, {}, "Thumbnail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.Source << ", chosen " << c.Chosen);
        // Clears the request log and the previous size answer. Without it the request count
        // checked at the end of the round would grow with each case.
        Service.Reset();
        SearchFor(1);
        std::string sizes;
        for (const std::string& label : c.Offered) {
            sizes += Size(label, Service.Url("/photos/x_" + label + ".jpg"));
        }
        // A size without a source does not count as offered (earlier in the list, so the offered
        // ones are the last of their labels).
        sizes = Size("Original", "") + Size("Large", "") + sizes;
        AnswerSizes(sizes);
        M.rgSource.SetItemIndex(c.Source);
        EXPECT_EQ(P.ChooseSizeLabel(0), c.Chosen);
        EXPECT_EQ(RequestsFor("flickr.photos.getSizes"), 1) << "the sizes are fetched once for the photo";
    }
}

// Pins how size entries are looked up: the last entry of a label wins, labels are case-sensitive,
// and a label that is not there gives an empty string instead of an error.
TEST_F(PreviewCycleTest, TheLastSizeOfALabelGivesTheSourceAndTheDimensions) {
    SearchFor(1);
    AnswerSizes(Size("Large", "http://first/a.jpg", "width=\"1\" height=\"2\"") +
                Size("Large", "http://second/b.jpg", "width=\"500\" height=\"375\"") +
                Size("Medium", "http://m/c.jpg", "width=\"abc\"") + Size("large", "http://lower/d.jpg"));
    EXPECT_EQ(P.GetSizeSource(0, "Large"), "http://second/b.jpg");
    EXPECT_EQ(P.GetSizeDimensions(0, "Large"), "500 x 375");
    EXPECT_EQ(P.GetSizeInfo(0, "Large", true), "http://second/b.jpg");
    // The two faults give different numbers: a width of "abc" becomes -1, a height that was never
    // sent becomes 0.
    EXPECT_EQ(P.GetSizeDimensions(0, "Medium"), "-1 x 0") << "not a number, and not sent";
    EXPECT_EQ(P.GetSizeSource(0, "Original"), "");
    EXPECT_EQ(P.GetSizeDimensions(0, "Original"), "");
    EXPECT_EQ(P.GetSizeSource(0, "LARGE"), "") << "labels compare with their letter case";
    // Seven lookups share one request, the ones that found nothing included, so a missing label
    // must not cause another fetch.
    EXPECT_EQ(RequestsFor("flickr.photos.getSizes"), 1);
}

TEST_F(PreviewCycleTest, TheThumbnailIsDownloadedIntoTheTemporaryFolderAndShown) {
    SearchFor(1);
    M.cbShowSize.SetChecked(true);
    const std::string file = TempDir() + "LumaroThumb.jpg";
    // Removes a file left by an earlier run; otherwise the byte comparison below could pass
    // without any download. Clearing the picture does the same for the check that a graphic is
    // shown.
    DeleteFileA(file.c_str());
    P.imgPreview.Picture().Clear();
    EXPECT_EQ(P.GetTempDir(), TempDir());
    // File names are appended to this path without a separator, so the final backslash is part of
    // what callers rely on.
    EXPECT_EQ(P.GetTempDir().back(), '\\');

    EXPECT_EQ(P.ChoosePhoto(), 0);
    EXPECT_EQ(ReadFileBytes(file), Generated("/photos/1000001_t.jpg"));
    const TGraphic* shown = P.imgPreview.Picture().Graphic();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 100);
    EXPECT_EQ(shown->Height(), 75);
    EXPECT_EQ(P.lblSize.Caption(), "1024 x 768") << "the Large size, as the option says";
    // Both halves are taken as floating point and the difference is rounded once, with halves
    // going to the even number: a panel of 185 and a label of 60 give 92.5 - 30 = 62.5, so Left is
    // 62. Integer division or rounding up would miss by a pixel in such cases.
    const double centre = P.pnlSize.Width() / 2.0 - P.lblSize.Width() / 2.0;
    EXPECT_EQ(P.lblSize.Left(), static_cast<int>(std::nearbyint(centre)));

    // Without "Show size" the size text is left alone; the sizes are not fetched again.
    M.cbShowSize.SetChecked(false);
    P.lblSize.SetCaption("untouched");
    EXPECT_EQ(P.ChoosePhoto(), 0);
    EXPECT_EQ(P.lblSize.Caption(), "untouched");
    EXPECT_EQ(RequestsFor("flickr.photos.getSizes"), 1);
    EXPECT_EQ(Service.RequestsTo("/photos/1000001_t.jpg").size(), 1u + 2u) << "the test's own and two draws";
}

TEST_F(PreviewCycleTest, OnlyJpegThumbnailsAreTakenOthersAskToTryAgain) {
    // Every case serves these same valid JPEG bytes, so a refusal can come only from the extension
    // in the source, not from the content.
    const std::string jpeg = Generated("/photos/1000001_t.jpg");
    struct Case {
        std::string Path;
        bool Taken;
    } cases[] = {
        {"/t/a.JPG", true},  {"/t/a.Jpeg", true}, {"/t/a.jpeg", true},     {"/t/a.png", false},
        {"/t/a.gif", false}, {"/t/a.jpe", false}, {"/t/a.jpg?x=1", false}, {"/t/noextension", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        Service.Reset();
        SearchFor(1);
        // The answer is registered without the query, so "/t/a.jpg?x=1" has a file behind it as
        // well. A path without a question mark is taken whole, because find then returns npos.
        Service.AnswerBody(c.Path.substr(0, c.Path.find('?')), jpeg, "image/jpeg");
        // A source without any dot: the whole URL counts as the extension.
        const std::string source = c.Path == "/t/noextension" ? "noextension" : Service.Url(c.Path);
        AnswerSizes(Size("Thumbnail", source, "width=\"100\" height=\"75\""));
        P.imgPreview.Picture().Clear();
        if (c.Taken) {
            EXPECT_EQ(P.ChoosePhoto(), 0);
            EXPECT_NE(P.imgPreview.Picture().Graphic(), nullptr);
            EXPECT_EQ(Service.RequestsTo(c.Path).size(), 1u);
            continue;
        }
        // The answerer has to exist before ChoosePhoto is called: the message box holds that call
        // until a button is pressed. Cancel ends the draws, where OK would start another.
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
        EXPECT_EQ(P.ChoosePhoto(), 0);
        const TDialogSeen seen = answer.Wait();
        EXPECT_TRUE(seen.Found);
        EXPECT_EQ(P.imgPreview.Picture().Graphic(), nullptr);
        if (!c.Taken) {
            EXPECT_EQ(seen.Caption, "Error");
            EXPECT_EQ(seen.Texts,
                      std::vector<std::string>{"Could not retrieve thumbnail.\n\r\n\rTry again?"});
            EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"OK", "Cancel"}));
            // Nothing was requested, so the extension is judged before the download and not after
            // it.
            EXPECT_EQ(Service.RequestsTo("/t/a.jpg").size() + Service.RequestsTo("/t/a.png").size(), 0u);
        }
    }
}

TEST_F(PreviewCycleTest, OkDrawsAgainAndAPhotoWithoutThumbnailKeepsTheFormerPicture) {
    SearchFor(1);
    // Only Large is offered, so the thumbnail's source comes back empty and each draw ends in the
    // question whether to try again.
    AnswerSizes(Size("Large", Service.Url("/photos/1000001_b.jpg")));
    const uint8_t pixels[2 * 2 * 3] = {};
    P.imgPreview.Picture().SetGraphic(std::make_unique<TBitmap>(2, 2, pixels));
    // The address is kept, not the size or the pixels: the same pointer afterwards shows that the
    // picture was never replaced, not even by an equal one.
    const TGraphic* former = P.imgPreview.Picture().Graphic();
    const TDialogAction ok{.Kind = TDialogAction::Press, .Button = "OK"};
    TDialogSeries answers({ok, ok, {.Kind = TDialogAction::CloseBox}});
    EXPECT_EQ(P.ChoosePhoto(), 0);
    EXPECT_EQ(answers.Wait().size(), 3u) << "two more draws, then the close box answered Cancel";
    EXPECT_EQ(P.imgPreview.Picture().Graphic(), former);
    EXPECT_EQ(RequestsFor("flickr.photos.getSizes"), 1);
}

TEST_F(PreviewCycleTest, TheDrawCoversEveryPhoto) {
    SearchFor(1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(P.ChoosePhoto(), 0);
    }
    SearchFor(2);
    std::set<int> drawn;
    // Stops as soon as both photos were drawn. If draws are even and independent, 24 of them miss
    // one photo with a chance of 2 in 2^24, about one in eight million, so a failure here points
    // at the draw and not at bad luck.
    for (int i = 0; i < 24 && drawn.size() < 2; ++i) {
        drawn.insert(P.ChoosePhoto());
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
    // One request for the single photo of the first list and two for the second list: sizes are
    // remembered within a list, and a new search starts without them.
    EXPECT_EQ(RequestsFor("flickr.photos.getSizes"), 1 + 2) << "one size request per photo";
}

TEST_F(PreviewCycleTest, TheCountdownShowsTheSecondsLeftThenStartsTheDownload) {
    // Covers a usual count and both edges. With 10, nine ticks show 9 down to 1 and the tenth
    // starts the download; with 1 and with 0 the inner loop does not run and the first tick starts
    // it.
    for (int n : {10, 1, 0}) {
        SCOPED_TRACE(n);
        SearchFor(2);
        M.previewCount.SetPosition(n);
        // Disabled beforehand so that finding it enabled below proves that the thumbnail step did
        // it.
        P.btnCancel.SetEnabled(false);
        P.tmrThumbnailTimer(&P.tmrThumbnail);
        EXPECT_FALSE(P.tmrThumbnail.Enabled());
        EXPECT_TRUE(P.tmrCountdown.Enabled());
        EXPECT_EQ(P.tmrCountdown.Interval(), 1000u);
        EXPECT_EQ(P.lblStatus.Caption(), "Sleeping...");
        EXPECT_EQ(P.btnCancel.Caption(), "Cancel (" + std::to_string(n) + ")");
        EXPECT_TRUE(P.btnCancel.Enabled());
        EXPECT_TRUE(P.btnNext.Enabled());
        for (int k = 1; k < n; ++k) {
            P.tmrCountdownTimer(&P.tmrCountdown);
            EXPECT_EQ(P.btnCancel.Caption(), "Cancel (" + std::to_string(n - k) + ")");
            EXPECT_TRUE(P.tmrCountdown.Enabled());
            EXPECT_FALSE(P.tmrDownload.Enabled());
        }
        P.tmrCountdownTimer(&P.tmrCountdown);
        EXPECT_FALSE(P.tmrCountdown.Enabled());
        EXPECT_TRUE(P.tmrDownload.Enabled());
        EXPECT_EQ(P.tmrDownload.Interval(), 5u);
        EXPECT_EQ(P.lblStatus.Caption(), "Downloading wallpaper...");
        EXPECT_EQ(P.btnCancel.Caption(), "Cancel");
        EXPECT_FALSE(P.btnCancel.Enabled());
        EXPECT_FALSE(P.btnNext.Enabled());
        // The download timer is live with a period of 5 ms; left on, it would run the real
        // download step as soon as messages are processed.
        P.tmrDownload.SetEnabled(false);
    }
}

TEST_F(PreviewCycleTest, ChangeDrawsAgainFromTheSameListAndRestartsTheCountdown) {
    M.previewCount.SetPosition(5);
    SearchFor(2);
    P.tmrThumbnailTimer(&P.tmrThumbnail);
    P.tmrCountdownTimer(&P.tmrCountdown);
    P.tmrCountdownTimer(&P.tmrCountdown);
    EXPECT_EQ(P.btnCancel.Caption(), "Cancel (3)");
    // A marker value: the tag counts failed searches, and Change, which makes no search, must
    // leave it alone.
    P.tmrCollection.Tag = 2;

    P.btnNext.Click();
    EXPECT_FALSE(P.btnNext.Enabled());
    EXPECT_FALSE(P.btnCancel.Enabled());
    EXPECT_FALSE(P.tmrCountdown.Enabled());
    EXPECT_TRUE(P.tmrThumbnail.Enabled());
    EXPECT_EQ(P.lblStatus.Caption(), "Fetching thumbnail...");
    P.tmrThumbnailTimer(&P.tmrThumbnail);
    EXPECT_EQ(P.btnCancel.Caption(), "Cancel (5)");
    EXPECT_TRUE(P.btnCancel.Enabled());
    EXPECT_EQ(RequestsFor("flickr.photos.search"), 1) << "no new search";
    EXPECT_EQ(P.tmrCollection.Tag, 2);
    P.tmrCountdown.SetEnabled(false);
}

TEST_F(PreviewCycleTest, CancelStopsEveryTimerAndGoesBackToTheSettingsWindow) {
    SearchFor(2);
    P.StartCycle(true);
    P.Show();
    M.Hide();
    P.tmrThumbnailTimer(&P.tmrThumbnail);
    P.btnCancel.Click();
    ExpectNoTimer();
    EXPECT_FALSE(IsWindowVisible(P.Handle()));
    EXPECT_TRUE(IsWindowVisible(M.Handle()));
    EXPECT_TRUE(Service.RequestsTo("/photos/1000001_b.jpg").empty() &&
                Service.RequestsTo("/photos/1000002_b.jpg").empty())
        << "nothing downloaded";
    EXPECT_EQ(P.lblStatus.Caption(), "Sleeping...") << "the window keeps its texts";
    // The next cycle starts afresh.
    M.cbShowSize.SetChecked(true);
    // The window still holds the texts, the button states and the picture of the cancelled cycle,
    // so the blank and initial values below can come only from StartCycle.
    P.StartCycle(true);
    EXPECT_TRUE(ReturnToSettings);
    EXPECT_EQ(P.btnCancel.Caption(), "Cancel");
    EXPECT_TRUE(P.btnCancel.Enabled()) << "left as Cancel found it";
    EXPECT_FALSE(P.btnNext.Enabled());
    EXPECT_EQ(P.lblStatus.Caption(), "Connecting to Flickr...");
    EXPECT_EQ(P.lblPictureCount.Caption(), "");
    EXPECT_EQ(P.lblSize.Caption(), "");
    EXPECT_EQ(P.imgPreview.Picture().Graphic(), nullptr);
    EXPECT_TRUE(P.pnlSize.Visible());
    EXPECT_EQ(P.tmrCollection.Tag, 0);
    M.cbShowSize.SetChecked(false);
    P.StartCycle(true);
    EXPECT_FALSE(P.pnlSize.Visible());
    P.btnCancel.Click();
}

TEST_F(PreviewCycleTest, AFailedSizeRequestStopsTheThumbnailStepWhereItWas) {
    SearchFor(1);
    // Puts the window into the state that Change leaves behind. Finding the same caption and
    // button afterwards shows that the exception left the step before it altered either.
    P.lblStatus.SetCaption("Fetching thumbnail...");
    P.btnNext.SetEnabled(false);
    Service.AnswerStatus("/services/rest/", 503, "Service Unavailable");
    EXPECT_THROW(P.tmrThumbnailTimer(&P.tmrThumbnail), EHttpProtocolError);
    ExpectNoTimer();
    EXPECT_EQ(P.lblStatus.Caption(), "Fetching thumbnail...");
    EXPECT_FALSE(P.btnNext.Enabled());
    // The next use asks again.
    Service.Reset();
    // A failed size request is not remembered as an empty list, so this draw fetches the sizes
    // again and succeeds.
    EXPECT_EQ(P.ChoosePhoto(), 0);
    EXPECT_EQ(RequestsFor("flickr.photos.getSizes"), 1);
}

TEST_F(PreviewCycleTest, AWholeInteractiveCycleOnTheMessageLoopSetsTheWallpaper) {
    const std::string bitmap = TempDir() + "Lumaro.bmp";
    DeleteFileA(bitmap.c_str());
    M.previewCount.SetPosition(1);
    M.rgSource.SetItemIndex(2);
    P.StartCycle(true);
    P.Show();
    M.Hide();
    const auto start = std::chrono::steady_clock::now();
    std::set<std::string> statuses;
    while (IsWindowVisible(P.Handle()) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        Application.ProcessMessages();
        // Captions are sampled only between rounds of messages, so a short-lived one can be
        // missed. Of the set, only "Sleeping..." is checked, since the one-second countdown keeps
        // it up long enough to be seen.
        statuses.insert(P.lblStatus.Caption());
        // Waits for input or 5 ms, whichever comes first, so the loop neither spins nor oversleeps
        // a timer by much.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    EXPECT_FALSE(IsWindowVisible(P.Handle()));
    EXPECT_TRUE(IsWindowVisible(M.Handle()));
    ExpectNoTimer();
    EXPECT_TRUE(statuses.count("Sleeping..."));
    EXPECT_EQ(P.lblStatus.Caption(), "Downloading wallpaper...");
    EXPECT_EQ(RequestsFor("flickr.photos.search"), 1);
    EXPECT_EQ(RequestsFor("flickr.photos.getSizes"), 1);
    // Either photo may have been drawn, so the expected paths are built from the one actually
    // chosen.
    const std::string chosen = PhotoList->Items(ChosenPhoto)->Id;
    EXPECT_EQ(Service.RequestsTo("/photos/" + chosen + "_t.jpg").size(), 1u);
    EXPECT_EQ(Service.RequestsTo("/photos/" + chosen + ".jpg").size(), 1u) << "the Medium size";
    EXPECT_TRUE(FileExists(bitmap));
    char wallpaper[MAX_PATH] = {};
    DWORD size = sizeof wallpaper;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RRF_RT_REG_SZ, nullptr,
                           wallpaper, &size),
              ERROR_SUCCESS);
    EXPECT_STRCASEEQ(wallpaper, bitmap.c_str());
    // The download step left Cancel disabled; the next cycle leaves it so during its search.
    P.StartCycle(true);
    EXPECT_FALSE(P.btnCancel.Enabled());
    P.tmrCollection.SetEnabled(false);
}

// Enter on Change disables both buttons, and the focus with them; with the next thumbnail the keyboard
// has a button again: Tab reaches Change, and Enter presses it. A try that another test's window
// disturbed (the preview was no longer in the foreground) is made again.
TEST_F(PreviewCycleTest, AfterChangeByEnterTheNextThumbnailGivesTheKeyboardBack) {
    // A minute is long enough that the countdown does not run out and start a download while keys
    // are being pressed.
    M.previewCount.SetPosition(60);
    SearchFor(2);
    M.Hide();
    P.Show();
    const HWND window = P.Handle();
    HWND afterThumbnail = nullptr;
    bool reachedChange = false;
    int fetched = 0;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        P.tmrThumbnail.SetEnabled(false);
        P.tmrThumbnailTimer(&P.tmrThumbnail);
        ASSERT_TRUE(TakeKeyboard(window, P.btnNext.Handle()));
        // Read after the direct call above, whose own thumbnail must not count towards the two
        // that the Enter presses fetch.
        const int before = ThumbnailsFetched();
        bool undisturbed = PressKey(window, {VK_RETURN});
        ASSERT_TRUE(ProcessUntilCountdown()) << "the next thumbnail";
        afterThumbnail = GetFocus();
        reachedChange = TabTo(window, P.btnNext);
        undisturbed = undisturbed && GetForegroundWindow() == window;
        if (undisturbed && reachedChange) {
            undisturbed = PressKey(window, {VK_RETURN});
            ASSERT_TRUE(ProcessUntilCountdown()) << "the thumbnail after that";
            fetched = ThumbnailsFetched() - before;
        }
        // A try that ran undisturbed is final even when Tab missed the button, so a real fault
        // reaches the checks below instead of being retried away.
        if (undisturbed) {
            break;
        }
    }
    EXPECT_TRUE(afterThumbnail == P.btnNext.Handle() || afterThumbnail == P.btnCancel.Handle())
        << "the focus is on a button again";
    EXPECT_TRUE(reachedChange) << "Tab reaches Change";
    EXPECT_EQ(fetched, 2) << "Enter on Change, twice";
    P.tmrCountdown.SetEnabled(false);
    P.Hide();
}

// One change cycle by keys alone: Space on Change Wallpaper Now in the settings window; in the preview,
// Tab to Change and Enter once the thumbnail is there, and after the next one Tab to Cancel and Enter;
// back in the settings window, which has the foreground and the focus on the button it was left from.
// A try that another test's window disturbed is made again.
TEST_F(PreviewCycleTest, AWholeCycleByKeysAloneEndsBackInTheSettingsWindow) {
    M.previewCount.SetPosition(60);
    Service.SetPhotos(2);
    P.Hide();
    M.Show();
    const auto keysWentTo = [](const TControl& Form) { return GetForegroundWindow() == Form.Handle(); };
    bool shown = false;
    bool reachedChange = false;
    bool reachedCancel = false;
    int fetched = 0;
    bool back = false;
    HWND focus = nullptr;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // An abandoned try can leave the preview open in mid-cycle; cancelling it brings the
        // settings window back before the next one starts.
        if (IsWindowVisible(P.Handle())) {
            P.btnCancelClick(nullptr);
        }
        shown = reachedChange = reachedCancel = back = false;
        fetched = 0;
        focus = nullptr;
        ASSERT_TRUE(TakeKeyboard(M.Handle(), M.btnTest.Handle()));
        PressKey(M.Handle(), {VK_SPACE});
        shown = IsWindowVisible(P.Handle()) != FALSE;
        if (!shown || !ProcessUntilCountdown() || !Activate(P.Handle())) {
            continue;
        }
        const int before = ThumbnailsFetched();
        reachedChange = TabTo(P.Handle(), P.btnNext);
        if (!reachedChange || !PressKey(P.Handle(), {VK_RETURN}) || !ProcessUntilCountdown()) {
            // Tells a fault from a disturbance: if the preview still has the foreground, the keys
            // did reach it, so the failure stands and the loop ends; otherwise another window took
            // them and the try is repeated.
            if (keysWentTo(P)) {
                break;
            }
            continue;
        }
        fetched = ThumbnailsFetched() - before;
        reachedCancel = TabTo(P.Handle(), P.btnCancel);
        if (!reachedCancel) {
            if (keysWentTo(P)) {
                break;
            }
            continue;
        }
        PressKey(P.Handle(), {VK_RETURN});
        back = !IsWindowVisible(P.Handle());
        focus = GetFocus();
        // Tries again only when the preview closed but some other window holds the foreground. A
        // preview that stayed open is a result to report.
        if (!back || keysWentTo(M)) {
            break;
        }
    }
    EXPECT_TRUE(shown) << "Space on Change Wallpaper Now shows the preview";
    EXPECT_TRUE(reachedChange) << "Tab reaches Change";
    EXPECT_EQ(fetched, 1) << "Enter on Change fetches the next thumbnail";
    EXPECT_TRUE(reachedCancel) << "after it, Tab reaches Cancel";
    EXPECT_TRUE(back) << "Enter on Cancel goes back to the settings window";
    EXPECT_TRUE(IsWindowVisible(M.Handle()));
    EXPECT_TRUE(keysWentTo(M));
    EXPECT_EQ(focus, M.btnTest.Handle()) << "the focus is on Change Wallpaper Now";
    ExpectNoTimer();
    if (IsWindowVisible(P.Handle())) {
        P.btnCancelClick(nullptr);
    }
}

// Whether the program was told to end since the last call: Terminate posts the quit message.
bool QuitPosted() {
    MSG message;
    bool posted = false;
    // The filter takes quit messages alone and leaves the rest queued. They are removed, so a
    // second call in a row gives false; a test calls this once at its start to drop leftovers and
    // once for each later check.
    while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        posted = true;
    }
    return posted;
}

TEST_F(PreviewCycleTest, AHiddenUnattendedCycleEndsTheProgramWhereNothingCouldEndIt) {
    // At the end of the suite: ending marks the application terminated for good.
    P.Hide();
    M.Hide();
    QuitPosted();

    // The preview window shown (a countdown above 0): the search is tried again as usual.
    Service.SetPhotos(0, 0);
    P.StartCycle(false);
    P.Show();
    P.tmrCollectionTimer(&P.tmrCollection);
    EXPECT_TRUE(P.tmrCollection.Enabled());
    EXPECT_FALSE(QuitPosted());
    P.Hide();

    // Hidden, a search without photos would be asked again for ever.
    P.StartCycle(false);
    EXPECT_FALSE(ReturnToSettings);
    P.tmrCollectionTimer(&P.tmrCollection);
    EXPECT_TRUE(QuitPosted());
    ExpectNoTimer();

    // Hidden, the no-photos state after three failures.
    _putenv_s("LUMARO_FLICKR_ENDPOINT", Service.RefusedUrl("").c_str());
    P.StartCycle(false);
    // Two failures are already on the count, so the refused connection in the next call is the
    // third, which ends the retries.
    P.tmrCollection.Tag = 2;
    {
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
        P.tmrCollectionTimer(&P.tmrCollection);
        EXPECT_TRUE(answer.Wait().Found);
    }
    EXPECT_EQ(P.lblStatus.Caption(), "No photos found");
    EXPECT_TRUE(QuitPosted());

    // Hidden, an exception that stops a step is shown, then the program ends.
    _putenv_s("LUMARO_FLICKR_ENDPOINT", Service.Url().c_str());
    SearchFor(1);
    Service.AnswerStatus("/services/rest/", 500, "Internal Server Error");
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK"});
    // Nothing is thrown to the caller here, unlike in the interactive case: with the window hidden
    // and the cycle unattended, the step shows the error itself and then ends the program.
    P.tmrThumbnailTimer(&P.tmrThumbnail);
    const TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Caption, Application.Title);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{"HTTP/1.1 500 Internal Server Error"});
    EXPECT_TRUE(QuitPosted());
    ExpectNoTimer();
}

// Also at the end: the preview window's close box during an interactive countdown ends the program.
TEST_F(PreviewCycleTest, ThePreviewWindowsCloseBoxEndsTheProgram) {
    QuitPosted();
    SearchFor(2);
    P.StartCycle(true);
    // The list was loaded by SearchFor already; the search step that StartCycle scheduled must not
    // run in between.
    P.tmrCollection.SetEnabled(false);
    P.Show();
    M.Hide();
    P.tmrThumbnailTimer(&P.tmrThumbnail);
    ASSERT_TRUE(P.tmrCountdown.Enabled());
    // Sent, not posted, so the close has been handled when the call returns and the quit message
    // can be looked for at once.
    SendMessageA(P.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(QuitPosted());
    EXPECT_FALSE(IsWindowVisible(M.Handle())) << "not back to the settings window";
}

} // namespace
