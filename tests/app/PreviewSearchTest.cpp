// The search step: the request it sends, the failed attempts and their dialog, the count label.

#include "app/PreviewTestSupport.h"

#include <windows.h>

using namespace previewtest;

namespace {

class PreviewSearchTest : public PreviewCycleFixture {
protected:
    // The query value of `Key` in the only search request the stand-in received.
    std::string SentValue(const std::string& Key) {
        const std::vector<Standin::Request> requests = Service.RequestsTo("/services/rest/");
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void; the check for
        // an empty list below therefore has to guard front().
        EXPECT_EQ(requests.size(), 1u);
        if (requests.empty()) {
            return "(no request)";
        }
        const std::string& target = requests.front().Target;
        // The leading "&" keeps "page" from matching inside "per_page". It also means that the
        // first parameter, which follows "?", is not found.
        const size_t at = target.find("&" + Key + "=");
        // A key that was not sent gives a text of its own, so a test expecting "" proves that the
        // key went out with an empty value.
        if (at == std::string::npos) {
            return "(missing)";
        }
        // The 2 stands for "&" and "=". For the last parameter the search for the next "&" gives
        // npos, and substr then cuts the oversized length at the end of the target.
        const size_t start = at + Key.size() + 2;
        return target.substr(start, target.find('&', start) - start);
    }
};

TEST_F(PreviewSearchTest, TheTagsGoOutDelimitedAndEncodedWithTheFixedParameters) {
    // A tag with a blank or a quote is enclosed in quotes and its own quotes are doubled: a"b
    // becomes "a""b" before encoding. The last row adds its euro tag second but expects it first,
    // since tags go out in the list's order, not the order of adding.
    struct Case {
        std::vector<std::string> Tags;
        std::string Sent;
    } cases[] = {
        {{"beach", "puppy"}, "beach%2Cpuppy"},
        {{"new york"}, "%22new+york%22"},
        {{"a\"b"}, "%22a%22%22b%22"},
        // Tags are held in the ANSI code page (Windows-1252 here) and go out as UTF-8.
        {{"Z\xFCrich"}, "Z%C3%BCrich"},
        {{"\xE9t\xE9", "\x80uro"}, "%E2%82%ACuro%2C%C3%A9t%C3%A9"},
    };
    for (const Case& c : cases) {
        // SentValue expects exactly one request, so those of the previous row have to go first.
        Service.Reset();
        M.lbTags.Clear();
        for (const std::string& tag : c.Tags) {
            M.lbTags.Add(tag);
        }
        EXPECT_TRUE(P.SearchPhotos());
        EXPECT_EQ(SentValue("tags"), c.Sent);
    }
    // The fixed parameters are read from the request of the last row, which is still the only one
    // recorded.
    EXPECT_EQ(SentValue("tag_mode"), "any");
    EXPECT_EQ(SentValue("per_page"), "250");
    EXPECT_EQ(SentValue("page"), "");
    EXPECT_EQ(SentValue("sort"), "interestingness-desc");
    EXPECT_EQ(SentValue("user_id"), "");
    for (const char* empty : {"text", "min_upload_date", "max_upload_date", "min_taken_date",
                              "max_taken_date", "license", "extras"}) {
        EXPECT_EQ(SentValue(empty), "") << empty;
    }
}

TEST_F(PreviewSearchTest, AnEmptyTagListSendsNothingAndChangesNothing) {
    // Gives PhotoList a real list, so that the pointer comparison below can show that it was not
    // replaced.
    SearchFor(2);
    TFlickrPhotoList* before = PhotoList;
    P.lblStatus.SetCaption("Connecting to Flickr...");
    P.lblPictureCount.SetCaption("kept");
    M.lbTags.Clear();
    Service.Reset();
    EXPECT_FALSE(P.SearchPhotos());
    EXPECT_TRUE(Service.Requests().empty());
    EXPECT_EQ(PhotoList, before);
    EXPECT_EQ(P.tmrCollection.Tag, 0);
    EXPECT_EQ(P.lblStatus.Caption(), "Connecting to Flickr...");
    EXPECT_EQ(P.lblPictureCount.Caption(), "kept");
}

TEST_F(PreviewSearchTest, TheCountLabelShowsTheTotalGroupedAndCentredUnderChange) {
    // The result follows the number of photos and the label follows the total, independently: two
    // photos with a total of 0 are found but leave the label empty.
    struct Case {
        int Photos;
        int Total;
        std::string Text;
        bool Found;
    } cases[] = {
        {3, 1234, "1,234\n\rpictures\n\rin set", true},
        {1, 7, "7\n\rpictures\n\rin set", true},
        {0, 1234567, "1,234,567\n\rpictures\n\rin set", false},
        {2, 0, "", true},
        {0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Total);
        Service.SetPhotos(c.Photos, c.Total);
        EXPECT_EQ(P.SearchPhotos(), c.Found);
        EXPECT_EQ(TextOf(P.lblPictureCount.Handle()), c.Text);
        ASSERT_NE(PhotoList, nullptr);
        EXPECT_EQ(PhotoList->Count(), c.Photos);
        const double centre = P.btnNext.Left() + P.btnNext.Width() / 2.0 - P.lblPictureCount.Width() / 2.0;
        // nearbyint rounds halves to the even number in the default mode: a centre of 107.5 gives
        // 108, and 106.5 gives 106.
        EXPECT_EQ(P.lblPictureCount.Left(), static_cast<int>(std::nearbyint(centre)));
        EXPECT_LE(std::abs(P.lblPictureCount.Left() - centre), 0.5);
        // An empty caption has no three lines to measure.
        if (!c.Text.empty()) {
            EXPECT_EQ(BoundsOf(P.lblPictureCount.Handle()).bottom, 3 * BoundsOf(P.lblStatus.Handle()).bottom)
                << "three lines";
        }
    }
    EXPECT_EQ(P.tmrCollection.Tag, 0) << "answers without photos are no failures";
}

TEST_F(PreviewSearchTest, TheFirstTwoFailuresAddAStopTheThirdAsksRetryOrCancel) {
    SearchFor(2);
    TFlickrPhotoList* before = PhotoList;
    P.lblPictureCount.SetCaption("kept");
    P.lblStatus.SetCaption("Connecting to Flickr...");
    Service.AnswerStatus("/services/rest/", 500, "Internal Server Error");
    EXPECT_FALSE(P.SearchPhotos());
    EXPECT_EQ(P.lblStatus.Caption(), "Connecting to Flickr....");
    EXPECT_FALSE(P.SearchPhotos());
    EXPECT_EQ(P.lblStatus.Caption(), "Connecting to Flickr.....");
    // The dots and the count rise together here; from the third failure on only the count does.
    EXPECT_EQ(P.tmrCollection.Tag, 2);
    {
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
        EXPECT_FALSE(P.SearchPhotos());
        const TDialogSeen seen = answer.Wait();
        ASSERT_TRUE(seen.Found);
        EXPECT_EQ(seen.Caption, "Error");
        EXPECT_EQ(seen.Texts,
                  std::vector<std::string>{
                      "Could not connect to Flickr:\n\r\n\r\"HTTP/1.1 500 Internal Server Error\""});
        EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"Cancel", "Retry"}));
        EXPECT_EQ(seen.DefaultButton, "Retry");
    }
    EXPECT_EQ(P.tmrCollection.Tag, 3);
    EXPECT_EQ(P.lblStatus.Caption(), "Connecting to Flickr.....") << "no stop from the third on";
    EXPECT_EQ(PhotoList, before) << "a failed attempt keeps the earlier list";
    EXPECT_EQ(P.lblPictureCount.Caption(), "kept");
    // One request from SearchFor and one for each failed attempt: Cancel sends nothing more.
    EXPECT_EQ(Service.RequestsTo("/services/rest/").size(), 1u + 3u);

    // Escape counts as Cancel.
    {
        // The count already stands at 3, so this failure asks at once.
        TDialogAnswerer answer({.Kind = TDialogAction::Escape});
        EXPECT_FALSE(P.SearchPhotos());
        EXPECT_TRUE(answer.Wait().Found);
    }
    EXPECT_EQ(P.tmrCollection.Tag, 4);
}

