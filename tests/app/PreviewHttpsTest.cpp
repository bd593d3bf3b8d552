// The change cycle over HTTPS: a whole change from the settings window, then the search and the photo
// download with each test certificate. The trusted one lets them through; a certificate with any one
// fault ends in the step's Retry/Cancel dialog, which says that the certificate was not accepted. A photo
// server whose line goes dead inside a TLS record ends in the same dialog, as a time-out.

#include "app/PreviewTestSupport.h"
#include "platform/http/HttpClient.h"
#include "support/HttpTestSupport.h"
#include "support/TestAuthority.h"

#include <windows.h>

#include <cstring>

using namespace previewtest;

namespace {

// Runs the cycle and its single steps against TLS listeners, one for each certificate, chosen by
// the name given to SecureUrl. The certificate table drives the search test and the photo test
// alike. An accepted certificate must bring the request to the listener under its own host name,
// while a refused one must end in a dialog with no request received. That dialog blocks the step,
// so the answerer is created before the call and its findings are collected after it.
struct TCertificateCase {
    const char* Certificate;
    bool Accepted;
};
const TCertificateCase Certificates[] = {
    {"trusted", true},
    {"selfsigned", false},
    {"expired", false},
    {"otherhost", false},
};

// "localhost:PORT" of a TLS listener, as its requests' Host header and the messages name it.
std::string Where(const std::string& Certificate) {
    return Standin::SecureUrl(Certificate).substr(std::string("https://").size());
}

// The Retry/Cancel dialog of a step whose request met a refused certificate.
void ExpectRefusal(const TDialogSeen& Seen, const std::string& Step, const std::string& Certificate) {
    // A failed ASSERT leaves only this helper, and the calling test goes on with its own checks.
    // The two here protect the reads of Texts[0] below.
    ASSERT_TRUE(Seen.Found) << "no dialog";
    ASSERT_EQ(Seen.Texts.size(), 1u);
    const std::string lead = Step + ":\n\r\n\r\"Connection to " + Where(Certificate) +
                             " failed: The server's certificate was not accepted";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Whatever detail follows the lead is left open, apart from the closing quote.
    EXPECT_EQ(Seen.Texts[0].rfind(lead, 0), 0u) << Seen.Texts[0];
    EXPECT_EQ(Seen.Texts[0].back(), '"');
    EXPECT_EQ(Seen.Buttons, (std::vector<std::string>{"Cancel", "Retry"}));
}

class PreviewHttpsTest : public PreviewCycleFixture {
protected:
    // Hides the base class's static function of the same name, which GoogleTest then no longer
    // calls by itself, so it is called here.
    static void SetUpTestSuite() {
        TrustTestAuthority();
        PreviewCycleFixture::SetUpTestSuite();
    }
};

TEST_F(PreviewHttpsTest, ChangeWallpaperNowGoesWhollyOverHttps) {
    _putenv_s("LUMARO_FLICKR_ENDPOINT", Standin::SecureUrl("trusted").c_str());
    const std::string bitmap = TempDir() + "Lumaro.bmp";
    // With the old bitmap gone and a marker as the wallpaper value, the checks after the cycle can
    // be met only by what this cycle wrote.
    DeleteFileA(bitmap.c_str());
    SetWallpaperValue("marker");
    M.previewCount.SetPosition(1);
    M.Show();
    M.btnTest.Click();
    const auto start = std::chrono::steady_clock::now();
    // The cycle runs on window messages and timers of this same thread, so the test must keep
    // pumping them. The wait returns on new input or after 5 ms, and 30 seconds bound the whole
    // loop.
    while (IsWindowVisible(P.Handle()) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        Application.ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    EXPECT_FALSE(IsWindowVisible(P.Handle())) << "the cycle did not end";
    EXPECT_TRUE(IsWindowVisible(M.Handle()));
    EXPECT_TRUE(FileExists(bitmap));
    EXPECT_STRCASEEQ(WallpaperValue().c_str(), bitmap.c_str());

    // Search, sizes, thumbnail and the Large photo, each from the TLS listener.
    ASSERT_NE(PhotoList, nullptr);
    const std::string chosen = PhotoList->Items(ChosenPhoto)->Id;
    std::vector<std::string> targets;
    for (const Standin::Request& request : Service.Requests()) {
        // Keeps the path and the method parameter and drops the rest. A photo path has no '&', so
        // find returns npos and the whole target stays.
        targets.push_back(request.Target.substr(0, request.Target.find('&')));
        EXPECT_EQ(request.Header("Host"), Where("trusted")) << request.Target;
    }
    // The comparison covers order and number: a second thumbnail or a repeated search would fail
    // it.
    EXPECT_EQ(targets,
              (std::vector<std::string>{"/services/rest/?method=flickr.photos.search",
                                        "/services/rest/?method=flickr.photos.getSizes",
                                        "/photos/" + chosen + "_t.jpg", "/photos/" + chosen + "_b.jpg"}));
}

TEST_F(PreviewHttpsTest, TheSearchGoesThroughOnlyWithAnAcceptedCertificate) {
    for (const TCertificateCase& c : Certificates) {
        SCOPED_TRACE(c.Certificate);
        Service.Reset();
        Service.SetPhotos(2);
        _putenv_s("LUMARO_FLICKR_ENDPOINT", Standin::SecureUrl(c.Certificate).c_str());
        // The third failed attempt of a cycle asks.
        P.tmrCollection.Tag = 2;
        if (c.Accepted) {
            EXPECT_TRUE(P.SearchPhotos());
            // A success leaves the count of failed attempts alone; the refused cases below raise
            // it to 3.
            EXPECT_EQ(P.tmrCollection.Tag, 2);
            const auto requests = Service.RequestsTo("/services/rest/");
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].Header("Host"), Where(c.Certificate));
            continue;
        }
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
        EXPECT_FALSE(P.SearchPhotos());
        ExpectRefusal(answer.Wait(), "Could not connect to Flickr", c.Certificate);
        EXPECT_EQ(P.tmrCollection.Tag, 3);
        // The certificate is judged during the TLS handshake, before any HTTP request is sent.
        EXPECT_TRUE(Service.Requests().empty()) << "the search went out";
    }
}

