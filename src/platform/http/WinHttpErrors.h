#pragma once

// What the HTTP component on WinHTTP says when a request fails: every failure in words a user can read,
// the code that caused it in brackets after them, never a bare number.

#include <windows.h>

#include <cstdint>
#include <string>

// The words for a failure code of WinHTTP, the socket layer, the secure channel or the system, followed by
// the code: "(error 12029)" for Win32 and WinHTTP codes, "(error 0x80090318)" for the secure channel's,
// each as Windows documents it. certificateFlags are the reasons that WinHTTP notified for a refused
// certificate (WINHTTP_CALLBACK_STATUS_FLAG_...), 0 when none came.
std::string WinHttpErrorText(DWORD code, DWORD certificateFlags = 0);

// "123 of 456 bytes", or "123 bytes" when the answer gave no length.
std::string BytesText(uint64_t received, bool haveLength, uint64_t expected);

// The wait that ran out.
enum class HttpWait {
    Resolve,   // looking up the server's name
    Request,   // the connection or the request; WinHTTP does not say which
    Handshake, // setting up the secure connection
    Headers,   // the status line and headers of the answer
    Body       // the next piece of the body
};

// "Connection to host:port timed out after <bytes>: <what waited, for how long>". limitMs is the
// time-out of that wait (unused for HttpWait::Request).
[[noreturn]] void RaiseTimeout(const std::string& where, const std::string& bytes, HttpWait wait,
                               int limitMs);

// A request that failed before any answer came: the name, the connection, the secure channel, the request.
[[noreturn]] void RaiseRequestError(const std::string& host, const std::string& where, DWORD code,
                                    DWORD certificateFlags = 0);

// A transfer that failed after its headers, with the bytes that had arrived.
[[noreturn]] void RaiseBreak(const std::string& where, const std::string& bytes, DWORD code);

// An answer whose connection closed before the body reached its Content-Length.
[[noreturn]] void RaiseClosedEarly(const std::string& where, uint64_t received, uint64_t expected);
