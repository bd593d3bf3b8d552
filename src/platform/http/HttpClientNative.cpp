// The native tree has no HTTP transport: it builds the portable modules for tests, which hand the
// client a transport of their own. A default component there refuses every request plainly.
#include "platform/http/HttpClient.h"

namespace {

class NoTransportHttpClient : public HttpClient {
public:
    std::string Get(const std::string& Url) override { Refuse(Url); }
    void Get(const std::string& Url, ByteSink&) override { Refuse(Url); }
    void SetTimeouts(const HttpTimeouts&) override {} // it never waits

private:
    [[noreturn]] static void Refuse(const std::string& Url) {
        throw EHttpConnectionError("No HTTP transport in the native build: " + Url);
    }
};

} // namespace

std::unique_ptr<HttpClient> CreateHttpClient() {
    return std::make_unique<NoTransportHttpClient>();
}
