// The HTTP component on WinHTTP, under Wine, against the loopback stand-in.

#include "platform/http/HttpClient.h"
#include "support/HttpTestSupport.h"
#include "support/Standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace httptest;

namespace {

// Both ways of fetching, so that every failure is checked on each of them.
using Fetch = std::function<std::string(HttpClient&, const std::string&)>;
// The body comes back as the return value. An exception from Get passes straight through the
// lambda, so the tests can catch it around the fetch call.
const Fetch IntoString = [](HttpClient& http, const std::string& url) { return http.Get(url); };
// The sink is local to the call, so when Get throws, the bytes it had collected are lost with it.
// Tests that look at a partial body therefore pass a sink of their own to Get.
const Fetch IntoSink = [](HttpClient& http, const std::string& url) {
    CollectingSink sink;
    http.Get(url, sink);
    return sink.Body;
};
// The name in the first half of the pair ends up in the failure messages, to tell which way of
// fetching went wrong.
const std::vector<std::pair<const char*, Fetch>> Fetches = {{"string", IntoString}, {"sink", IntoSink}};

class WinHttpClientTest : public ::testing::Test {
protected:
    Standin Service;
    std::unique_ptr<HttpClient> Http = CreateHttpClient();
};

TEST_F(WinHttpClientTest, SendsExactlyTheComponentHeaders) {
    Service.AnswerBody("/plain", "hello");
    EXPECT_EQ(Http->Get(Service.Url("/plain")), "hello");

    const auto requests = Service.Requests();
    // An ASSERT, not an EXPECT, because the next line indexes the list and must not run when it is
    // empty.
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.Target, "/plain");
    EXPECT_EQ(request.Header("Accept"), "text/html, */*");
    EXPECT_EQ(request.Header("Accept-Encoding"), "identity");
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(request.Header("Host"), "127.0.0.1:" + std::to_string(Service.Port()));
    EXPECT_EQ(request.Header("Connection"), "Keep-Alive");
    std::vector<std::string> names;
    for (const auto& header : request.Headers) {
        names.push_back(header.first);
    }
    // Sorting takes the order on the wire out of the comparison. Comparing the full list of names
    // catches an additional or repeated header, which the value checks above would let through.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Accept", "Accept-Encoding", "Connection", "Host", "User-Agent"}));
}

TEST_F(WinHttpClientTest, KeepsPathAndQueryExactly) {
    // The targets mix escapes in both letter cases (%2C and %2c), an escaped percent sign, an
    // empty value and unescaped marks, so a client that decodes, re-encodes or tidies the URL
    // changes at least one of them.
    const std::vector<std::string> targets = {
        "/services/rest/?method=flickr.photos.search&api_key=0123abcd&tags=beach%2Cpuppy&tag_mode=any"
        "&per_page=250&sort=interestingness-desc",
        "/a%20b/c%2Fd?x=%25&y=&z=%2c%3D~'*",
        "/",
    };
    for (const auto& target : targets) {
        // Clears the requests recorded for the previous target. Without it the second round would
        // find two requests and the size check below would fail.
        Service.Reset();
        try {
            Http->Get(Service.Url(target));
        } catch (const EHttpProtocolError&) {
            // Paths the stand-in does not know answer 404; only what was sent matters here.
        }
        const auto requests = Service.Requests();
        ASSERT_EQ(requests.size(), 1u) << target;
        EXPECT_EQ(requests[0].Target, target);
    }
}

TEST_F(WinHttpClientTest, StatusOutside2xxRaisesWithTheStatusLine) {
    struct Case {
        int Status;
        const char* Reason;
        const char* Line;
    };
    // 199 lies just below the accepted range, and 304 is a status without an error of its own. The
    // made-up reasons "Try Later Please" and "Odd" show that the text is taken from the answer and
    // not from a table of standard phrases.
    const Case cases[] = {
        {404, "Not Found", "HTTP/1.1 404 Not Found"},
        {500, "Internal Server Error", "HTTP/1.1 500 Internal Server Error"},
        {503, "Try Later Please", "HTTP/1.1 503 Try Later Please"},
        {199, "Odd", "HTTP/1.1 199 Odd"},
        {304, "Not Modified", "HTTP/1.1 304 Not Modified"},
    };
    for (const auto& c : cases) {
        for (const auto& [how, fetch] : Fetches) {
            Service.AnswerStatus("/status", c.Status, c.Reason, "<html>error page</html>");
            try {
                fetch(*Http, Service.Url("/status"));
                // Reached only when the fetch returns normally. ADD_FAILURE records the failure
                // without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << c.Line << " (" << how << ") did not raise";
            } catch (const EHttpProtocolError& e) {
                EXPECT_EQ(e.Message, c.Line) << how;
                EXPECT_EQ(e.StatusCode, c.Status) << how;
            }
        }
    }
}

