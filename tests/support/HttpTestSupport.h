#pragma once

// What the tests of HTTP transfers share: a sink that keeps what it is given, reproducible bodies, the
// message of the failure an action raises, and waits short enough for a stall to end quickly.

#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace httptest {

struct CollectingSink : ByteSink {
    std::string Body;
    int Writes = 0;
    void Write(const char* Data, size_t Size) override {
        Body.append(Data, Size);
        ++Writes;
    }
};

// Bytes that no framing or compression mistakes for anything, the same for the same seed.
inline std::string Bytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// The message of the E that action raises; a test failure when it raises none.
template <class E = EHttpConnectionError> std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return e.Message;
    }
    ADD_FAILURE() << "no exception of the expected class";
    return {};
}

// A second for every wait; the stand-in's silences last longer.
inline constexpr HttpTimeouts ShortTimeouts{
    .ResolveMs = 1000, .ConnectMs = 1000, .SendMs = 1000, .ResponseMs = 1000, .ReceiveMs = 1000};

} // namespace httptest
