// The HTTP component when the server's name cannot be looked up in time. Runs through
// tests/support/silent-resolver.sh, where every lookup hangs and none leaves this machine.

#include "platform/http/HttpClient.h"
#include "support/HttpTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace httptest;

namespace {

TEST(WinHttpLookupTest, ALookupThatHangsTimesOutSayingTheNameCouldNotBeLookedUp) {
    // Elsewhere the lookup would go to the machine's own DNS server.
    ASSERT_NE(std::getenv("LUMARO_SILENT_RESOLVER"), nullptr) << "run this through silent-resolver.sh";
    auto http = CreateHttpClient();
    http->SetTimeouts(ShortTimeouts);
    for (const char* url :
         {"http://photos.lumaro-lookup.invalid/photo.jpg", "https://lumaro-lookup.invalid/"}) {
        const std::string where = std::string(url).find("https") == 0 ? "lumaro-lookup.invalid:443"
                                                                      : "photos.lumaro-lookup.invalid:80";
        EXPECT_EQ(MessageOf([&] { http->Get(url); }),
                  "Connection to " + where +
                      " timed out after 0 bytes: the server's name could not be looked up within 1 second");
    }
}

} // namespace
