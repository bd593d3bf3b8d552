// The HTTP component over TLS, under Wine, against the stand-in's TLS listeners and the test CA.

#include "platform/http/HttpClient.h"
#include "support/Standin.h"
#include "support/TestAuthority.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "localhost:PORT" of a TLS listener, as the Host header and the messages name it.
std::string Where(const std::string& certificate) {
    // Called without a path, SecureUrl ends after the port, so removing the scheme leaves just
    // host and port.
    const std::string url = Standin::SecureUrl(certificate);
    return url.substr(std::string("https://").size());
}

class WinHttpClientTlsTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object and its component are created, so the test CA is
    // already accepted when a handshake starts.
    static void SetUpTestSuite() { TrustTestAuthority(); }

    Standin Service;
    std::unique_ptr<HttpClient> Http = CreateHttpClient();
};

TEST_F(WinHttpClientTlsTest, ASecureAnswerArrivesByteForByte) {
    std::string everyByte;
    for (int i = 0; i < 256; ++i) {
        everyByte += static_cast<char>(i);
    }
    Service.AnswerBody("/bytes", everyByte);
    EXPECT_EQ(Http->Get(Standin::SecureUrl("trusted", "/bytes?a=%2C")), everyByte);

    // Larger than any TLS record and any read, into a sink.
    std::string large(3 * 1024 * 1024 + 17, '\0');
    // Fills the body with a repeatable pattern made from bits 5 to 12 of the product: i = 5 gives
    // 39595, shifted 1237, stored 213. Should the product wrap in a 32-bit size_t, those bits stay
    // the same.
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>((i * 7919) >> 5);
    }
    Service.AnswerBody("/large.jpg", large, "image/jpeg");
    struct Sink : ByteSink {
        std::string Body;
        void Write(const char* Data, size_t Size) override { Body.append(Data, Size); }
    } sink;
    Http->Get(Standin::SecureUrl("trusted", "/large.jpg"), sink);
    EXPECT_TRUE(sink.Body == large);

    const auto requests = Service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target, "/bytes?a=%2C");
    // The Host header carries the port, which proves that the request came in through the TLS
    // listener and not the plain one.
    EXPECT_EQ(requests[0].Header("Host"), Where("trusted")) << "not the TLS listener";
    EXPECT_EQ(requests[0].Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(requests[0].Header("Accept"), "text/html, */*");
}

TEST_F(WinHttpClientTlsTest, ACertificateWithAnyOneFaultIsRefusedBeforeTheRequestGoesOut) {
    Service.AnswerBody("/plain", "must not arrive");
    // Each certificate fails for its own reason: issuer, validity period or host name. Checking
    // them one by one shows that none of the three tests is skipped.
    for (const char* certificate : {"selfsigned", "expired", "otherhost"}) {
        SCOPED_TRACE(certificate);
        try {
            Http->Get(Standin::SecureUrl(certificate, "/plain"));
            ADD_FAILURE() << "the certificate was accepted";
        } catch (const EHttpConnectionError& e) {
            const std::string expected =
                "Connection to " + Where(certificate) + " failed: The server's certificate was not accepted";
            EXPECT_EQ(e.Message.rfind(expected, 0), 0u) << e.Message;
        }
        // The refusal has to come during the handshake. Once the request is out, its path, query
        // and headers have already reached the wrong server.
        EXPECT_TRUE(Service.Requests().empty()) << "the request went out";
    }
    // A refusal leaves the component as it was.
    EXPECT_EQ(Http->Get(Standin::SecureUrl("trusted", "/plain")), "must not arrive");
}

} // namespace
