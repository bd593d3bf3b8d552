// The stand-in's generated answers and its per-route controls, as other tests rely on them; fetched
// through the HTTP component.

#include "platform/http/HttpClient.h"
#include "support/Standin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa". The callers end the tag name with a space, as in "<photo ", to keep the enclosing
// "<photos" element out of the count.
int Occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// Decodes a whole JPEG with libjpeg; returns width and height of the decoded picture.
std::pair<int, int> DecodeJpeg(const std::string& bytes) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output fields are filled in by jpeg_start_decompress, so the buffer cannot be sized
    // earlier. A row of 100 pixels with three components takes 300 bytes.
    std::vector<unsigned char> row(cinfo.output_width * cinfo.output_components);
    // jpeg_read_scanlines advances output_scanline itself. All rows have to be read, because
    // jpeg_finish_decompress treats leftover rows as an error.
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* rows[] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    const std::pair<int, int> size(static_cast<int>(cinfo.output_width),
                                   static_cast<int>(cinfo.output_height));
    // libjpeg patches over damaged data and merely counts a warning, so a picture of the right
    // size could still be broken; the zero check below catches that.
    const int warnings = static_cast<int>(jerr.num_warnings);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    EXPECT_EQ(warnings, 0);
    return size;
}

// Both members are built anew for each test, so photo counts, routes, recorded requests and
// cookies start from their defaults.
class StandinServiceTest : public ::testing::Test {
protected:
    Standin Service;
    std::unique_ptr<HttpClient> Http = CreateHttpClient();
};

TEST_F(StandinServiceTest, SearchAnswersTheConfiguredPhotos) {
    const std::string query = "/services/rest/?method=flickr.photos.search&api_key=k&per_page=250";
    const std::string first = Http->Get(Service.Url(query));
    EXPECT_NE(first.find("<rsp stat=\"ok\">"), std::string::npos);
    EXPECT_EQ(Occurrences(first, "<photo "), 3);
    EXPECT_NE(first.find("perpage=\"250\" total=\"3\""), std::string::npos) << first;

    // The first number sets how many photo elements are listed, the second the total that the
    // answer claims. They may differ, as on the first page of a long result.
    Service.SetPhotos(7, 1234);
    const std::string second = Http->Get(Service.Url(query));
    EXPECT_EQ(Occurrences(second, "<photo "), 7);
    EXPECT_NE(second.find("total=\"1234\""), std::string::npos);
    EXPECT_NE(second.find("<photo id=\"1000007\""), std::string::npos);

    Service.SetPhotos(0);
    EXPECT_EQ(Occurrences(Http->Get(Service.Url(query)), "<photo "), 0);
}

TEST_F(StandinServiceTest, SizesPointBackAtGeneratedJpegs) {
    // The configured labels decide what is listed and also what can be fetched: the _q picture
    // below belongs to neither label and is answered with an error status.
    Service.SetSizes({"Thumbnail", "Large"});
    const std::string sizes =
        Http->Get(Service.Url("/services/rest/?method=flickr.photos.getSizes&api_key=k&photo_id=1000002"));
    EXPECT_EQ(Occurrences(sizes, "<size "), 2) << sizes;
    const std::string thumb = Service.Url("/photos/1000002_t.jpg");
    const std::string large = Service.Url("/photos/1000002_b.jpg");
    EXPECT_NE(sizes.find("label=\"Thumbnail\" width=\"100\" height=\"75\" source=\"" + thumb + "\""),
              std::string::npos)
        << sizes;
    EXPECT_NE(sizes.find("label=\"Large\" width=\"1024\" height=\"768\" source=\"" + large + "\""),
              std::string::npos);

    // Decoding the file checks that the width and height announced in the list are those of the
    // picture behind the link.
    EXPECT_EQ(DecodeJpeg(Http->Get(thumb)), std::make_pair(100, 75));
    EXPECT_EQ(DecodeJpeg(Http->Get(large)), std::make_pair(1024, 768));
    EXPECT_THROW(Http->Get(Service.Url("/photos/1000002_q.jpg")), EHttpProtocolError);
}

TEST_F(StandinServiceTest, FailureEnvelopes) {
    // Both kinds of failure travel in a successful HTTP answer: Get returns the text here, where
    // an error status would have thrown.
    Service.AnswerRspFailure("/services/rest/", "100", "Invalid API Key (Key not found)");
    const std::string rsp = Http->Get(Service.Url("/services/rest/?method=flickr.photos.search"));
    EXPECT_NE(rsp.find("<rsp stat=\"fail\">"), std::string::npos);
    EXPECT_NE(rsp.find("<err code=\"100\" msg=\"Invalid API Key (Key not found)\" />"), std::string::npos)
        << rsp;

    // This is set for a path that already has an answer, and the newer one wins.
    Service.AnswerStatusFailure("/services/rest/", "2", "Unknown user");
    const std::string status = Http->Get(Service.Url("/services/rest/?method=flickr.photos.search"));
    EXPECT_NE(status.find("<status>fail"), std::string::npos);
    EXPECT_NE(status.find("<error>2</error>"), std::string::npos);
    EXPECT_NE(status.find("<verbose>Unknown user</verbose>"), std::string::npos);
}

TEST_F(StandinServiceTest, RoutesMatchByPathOrWholeTargetAndCanRunOut) {
    // A path without a query matches whatever query comes with it, while a path that includes one
    // matches that exact target alone.
    Service.AnswerBody("/file", "any query");
    Service.AnswerBody("/file?v=2", "exact");
    Standin::Route once;
    once.Path = "/file";
    once.Status = 503;
    // Being the newest route for /file, this one answers first. After a single 503 it is spent,
    // and the next request for v=1 falls through to the older "any query" route.
    once.Times = 1;
    Service.Add(once);

    EXPECT_THROW(Http->Get(Service.Url("/file?v=1")), EHttpProtocolError);
    EXPECT_EQ(Http->Get(Service.Url("/file?v=1")), "any query");
    EXPECT_EQ(Http->Get(Service.Url("/file?v=2")), "exact");

    // Reset drops both the routes and the recorded requests, so the one request counted below is
    // the failing one made after it.
    Service.Reset();
    EXPECT_THROW(Http->Get(Service.Url("/file")), EHttpProtocolError);
    ASSERT_EQ(Service.Requests().size(), 1u);
}

TEST_F(StandinServiceTest, GeneratedBodyCanCarryACookie) {
    Standin::Route route;
    route.Path = "/services/rest/";
    // The route contributes just the cookie; the body is still the generated search answer with
    // its three default photos.
    route.KeepGeneratedBody = true;
    route.Cookies = {"visit=1"};
    Service.Add(route);
    EXPECT_EQ(Occurrences(Http->Get(Service.Url("/services/rest/?method=flickr.photos.search")), "<photo "),
              3);
    Http->Get(Service.Url("/services/rest/?method=flickr.photos.search"));
    // Index 1 is the second request, the first one that has a cookie to send back.
    EXPECT_EQ(Service.Requests().at(1).Header("Cookie"), "visit=1");
}

} // namespace