TEST_F(WinHttpClientTest, AnyStatusIn2xxReturnsTheBody) {
    // 200 and 299 are the two ends of the range. The status is part of the body, so an answer left
    // over from the previous round would not match.
    for (int status : {200, 201, 203, 299}) {
        Service.AnswerStatus("/ok", status, "Fine", "body " + std::to_string(status));
        EXPECT_EQ(Http->Get(Service.Url("/ok")), "body " + std::to_string(status));
    }
}

TEST_F(WinHttpClientTest, RedirectIsNotFollowed) {
    Service.Redirect("/from", Service.Url("/to"));
    Service.AnswerBody("/to", "target");
    for (const auto& [how, fetch] : Fetches) {
        // The capture "&fetch = fetch" makes an ordinary reference, because before C++20 a lambda
        // may not capture a structured binding by its name.
        EXPECT_EQ(MessageOf<EHttpProtocolError>([&, &fetch = fetch] { fetch(*Http, Service.Url("/from")); }),
                  "HTTP/1.1 302 Found")
            << how;
    }
    // One request for each way of fetching. None to /to shows that the target was not even
    // contacted before the error was raised.
    EXPECT_EQ(Service.RequestsTo("/from").size(), 2u);
    EXPECT_TRUE(Service.RequestsTo("/to").empty());
}

TEST_F(WinHttpClientTest, CookiesStayWithTheirComponent) {
    Standin::Route setter;
    setter.Path = "/login";
    setter.Body = "welcome";
    setter.Cookies = {"session=abc123; Path=/"};
    Service.Add(setter);
    Service.AnswerBody("/next", "next");

    Http->Get(Service.Url("/login"));
    Http->Get(Service.Url("/next"));
    // Created while the first component still holds its cookie, so a cookie store shared between
    // components would show up in the third request.
    auto other = CreateHttpClient();
    other->Get(Service.Url("/next"));
    CollectingSink sink;
    // The last request uses the sink overload, to show that it sends the same cookies as the
    // string overload.
    Http->Get(Service.Url("/next"), sink);

    const auto requests = Service.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // The indexes follow the order of the calls above: the login, the first component, the second
    // component, then the first again through the sink.
    EXPECT_EQ(requests[0].HeaderCount("Cookie"), 0);
    EXPECT_EQ(requests[1].Header("Cookie"), "session=abc123");
    EXPECT_EQ(requests[2].HeaderCount("Cookie"), 0) << "a second component sent the first one's cookie";
    EXPECT_EQ(requests[3].Header("Cookie"), "session=abc123");
}

TEST_F(WinHttpClientTest, RefusedConnectionRaisesConnectionError) {
    const std::string url = Service.RefusedUrl("/services/rest/");
    const std::string where = url.substr(std::string("http://").size(), url.find('/', 7) - 7);
    for (const auto& [how, fetch] : Fetches) {
        const std::string message =
            MessageOf<EHttpConnectionError>([&, &fetch = fetch] { fetch(*Http, url); });
        // rfind with position 0 can match only at the very start, so this tests for a prefix. The
        // system's own reason after the colon is left open.
        EXPECT_EQ(message.rfind("Could not connect to " + where + ": ", 0), 0u) << how << ": " << message;
    }
}

TEST_F(WinHttpClientTest, DroppedConnectionRaisesConnectionError) {
    Service.Drop("/drop");
    for (const auto& [how, fetch] : Fetches) {
        const std::string message =
            MessageOf<EHttpConnectionError>([&, &fetch = fetch] { fetch(*Http, Service.Url("/drop")); });
        EXPECT_EQ(message.rfind("Connection to 127.0.0.1:" + std::to_string(Service.Port()) + " failed: ", 0),
                  0u)
            << how << ": " << message;
    }
}

TEST_F(WinHttpClientTest, BodyCutShortRaisesConnectionError) {
    for (const auto& [how, fetch] : Fetches) {
        // The body "only six" is 8 bytes long while 1000 are announced, hence the "after 8 of 1000
        // bytes" expected below.
        Service.CutShort("/cut", "only six", 1000);
        const std::string message =
            MessageOf<EHttpConnectionError>([&, &fetch = fetch] { fetch(*Http, Service.Url("/cut")); });
        EXPECT_NE(message.find("after 8 of 1000 bytes"), std::string::npos) << how << ": " << message;
    }
    // The cut may fall anywhere, also inside a large body.
    Service.CutShort("/cut", Bytes(300000, 7), 300001);
    // 300000 of 300001 bytes arrive: a single missing byte must be enough to raise instead of
    // returning a body that looks complete.
    EXPECT_THROW(Http->Get(Service.Url("/cut")), EHttpConnectionError);
    // A component goes on working after a broken transfer.
    Service.AnswerBody("/after", "fine");
    EXPECT_EQ(Http->Get(Service.Url("/after")), "fine");
}