TEST_F(PreviewSearchTest, RetryAsksAgainAtOnceAndASuccessEndsTheAttempt) {
    // As if two attempts had failed already, so that the first failure below opens the dialog.
    P.tmrCollection.Tag = 2;
    // The service's failure answer fails twice, then the generated answer comes back.
    Standin::Route failure{.Path = "/services/rest/",
                           .FailureEnvelope = Standin::Envelope::Rsp,
                           .ErrorCode = "105",
                           .ErrorMessage = "Service currently unavailable",
                           .Times = 2};
    Service.Add(failure);
    Service.SetPhotos(4);
    const TDialogAction retry{.Kind = TDialogAction::Press, .Button = "Retry"};
    // Requests one and two fail and are each answered with Retry; the third succeeds, all within
    // one call of SearchPhotos.
    TDialogSeries answers({retry, retry});
    const bool found = P.SearchPhotos();
    const std::vector<TDialogSeen> seen = answers.Wait();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].Found);
    EXPECT_EQ(seen[1].Texts,
              std::vector<std::string>{
                  "Could not connect to Flickr:\n\r\n\r\"105=Service currently unavailable\""});
    EXPECT_TRUE(found);
    // Two failures on top of the starting 2; the success neither adds to the count nor clears it.
    EXPECT_EQ(P.tmrCollection.Tag, 4);
    ASSERT_NE(PhotoList, nullptr);
    EXPECT_EQ(PhotoList->Count(), 4);
    EXPECT_EQ(Service.RequestsTo("/services/rest/").size(), 3u);
}

