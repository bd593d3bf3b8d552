// A photo server that stops sending, or a service that never answers: the dialog of the download step,
// or of the search, comes after the time-out, and what had arrived is what Cancel makes the wallpaper.

#include "app/PreviewTestSupport.h"
#include "platform/http/HttpClient.h"
#include "support/HttpTestSupport.h"

#include <windows.h>

#include <cstring>

using namespace previewtest;

namespace {

// The stand-in stays silent for longer than the short time-outs, yet ends its silence before the
// dialog answerer gives up, so that without a time-out the case fails instead of hanging.
const double Silence = 8;

class PreviewStalledServiceTest : public PreviewCycleFixture {
protected:
    void SetUp() override {
        PreviewCycleFixture::SetUp();
        P.HTTP()->SetTimeouts(httptest::ShortTimeouts);
        SetDefaultHttpTimeouts(httptest::ShortTimeouts); // for the Flickr client that each search makes
        DeleteFileA(Bitmap.c_str());
        SetWallpaperValue("marker");
    }
    void TearDown() override {
        P.HTTP()->SetTimeouts(StandardHttpTimeouts);
        SetDefaultHttpTimeouts(StandardHttpTimeouts);
    }

    // A search for one photo whose Large size, the one to download, comes from "/photo.jpg".
    void FindOnePhoto() {
        Jpeg = CreateHttpClient()->Get(Service.Url("/photos/1000001_b.jpg"));
        SearchFor(1);
        AnswerSizes("<size label=\"Large\" source=\"" + Service.Url("/photo.jpg") + "\" />\n");
    }

    std::string Where() const { return "127.0.0.1:" + std::to_string(Service.Port()); }

    const std::string Bitmap = TempDir() + "Lumaro.bmp";
    const std::string Download = TempDir() + "LumaroDownload.jpg";
    std::string Jpeg; // the Large photo that the stand-in generates
};

TEST_F(PreviewStalledServiceTest, APhotoThatStallsAsksRetryOrCancelAndCancelKeepsWhatArrived) {
    FindOnePhoto();
    // The first attempt stalls after three quarters of the photo, the next ones after half.
    const size_t half = Jpeg.size() / 2;
    const size_t threeQuarters = Jpeg.size() * 3 / 4;
    Service.Stall("/photo.jpg", Jpeg, static_cast<long long>(half), Silence);
    Standin::Route first{.Path = "/photo.jpg",
                         .Body = Jpeg,
                         .Failure = Standin::Fault::Stall,
                         .SentBytes = static_cast<long long>(threeQuarters),
                         .SilenceSeconds = Silence,
                         .Times = 1};
    Service.Add(first);
    TDialogSeries answers({{.Kind = TDialogAction::Press, .Button = "Retry"},
                           {.Kind = TDialogAction::Press, .Button = "Cancel"}});
    P.DownloadWallpaper(0);
    const std::vector<TDialogSeen> seen = answers.Wait();
    ASSERT_EQ(seen.size(), 2u);
    const auto dialogText = [&](size_t bytes) {
        return std::vector<std::string>{"Could not retrieve wallpaper:\n\r\n\r\"Connection to " + Where() +
                                        " timed out after " + std::to_string(bytes) + " of " +
                                        std::to_string(Jpeg.size()) +
                                        " bytes: nothing more came for 1 second\""};
    };
    EXPECT_EQ(seen[0].Caption, "Error");
    EXPECT_EQ(seen[0].Texts, dialogText(threeQuarters));
    EXPECT_EQ(seen[0].Buttons, (std::vector<std::string>{"Cancel", "Retry"}));
    EXPECT_EQ(seen[1].Texts, dialogText(half));
    EXPECT_EQ(Service.RequestsTo("/photo.jpg").size(), 2u);

    // Retry emptied the file; Cancel goes on with what the last attempt wrote into it.
    EXPECT_TRUE(ReadFileBytes(Download) == Jpeg.substr(0, half));
    const std::string bmp = ReadFileBytes(Bitmap);
    ASSERT_GE(bmp.size(), 26u);
    int32_t width = 0;
    std::memcpy(&width, bmp.data() + 18, 4);
    EXPECT_EQ(width, 1024) << "the whole picture, made up where it was missing";
    EXPECT_STRCASEEQ(WallpaperValue().c_str(), Bitmap.c_str());
}

TEST_F(PreviewStalledServiceTest, APhotoServerThatNeverAnswersAsksRetryOrCancel) {
    FindOnePhoto();
    Service.FallSilent("/photo.jpg", Silence);
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
    P.DownloadWallpaper(0);
    const TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Texts,
              std::vector<std::string>{"Could not retrieve wallpaper:\n\r\n\r\"Connection to " + Where() +
                                       " timed out after 0 bytes: no answer came for 1 second\""});
    EXPECT_EQ(ReadFileBytes(Download), "");
    EXPECT_FALSE(FileExists(Bitmap));
    EXPECT_EQ(WallpaperValue(), "marker");
}

TEST_F(PreviewStalledServiceTest, ASearchThatGetsNoAnswerAsksRetryOrCancel) {
    P.tmrCollection.Tag = 2; // two failed attempts already: the next failure asks
    Service.FallSilent("/services/rest/", Silence);
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
    EXPECT_FALSE(P.SearchPhotos());
    const TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Texts,
              std::vector<std::string>{"Could not connect to Flickr:\n\r\n\r\"Connection to " + Where() +
                                       " timed out after 0 bytes: no answer came for 1 second\""});
}

} // namespace
