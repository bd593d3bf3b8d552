#pragma once

// The HTTP component: blocking HTTP/1.1 GET, the body returned as a string or written into a sink.
// Portable interface; the Windows tree implements it on WinHTTP.

#include "platform/Exception.h"

#include <cstddef>
#include <memory>
#include <string>

// Every failure of the component.
class EHttpError : public Exception {
public:
    using Exception::Exception;
};

// An answer with a status outside 2xx; the message is the status line as received,
// for example "HTTP/1.1 404 Not Found".
class EHttpProtocolError : public EHttpError {
public:
    EHttpProtocolError(std::string statusLine, int statusCode)
        : EHttpError(std::move(statusLine)), StatusCode(statusCode) {}
    int StatusCode;
};

// No connection, a dropped connection, an unresolvable host, a body cut short: the message says what failed.
class EHttpConnectionError : public EHttpError {
public:
    using EHttpError::EHttpError;
};

// How long a component waits, in milliseconds, at each step of a request before it gives up and raises
// EHttpConnectionError. Each limits a silence, never a whole transfer: an answer that keeps coming,
// however slowly, is never cut off. Under Wine the TLS handshake waits as long as for the headers.
struct HttpTimeouts {
    int ResolveMs;  // name resolution
    int ConnectMs;  // the connection
    int SendMs;     // sending the request
    int ResponseMs; // the status line and headers of the answer
    int ReceiveMs;  // each further piece of the body
};

// What the program uses (stated in the README): generous for a slow photo server on a poor line, yet
// a service that stops sending ends in an error within a minute instead of holding the program.
inline constexpr HttpTimeouts StandardHttpTimeouts{
    .ResolveMs = 30000, .ConnectMs = 30000, .SendMs = 30000, .ResponseMs = 60000, .ReceiveMs = 60000};

// Where a download's body goes (a file stream, for the preview window's downloads).
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(const char* Data, size_t Size) = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // The whole body, byte for byte.
    virtual std::string Get(const std::string& Url) = 0;
    // The body written into Sink as it arrives. For an answer that states its length (Content-Length,
    // the usual case for photos), a transfer that stops fails: a stall, also one inside a TLS record,
    // raises the time-out, and a connection that ends early raises too; every byte that had arrived is
    // in Sink before the exception is raised.
    // An answer sent in chunks leaves its framing to WinHTTP, and Wine's WinHTTP does not report where it
    // stops: one whose connection ends early, inside a chunk or between chunks, comes back as complete
    // with every byte that arrived; one that stalls raises the time-out, but the read that ended the last
    // whole chunk before the stall fails with it, so Sink may lack up to that chunk and the part after it.
    // An answer with neither length nor chunks ends with its connection, so an early end reads as its end.
    virtual void Get(const std::string& Url, ByteSink& Sink) = 0;
    // The time-outs of this component's later requests.
    virtual void SetTimeouts(const HttpTimeouts& Timeouts) = 0;
};

// A new component with its own session (so its own cookies), the default headers and the default
// time-outs.
std::unique_ptr<HttpClient> CreateHttpClient();

// The time-outs that new components start with: StandardHttpTimeouts, unless a test has shortened them
// for the components that the code under test makes itself (the Flickr client's, one per search).
HttpTimeouts DefaultHttpTimeouts();
void SetDefaultHttpTimeouts(const HttpTimeouts& Timeouts);