TEST_F(PreviewSearchTest, ThreeFailedAttemptsOfTheStepLeadToTheNoPhotosState) {
    _putenv_s("LUMARO_FLICKR_ENDPOINT", Service.RefusedUrl("").c_str());
    P.StartCycle(true);
    EXPECT_TRUE(P.tmrCollection.Enabled());
    EXPECT_EQ(P.tmrCollection.Interval(), 5u);
    // Calling the handler directly runs a step without waiting for the timer's period.
    P.tmrCollectionTimer(&P.tmrCollection);
    EXPECT_EQ(P.tmrCollection.Interval(), 10000u) << "tried again after 10 seconds";
    EXPECT_TRUE(P.tmrCollection.Enabled());
    P.tmrCollectionTimer(&P.tmrCollection);
    EXPECT_EQ(P.lblStatus.Caption(), "Connecting to Flickr.....");
    {
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
        P.tmrCollectionTimer(&P.tmrCollection);
        EXPECT_TRUE(answer.Wait().Found);
    }
    // After Cancel on the third failure the cycle gives up instead of waiting another 10 seconds.
    EXPECT_EQ(P.lblStatus.Caption(), "No photos found");
    EXPECT_EQ(P.btnCancel.Caption(), "Exit");
    EXPECT_TRUE(P.btnCancel.Enabled());
    EXPECT_FALSE(P.btnNext.Enabled());
    for (TTimer* timer : {&P.tmrCollection, &P.tmrThumbnail, &P.tmrCountdown, &P.tmrDownload}) {
        EXPECT_FALSE(timer->Enabled());
    }
    EXPECT_FALSE(Application.Terminated());
    // Exit of an interactive cycle goes back to the settings window.
    P.Show();
    P.btnCancel.Click();
    EXPECT_FALSE(IsWindowVisible(P.Handle()));
    EXPECT_TRUE(IsWindowVisible(M.Handle()));
}

TEST_F(PreviewSearchTest, ASearchWithoutPhotosKeepsTheConnectingStateWithoutCounting) {
    Service.SetPhotos(0, 0);
    P.StartCycle(true);
    // Four passes, one more than the three failures that would open the dialog, show that empty
    // answers never lead there.
    for (int i = 0; i < 4; ++i) {
        P.tmrCollectionTimer(&P.tmrCollection);
        EXPECT_TRUE(P.tmrCollection.Enabled());
        EXPECT_EQ(P.tmrCollection.Interval(), 10000u);
    }
    EXPECT_EQ(P.tmrCollection.Tag, 0);
    EXPECT_EQ(P.lblStatus.Caption(), "Connecting to Flickr...");
    // The next cycle starts with the short period again.
    P.StartCycle(true);
    EXPECT_EQ(P.tmrCollection.Interval(), 5u);
    P.btnCancelClick(&P.btnCancel);
}

} // namespace
