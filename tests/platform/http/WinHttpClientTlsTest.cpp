// The HTTP component over TLS, under Wine, against the stand-in's TLS listeners and the test CA.

#include "platform/http/HttpClient.h"
#include "support/HttpTestSupport.h"
#include "support/Standin.h"
#include "support/TestAuthority.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using namespace httptest;

namespace {

// The stand-in stays silent far longer than the short time-outs.
const double Silence = 15;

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

TEST_F(WinHttpClientTlsTest, AStallTimesOutAfterHandingOnWhatArrivedWhereverItFalls) {
    const std::string body = Bytes(200000, 5);
    Http->SetTimeouts(ShortTimeouts);
    const struct {
        Standin::Fault Stall;
        long long Sent;
    } cases[] = {
        // Between two records, before any byte of the body and further on.
        {Standin::Fault::Stall, 0},
        {Standin::Fault::Stall, 16384},
        {Standin::Fault::Stall, 150000},
        // Inside a record, where a line that goes dead mostly leaves the client.
        {Standin::Fault::StallInRecord, 0},
        {Standin::Fault::StallInRecord, 16384},
        {Standin::Fault::StallInRecord, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.Stall == Standin::Fault::Stall ? "between records, " : "inside a record, ") +
                     std::to_string(c.Sent));
        Service.Add({.Path = "/stall.jpg",
                     .Body = body,
                     .Failure = c.Stall,
                     .SentBytes = c.Sent,
                     .SilenceSeconds = Silence});
        CollectingSink sink;
        EXPECT_EQ(MessageOf([&] { Http->Get(Standin::SecureUrl("trusted", "/stall.jpg"), sink); }),
                  "Connection to " + Where("trusted") + " timed out after " + std::to_string(c.Sent) +
                      " of 200000 bytes: nothing more came for 1 second");
        EXPECT_TRUE(sink.Body == body.substr(0, static_cast<size_t>(c.Sent)))
            << sink.Body.size() << " bytes reached the sink";
    }
    // The component goes on working after a time-out.
    Service.AnswerBody("/after", "fine");
    EXPECT_EQ(Http->Get(Standin::SecureUrl("trusted", "/after")), "fine");
}

TEST_F(WinHttpClientTlsTest, AConnectionThatEndsInsideARecordSaysSoInWords) {
    const std::string body = Bytes(50000, 9);
    Service.Add({.Path = "/end.jpg",
                 .Body = body,
                 .Failure = Standin::Fault::StallInRecord,
                 .SentBytes = 20000,
                 .SilenceSeconds = 0});
    CollectingSink sink;
    EXPECT_EQ(MessageOf([&] { Http->Get(Standin::SecureUrl("trusted", "/end.jpg"), sink); }),
              "Connection to " + Where("trusted") +
                  " broke after 20000 of 50000 bytes of the answer: The connection ended inside an encrypted "
                  "record (error 0x80090318)");
    EXPECT_TRUE(sink.Body == body.substr(0, 20000)) << sink.Body.size() << " bytes reached the sink";
}

TEST_F(WinHttpClientTlsTest, AHandshakeThatStallsTimesOutWithNoWordOfACertificate) {
    // The handshake waits as long as for the headers, here longer than for anything else.
    HttpTimeouts timeouts = ShortTimeouts;
    timeouts.ResponseMs = 1500;
    Http->SetTimeouts(timeouts);
    Service.AnswerBody("/plain", "must not arrive");
    Service.StallHandshakes(Silence);
    // By address, a name that no earlier case used, so that WinHTTP has no open connection to reuse
    // and must shake hands anew.
    const std::string where = "127.0.0.1:" + Where("trusted").substr(Where("trusted").find(':') + 1);
    CollectingSink sink;
    const std::string message = MessageOf([&] { Http->Get("https://" + where + "/plain", sink); });
    EXPECT_EQ(message,
              "Connection to " + where +
                  " timed out after 0 bytes: the secure connection was not set up within 1.5 seconds");
    EXPECT_EQ(message.find("certificate"), std::string::npos) << message;
    EXPECT_TRUE(Service.Requests().empty()) << "the request went out";
}

} // namespace
