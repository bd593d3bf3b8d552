// The Flickr client with its default HTTP component, end to end against the stand-in.

#include "flickr/FlickrClient.h"
#include "support/Standin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Handed to each client below and expected back unchanged as the api_key parameter of the recorded
// targets.
const char ApiKey[] = "0123456789abcdef0123456789abcdef";

// Service is a member, so it exists before SetUp publishes its address in the environment and is
// destroyed only after TearDown has withdrawn it. Tests must create their TFlickr inside the test
// body, once the variable is set.
class FlickrOverHttpTest : public ::testing::Test {
protected:
    void SetUp() override { SetEndpoint(Service.Url()); }
    // With nothing after the equals sign _putenv removes the variable, so the address of this
    // fixture's service does not leak into later tests of the same process.
    void TearDown() override { SetEndpoint(""); }

    static void SetEndpoint(const std::string& url) { _putenv(("LUMARO_FLICKR_ENDPOINT=" + url).c_str()); }

    Standin Service;
};

TEST_F(FlickrOverHttpTest, UnsignedCallGoesOutAsBuilt) {
    TFlickr flickr(ApiKey, "");
    // Without a permission level these stay out of the request.
    flickr.Token = "token-1";
    flickr.Frob = "frob-1";
    // The value with %2C is already encoded and must not turn into %252C, the empty value must
    // still appear as "empty=", and the repeated tags entry must stay a separate parameter.
    const TFlickrParamArray params = {{"tags", "beach%2Cpuppy"},
                                      {"tag_mode", "any"},
                                      {"per_page", "250"},
                                      {"empty", ""},
                                      {"tags", "again"}};

    const std::string body = flickr.CallMethod("flickr.photos.search", params, ckSignedIfAuthorized);

    EXPECT_NE(body.find("<photos page=\"1\""), std::string::npos) << body;
    const auto requests = Service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // One comparison of the whole target fixes the order too: method and api_key first, then the
    // parameters as listed.
    EXPECT_EQ(requests[0].Target, std::string("/services/rest/?method=flickr.photos.search&api_key=") +
                                      ApiKey +
                                      "&tags=beach%2Cpuppy&tag_mode=any&per_page=250&empty=&tags=again");
    EXPECT_EQ(requests[0].Header("Accept"), "text/html, */*");
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "identity");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(requests[0].HeaderCount("User-Agent"), 1);
}

TEST_F(FlickrOverHttpTest, EndpointFieldDecidesWhereTheCallGoes) {
    SetEndpoint(Service.RefusedUrl(""));
    TFlickr flickr(ApiKey, "");
    EXPECT_THROW(flickr.CallMethod("flickr.photos.getSizes", {{"photo_id", "1000001"}}, ckSignedIfAuthorized),
                 EHttpConnectionError);

    // The field is changed on the existing object, so the address is looked up per call and not
    // frozen at construction. The single recorded request below is this one; the refused call left
    // no trace.
    flickr.Endpoint = Service.Url();
    const std::string body =
        flickr.CallMethod("flickr.photos.getSizes", {{"photo_id", "1000001"}}, ckUnsigned);
    EXPECT_NE(body.find("<sizes"), std::string::npos);
    ASSERT_EQ(Service.Requests().size(), 1u);
    EXPECT_EQ(Service.Requests()[0].Target,
              std::string("/services/rest/?method=flickr.photos.getSizes&api_key=") + ApiKey +
                  "&photo_id=1000001");
}

TEST_F(FlickrOverHttpTest, HttpFailuresPassThroughAndCookiesStayWithTheirClient) {
    Standin::Route first;
    first.Path = "/services/rest/";
    first.KeepGeneratedBody = true;
    first.Cookies = {"session=s1"};
    // After one answer the route is used up and plain generated answers follow, so just the first
    // response sets the cookie.
    first.Times = 1;
    Service.Add(first);

    TFlickr one(ApiKey, "");
    TFlickr two(ApiKey, "");
    one.CallMethod("flickr.photos.search", {}, ckSignedIfAuthorized);
    one.CallMethod("flickr.photos.search", {}, ckSignedIfAuthorized);
    two.CallMethod("flickr.photos.search", {}, ckSignedIfAuthorized);
    // Entries 0 and 1 come from the first client and entry 2 from the second, whose missing Cookie
    // header shows that clients share no cookies.
    const auto requests = Service.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Header("Cookie"), "session=s1");
    EXPECT_EQ(requests[2].HeaderCount("Cookie"), 0);

    Service.AnswerStatus("/services/rest/", 500, "Internal Server Error");
    try {
        one.CallMethod("flickr.photos.search", {}, ckSignedIfAuthorized);
        ADD_FAILURE() << "a 500 answer did not raise";
    } catch (const EHttpProtocolError& e) {
        EXPECT_EQ(e.Message, "HTTP/1.1 500 Internal Server Error");
    }
}

} // namespace
