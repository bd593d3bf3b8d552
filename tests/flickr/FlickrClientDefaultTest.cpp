// The client as the application makes it: with the platform's own HTTP component.

#include "flickr/FlickrClient.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FlickrClientDefault, UsesThePlatformComponentAndTheEndpointSetting) {
#ifdef _WIN32
    _putenv_s("LUMARO_FLICKR_ENDPOINT", "");
#else
    unsetenv("LUMARO_FLICKR_ENDPOINT");
#endif
    TFlickr flickr("key", "");
    EXPECT_EQ(flickr.Endpoint, LUMARO_DEFAULT_FLICKR_ENDPOINT);
    ASSERT_NE(flickr.Http, nullptr);
    ASSERT_NE(flickr.Auth, nullptr);
    EXPECT_EQ(flickr.Auth->Flickr, &flickr);
    EXPECT_EQ(flickr.ApiKey, "key");
    EXPECT_EQ(flickr.SharedSecret, "");
}

} // namespace