TEST_F(PreviewHttpsTest, ThePhotoArrivesOnlyWithAnAcceptedCertificate) {
    const std::string bitmap = TempDir() + "Lumaro.bmp";
    const std::string download = TempDir() + "LumaroDownload.jpg";
    const std::string photo = "/photos/1000001_b.jpg";
    for (const TCertificateCase& c : Certificates) {
        SCOPED_TRACE(c.Certificate);
        Service.Reset();
        SearchFor(1);
        AnswerSizes("<size label=\"Large\" source=\"" + Standin::SecureUrl(c.Certificate, photo) + "\" />\n");
        // The trusted round leaves a bitmap and a wallpaper value behind, so both are put back
        // before each round.
        DeleteFileA(bitmap.c_str());
        SetWallpaperValue("marker");
        if (c.Accepted) {
            P.DownloadWallpaper(0);
            // Fetches the same photo over the plain address to compare the bytes. This adds a
            // second request to the list read below, where the step's own download comes first.
            EXPECT_EQ(ReadFileBytes(download), CreateHttpClient()->Get(Service.Url(photo)));
            EXPECT_TRUE(FileExists(bitmap));
            EXPECT_STRCASEEQ(WallpaperValue().c_str(), bitmap.c_str());
            const auto requests = Service.RequestsTo(photo);
            ASSERT_EQ(requests.size(), 2u) << "the download and the test's own";
            EXPECT_EQ(requests[0].Header("Host"), Where(c.Certificate));
            continue;
        }
        TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
        P.DownloadWallpaper(0);
        ExpectRefusal(answer.Wait(), "Could not retrieve wallpaper", c.Certificate);
        EXPECT_TRUE(Service.RequestsTo(photo).empty()) << "the photo was requested";
        // The trusted round, which runs first, left the photo's bytes in this file, so an empty
        // result shows that the refused attempt did not leave them there.
        EXPECT_EQ(ReadFileBytes(download), "");
        EXPECT_FALSE(FileExists(bitmap));
        EXPECT_EQ(WallpaperValue(), "marker");
    }
}

TEST_F(PreviewHttpsTest, APhotoThatStallsInsideARecordAsksRetryOrCancelAndCancelKeepsWhatArrived) {
    struct Shortened {
        HttpClient& Http;
        explicit Shortened(HttpClient& Http) : Http(Http) { Http.SetTimeouts(httptest::ShortTimeouts); }
        ~Shortened() { Http.SetTimeouts(StandardHttpTimeouts); }
    } shortened(*P.HTTP());
    const std::string bitmap = TempDir() + "Lumaro.bmp";
    const std::string download = TempDir() + "LumaroDownload.jpg";
    const std::string jpeg = CreateHttpClient()->Get(Service.Url("/photos/1000001_b.jpg"));
    SearchFor(1);
    AnswerSizes("<size label=\"Large\" source=\"" + Standin::SecureUrl("trusted", "/photo.jpg") + "\" />\n");
    // Past the first record, and the silence outlasts the receive time-out but not the dialog answerer.
    const size_t sent = jpeg.size() * 2 / 3;
    ASSERT_GT(sent, 16384u);
    Service.Add({.Path = "/photo.jpg",
                 .Body = jpeg,
                 .Failure = Standin::Fault::StallInRecord,
                 .SentBytes = static_cast<long long>(sent),
                 .SilenceSeconds = 8});
    DeleteFileA(bitmap.c_str());
    SetWallpaperValue("marker");

    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "Cancel"});
    P.DownloadWallpaper(0);
    const TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{
                              "Could not retrieve wallpaper:\n\r\n\r\"Connection to " + Where("trusted") +
                              " timed out after " + std::to_string(sent) + " of " +
                              std::to_string(jpeg.size()) + " bytes: nothing more came for 1 second\""});
    EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"Cancel", "Retry"}));

    // Cancel goes on with what arrived: the whole picture, made up where it was missing.
    EXPECT_TRUE(ReadFileBytes(download) == jpeg.substr(0, sent));
    const std::string bmp = ReadFileBytes(bitmap);
    ASSERT_GE(bmp.size(), 26u);
    int32_t width = 0;
    std::memcpy(&width, bmp.data() + 18, 4);
    EXPECT_EQ(width, 1024);
    EXPECT_STRCASEEQ(WallpaperValue().c_str(), bitmap.c_str());
}

} // namespace