TEST_F(WinHttpClientTest, BodiesArriveByteForByte) {
    std::string everyByte;
    for (int i = 0; i < 256; ++i) {
        everyByte += static_cast<char>(i);
    }
    // The explicit length 6 keeps the zero bytes; built from the literal alone, the string would
    // end at the first one and be just "a". The empty body must come back as an empty string, not
    // as an error.
    const std::vector<std::string> bodies = {"",        std::string(1, '\0'),   std::string("a\0b\0\0c", 6),
                                             everyByte, "\xff\xfe\r\n\x80\x1a", "<rsp stat=\"ok\"/>\n"};
    for (const auto& body : bodies) {
        for (const auto& [how, fetch] : Fetches) {
            Service.AnswerBody("/bytes", body);
            EXPECT_EQ(fetch(*Http, Service.Url("/bytes")), body) << how << ", " << body.size() << " bytes";
        }
    }
}

TEST_F(WinHttpClientTest, ChunkedAndCloseDelimitedBodies) {
    const std::string body = Bytes(25000, 3);
    // Neither framing announces a total length: chunked data carries its own end mark, and a
    // close-delimited body ends with the connection.
    for (auto framing : {Standin::Framing::Chunked, Standin::Framing::Close}) {
        Standin::Route route;
        route.Path = "/framed";
        route.Body = body;
        route.BodyFraming = framing;
        Service.Add(route);
        for (const auto& [how, fetch] : Fetches) {
            // Comparing inside EXPECT_TRUE keeps GoogleTest from printing both 25000-byte bodies
            // on a mismatch, as EXPECT_EQ would.
            EXPECT_TRUE(fetch(*Http, Service.Url("/framed")) == body) << how;
        }
    }
}

TEST_F(WinHttpClientTest, LargeBodiesStreamIntoTheSink) {
    // The odd 123 bytes keep the size from being a multiple of a power-of-two buffer, so the last
    // piece is a partial one.
    const std::string body = Bytes(6 * 1024 * 1024 + 123, 42);
    Service.AnswerBody("/large.jpg", body, "image/jpeg");

    EXPECT_TRUE(Http->Get(Service.Url("/large.jpg")) == body);
    CollectingSink sink;
    Http->Get(Service.Url("/large.jpg"), sink);
    EXPECT_TRUE(sink.Body == body);
    // A client that gathered the whole body and handed it over in one call would pass the
    // comparison above, and only this count would give it away.
    EXPECT_GT(sink.Writes, 1) << "the body was not streamed in chunks";
}

TEST_F(WinHttpClientTest, SlowAnswerStillArrives) {
    Standin::Route slow;
    slow.Path = "/slow";
    slow.Body = "late";
    // The test leaves the time-outs at their defaults, which must therefore allow more than 1.5
    // seconds. Under ShortTimeouts, where a silence of 1 second ends the wait, this answer would
    // come too late.
    slow.DelaySeconds = 1.5;
    Service.Add(slow);
    EXPECT_EQ(Http->Get(Service.Url("/slow")), "late");
}

// The stand-in stays silent far longer than the short time-outs.
const double Silence = 15;

TEST_F(WinHttpClientTest, AStallInsideTheBodyTimesOutAfterHandingOnWhatArrived) {
    const std::string body = Bytes(200000, 11);
    Http->SetTimeouts(ShortTimeouts);
    // Before any byte of the body, inside the first piece, and well past it.
    for (long long sent : {0, 20000, 150000}) {
        SCOPED_TRACE(sent);
        Service.Stall("/stall.jpg", body, sent, Silence);
        CollectingSink sink;
        const std::string message =
            MessageOf<EHttpConnectionError>([&] { Http->Get(Service.Url("/stall.jpg"), sink); });
        // The message counts what reached the sink against the announced length: with 20000 bytes
        // sent it reads "timed out after 20000 of 200000 bytes".
        EXPECT_EQ(message, "Connection to 127.0.0.1:" + std::to_string(Service.Port()) + " timed out after " +
                               std::to_string(sent) + " of 200000 bytes: nothing more came for 1 second");
        EXPECT_TRUE(sink.Body == body.substr(0, static_cast<size_t>(sent)))
            << sink.Body.size() << " bytes reached the sink";
    }
    // The component goes on working after a time-out.
    Service.AnswerBody("/after", "fine");
    EXPECT_EQ(Http->Get(Service.Url("/after")), "fine");
}

