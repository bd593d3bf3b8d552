#pragma once

// The loopback stand-in for the Flickr service (tools/flickr_standin.py), seen from a test.
//
// How to use it:
//   - Register the test with `lumaro_add_test(NAME ... SOURCES ... STANDIN)`. ctest then starts the
//     stand-in around the test executable (`flickr_standin.py --exec -- <wine> <test.exe>`) and hands
//     its address to the test, and to every process the test starts, in LUMARO_STANDIN_URL
//     ("http://127.0.0.1:PORT"). One stand-in serves all the cases of one executable, one at a time.
//   - Make a `Standin` in each case (a fixture member is right): its constructor resets the stand-in,
//     so no route, setting or recorded request leaks from one case into the next.
//   - Without routes the stand-in answers flickr.photos.search with `SetPhotos` photos (3 at first),
//     flickr.photos.getSizes with every size (or those of `SetSizes`) pointing back at the stand-in,
//     and serves "/photos/<id>_<suffix>.jpg" as a generated JPEG of that size. Point the program at it
//     with LUMARO_FLICKR_ENDPOINT = `Url()`.
//   - `Add(Route)` answers one path as told, and its helpers cover the usual faults: `AnswerBody`,
//     `AnswerStatus`, `AnswerRspFailure`, `AnswerStatusFailure`, `Drop`, `CutShort`, `Redirect`,
//     `Stall` (part of the body, then silence) and `FallSilent` (silence before the headers);
//     `StallHandshakes` leaves every new TLS connection silent in its handshake.
//     The newest route that matches a request wins; `Times` limits how often it applies.
//   - `Requests()` reads back every request the stand-in received (method, target exactly as sent,
//     headers in the order received); `RefusedUrl()` gives a loopback address that refuses connections,
//     `UnansweredUrl()` one where a connection never completes.
//   - Registered with `... STANDIN TLS`, the stand-in also speaks TLS, on one port per test certificate
//     (tools/make_test_certificates.sh, made afresh for every test run): `SecureUrl("trusted")`,
//     `SecureUrl("selfsigned")`, `SecureUrl("expired")`, `SecureUrl("otherhost")`. Those listeners share
//     the routes, settings and recorded requests; a request's Host header tells which one it reached.
//     Call `TrustTestAuthority()` (support/TestAuthority.h) first, or no certificate is trusted.
//
// The control channel is a small socket client of its own, so it works without the HTTP component
// under test. Failures of the channel throw std::runtime_error.

#include <string>
#include <utility>
#include <vector>

class Standin {
public:
    struct Request {
        std::string Method;
        std::string Target; // path and query, exactly as received
        std::vector<std::pair<std::string, std::string>> Headers;

        // The value of the first header of that name (case-insensitive), or "" when there is none.
        std::string Header(const std::string& name) const;
        // How often a header of that name (case-insensitive) was sent.
        int HeaderCount(const std::string& name) const;
    };

    enum class Fault {
        None,
        Drop,         // close the connection without answering
        CutShort,     // announce DeclaredLength bytes, send Body, close
        Silent,       // read the request, send nothing for SilenceSeconds, close
        Stall,        // send the headers and SentBytes of Body, then nothing for SilenceSeconds, close
        StallInRecord // over TLS: as Stall, with the first half of one more TLS record before the silence
    };
    enum class Envelope { None, Rsp, Status };
    enum class Framing {
        Length,  // Content-Length
        Chunked, // Transfer-Encoding: chunked, 1000-byte chunks (CutShort: stops inside the last chunk)
        Close    // no length, ended by closing the connection
    };

    // How to answer requests for Path: a path without query matches any query, a path with "?..."
    // only that exact target.
    struct Route {
        std::string Path{};
        int Status = 200;
        std::string Reason{}; // empty: the usual phrase of Status
        std::string Body{};
        bool KeepGeneratedBody = false; // answer what the stand-in would generate (to add a cookie, a delay)
        std::string ContentType{};      // empty: application/octet-stream, or text/xml for envelopes
        Envelope FailureEnvelope = Envelope::None;
        std::string ErrorCode{};
        std::string ErrorMessage{};
        Fault Failure = Fault::None;
        long long DeclaredLength = -1; // CutShort: the Content-Length announced; -1: Body's size + 1000
        long long SentBytes = -1;      // Stall: the bytes of Body sent before the silence; -1: half
        double SilenceSeconds = 30;    // Silent, Stall
        double DelaySeconds = 0;
        std::vector<std::string> Cookies{}; // Set-Cookie values
        std::string Location{};
        std::vector<std::string> Headers{}; // "Name: value"
        Framing BodyFraming = Framing::Length;
        int Times = -1; // -1: every request
    };

    // Connects to the stand-in named by LUMARO_STANDIN_URL and resets it.
    Standin();

    // "http://127.0.0.1:PORT" followed by pathAndQuery.
    std::string Url(const std::string& pathAndQuery = "") const;
    // "https://localhost:PORT" of the listener that presents that test certificate, followed by
    // pathAndQuery. The certificates are checked against the host name, so the listener goes by name.
    static std::string SecureUrl(const std::string& certificate, const std::string& pathAndQuery = "");
    int Port() const { return PortNumber; }

    void Reset();
    // What the generated answers hold: the photo count of a search, its total (-1: the count), and the
    // size labels of getSizes answers (empty: all six).
    void SetPhotos(int count, int total = -1);
    void SetSizes(const std::vector<std::string>& labels);

    void Add(const Route& route);
    void AnswerBody(const std::string& path, const std::string& body, const std::string& contentType = "");
    void AnswerStatus(const std::string& path, int status, const std::string& reason,
                      const std::string& body = "");
    void AnswerRspFailure(const std::string& path, const std::string& code, const std::string& message);
    void AnswerStatusFailure(const std::string& path, const std::string& code, const std::string& message);
    void Drop(const std::string& path);
    void CutShort(const std::string& path, const std::string& body, long long declaredLength);
    void Redirect(const std::string& path, const std::string& location, int status = 302);
    // Headers that announce all of body, its first sentBytes, then silence for silenceSeconds.
    void Stall(const std::string& path, const std::string& body, long long sentBytes, double silenceSeconds);
    // The request read, then silence for silenceSeconds: not even a status line.
    void FallSilent(const std::string& path, double silenceSeconds);
    // Every TLS connection from now until the next Reset: the client's first handshake message read,
    // then silence for silenceSeconds.
    void StallHandshakes(double silenceSeconds);

    std::vector<Request> Requests();
    // The requests whose path (without query) is path.
    std::vector<Request> RequestsTo(const std::string& path);
    // A loopback URL whose port nothing listens on.
    std::string RefusedUrl(const std::string& pathAndQuery = "/");
    // A loopback URL whose listener never takes a connection: connecting to it waits until it times out.
    std::string UnansweredUrl(const std::string& pathAndQuery = "/");

private:
    std::string Control(const std::string& method, const std::string& pathAndQuery,
                        const std::string& body = "");
    // "http://127.0.0.1:" + the port that the control command answers + pathAndQuery.
    std::string LoopbackUrl(const std::string& command, const std::string& pathAndQuery);

    std::string BaseUrl;
    int PortNumber = 0;
};

// Percent-encodes every byte outside A-Z a-z 0-9 - _ . ~ (for the control channel's query values).
std::string StandinQueryEncode(const std::string& text);
