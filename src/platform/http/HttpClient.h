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
    // The body written into Sink as it arrives.
    virtual void Get(const std::string& Url, ByteSink& Sink) = 0;
};

// A new component with its own session (so its own cookies) and the default headers.
std::unique_ptr<HttpClient> CreateHttpClient();