TEST_F(WinHttpClientTest, EveryWaitBeforeTheBodyTimesOut) {
    Http->SetTimeouts(ShortTimeouts);
    Service.FallSilent("/silent", Silence);
    const std::string unanswered = Service.UnansweredUrl("/never");
    // The two waits differ in their message: the first server takes the request and never answers,
    // while for the second address the request never gets out.
    const struct {
        std::string Url;
        std::string Where;
        const char* Message;
    } cases[] = {
        {Service.Url("/silent"), "127.0.0.1:" + std::to_string(Service.Port()),
         " timed out after 0 bytes: no answer came for 1 second"},
        {unanswered, unanswered.substr(7, unanswered.find('/', 7) - 7),
         " timed out after 0 bytes: the request was not sent"},
    };
    for (const auto& c : cases) {
        for (const auto& [how, fetch] : Fetches) {
            EXPECT_EQ(MessageOf<EHttpConnectionError>([&, &fetch = fetch] { fetch(*Http, c.Url); }),
                      "Connection to " + c.Where + c.Message)
                << how;
        }
    }
    // Two requests for two fetches: a client that quietly tried again after a time-out would push
    // the count higher.
    EXPECT_EQ(Service.RequestsTo("/silent").size(), 2u);
}

// What holds for an answer sent in chunks, whose framing only WinHTTP sees (HttpClient.h): a cut hands on
// every byte that arrived, whether or not it raises; a stall raises the time-out, counting what reached the
// sink, which holds every chunk but the last whole one before the stall and no byte that was not sent.
TEST_F(WinHttpClientTest, AChunkedAnswerThatStopsHandsOnWhatArrivedAsFarAsWinHttpLets) {
    const std::string body = Bytes(25000, 3);
    // Sets the lower bound checked below. For 10500 bytes sent, 10500 / 1000 truncates to 10 whole
    // chunks, and one less makes 9000 bytes that must have reached the sink; 10000 gives the same
    // bound.
    const long long chunk = 1000; // the stand-in's
    Http->SetTimeouts(ShortTimeouts);
    // 10000 bytes end exactly on a chunk boundary, 10500 halfway through the eleventh chunk. Both
    // are tried with a closed connection and with a silent one.
    const struct {
        long long Sent;
        double Silence; // 0: the connection closes at once
    } cases[] = {{10000, 0}, {10500, 0}, {10000, Silence}, {10500, Silence}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Sent) +
                     (c.Silence == 0 ? " bytes, then closed" : " bytes, then silence"));
        Service.Add({.Path = "/chunked",
                     .Body = body,
                     .Failure = Standin::Fault::Stall,
                     .SentBytes = c.Sent,
                     .SilenceSeconds = c.Silence,
                     .BodyFraming = Standin::Framing::Chunked});
        CollectingSink sink;
        // Stays empty when Get returns normally, which is allowed for a closed connection. In the
        // silent cases an empty message fails the comparison below.
        std::string message;
        try {
            Http->Get(Service.Url("/chunked"), sink);
        } catch (const EHttpConnectionError& e) {
            message = e.Message;
        }
        if (c.Silence == 0) {
            EXPECT_TRUE(sink.Body == body.substr(0, static_cast<size_t>(c.Sent)))
                << sink.Body.size() << " bytes reached the sink; " << message;
            continue;
        }
        // The count comes from the sink and not from c.Sent, since the sink may hold less than was
        // sent. There is no "of 25000" because a chunked answer announces no total.
        EXPECT_EQ(message, "Connection to 127.0.0.1:" + std::to_string(Service.Port()) + " timed out after " +
                               std::to_string(sink.Body.size()) + " bytes: nothing more came for 1 second");
        // Under Wine the read that ends the last whole chunk before the stall fails with it.
        EXPECT_GE(static_cast<long long>(sink.Body.size()), (c.Sent / chunk - 1) * chunk);
        EXPECT_TRUE(sink.Body == body.substr(0, sink.Body.size())) << "bytes that were never sent";
    }
}

TEST_F(WinHttpClientTest, HttpsUrlSpeaksTls) {
    // The stand-in's plain listener speaks no TLS: a secure request must fail, not read the plain answer.
    Service.AnswerBody("/plain", "hello");
    EXPECT_THROW(Http->Get("https://127.0.0.1:" + std::to_string(Service.Port()) + "/plain"),
                 EHttpConnectionError);
    // A client that fell back to plain HTTP on this port would have left a request here.
    EXPECT_TRUE(Service.RequestsTo("/plain").empty());
}

TEST_F(WinHttpClientTest, UrlsThatCannotBeRequestedRaise) {
    // In turn: nothing at all, no scheme, a scheme other than HTTP, and an empty host. They raise
    // the same type as a failed connection, so a caller needs no separate handler for a bad URL.
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/file", "http:///nohost"}) {
        EXPECT_THROW(Http->Get(url), EHttpConnectionError) << url;
    }
    EXPECT_TRUE(Service.Requests().empty());
}

} // namespace
