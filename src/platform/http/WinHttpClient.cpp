// The HTTP component on WinHTTP: one session per component, so the cookies that answers set go back
// with the same component's later requests and never with another's.

#include "platform/SystemError.h"
#include "platform/http/HttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

const wchar_t UserAgent[] = L"Mozilla/3.0 (compatible; Indy Library)";
const wchar_t RequestHeaders[] = L"Accept: text/html, */*\r\nAccept-Encoding: identity\r\n";
const DWORD ReadChunk = 64 * 1024;

// Owns one WinHTTP handle (session, connection or request).
class InternetHandle {
public:
    InternetHandle() = default;
    explicit InternetHandle(HINTERNET handle) : Handle(handle) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    InternetHandle(InternetHandle&& other) noexcept : Handle(std::exchange(other.Handle, nullptr)) {}
    InternetHandle& operator=(InternetHandle&& other) noexcept {
        if (this != &other) {
            Close();
            Handle = std::exchange(other.Handle, nullptr);
        }
        return *this;
    }
    ~InternetHandle() { Close(); }

    HINTERNET Get() const { return Handle; }
    explicit operator bool() const { return Handle != nullptr; }

private:
    void Close() {
        if (Handle != nullptr) {
            WinHttpCloseHandle(Handle);
            Handle = nullptr;
        }
    }
    HINTERNET Handle = nullptr;
};

std::wstring Widen(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
    return text;
}

std::string ErrorText(DWORD code) {
    return SystemErrorMessage(code, "winhttp.dll");
}

// A header of the answer as text; false when the answer has none.
bool QueryHeader(HINTERNET request, DWORD info, std::wstring& value) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        return false;
    }
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, buffer.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return false;
    }
    value.assign(buffer.data(), size / sizeof(wchar_t));
    return true;
}

// The parts of a URL that the request needs.
struct Target {
    std::wstring Host;
    INTERNET_PORT Port = 0;
    bool Secure = false;
    std::wstring PathAndQuery;
    std::string Where; // "host:port", for messages
};

Target CrackUrl(const std::string& url) {
    const std::wstring wide = Widen(url);
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    // No ICU_DECODE or ICU_ESCAPE: the path and query go out exactly as the caller gave them.
    if (wide.empty() || !WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
        throw EHttpConnectionError("Invalid URL \"" + url + "\": " + ErrorText(GetLastError()));
    }
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        throw EHttpConnectionError("Unsupported URL scheme in \"" + url + "\"");
    }
    Target target;
    target.Host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.Port = parts.nPort;
    target.Secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    target.PathAndQuery.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo != nullptr) {
        target.PathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    }
    if (target.PathAndQuery.empty()) {
        target.PathAndQuery = L"/";
    }
    if (target.Host.empty()) {
        throw EHttpConnectionError("Invalid URL \"" + url + "\": no host");
    }
    target.Where = Narrow(target.Host) + ":" + std::to_string(target.Port);
    return target;
}

[[noreturn]] void RaiseTransferError(const Target& target, DWORD code) {
    switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        throw EHttpConnectionError("Could not resolve host " + Narrow(target.Host) + ": " + ErrorText(code));
    case ERROR_WINHTTP_CANNOT_CONNECT:
        throw EHttpConnectionError("Could not connect to " + target.Where + ": " + ErrorText(code));
    case ERROR_WINHTTP_TIMEOUT:
        throw EHttpConnectionError("Timed out waiting for " + target.Where + ": " + ErrorText(code));
    default:
        throw EHttpConnectionError("Connection to " + target.Where + " failed: " + ErrorText(code));
    }
}

class WinHttpClient : public HttpClient {
public:
    WinHttpClient()
        : Session(WinHttpOpen(UserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0)) {
        if (!Session) {
            throw EHttpConnectionError("Could not open an HTTP session: " + ErrorText(GetLastError()));
        }
    }

    std::string Get(const std::string& Url) override {
        StringSink sink;
        Get(Url, sink);
        return std::move(sink.Body);
    }

    void Get(const std::string& Url, ByteSink& Sink) override {
        const Target target = CrackUrl(Url);

        InternetHandle connection(WinHttpConnect(Session.Get(), target.Host.c_str(), target.Port, 0));
        if (!connection) {
            RaiseTransferError(target, GetLastError());
        }
        const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                            (target.Secure ? WINHTTP_FLAG_SECURE : 0);
        InternetHandle request(WinHttpOpenRequest(connection.Get(), L"GET", target.PathAndQuery.c_str(),
                                                  nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                  flags));
        if (!request) {
            RaiseTransferError(target, GetLastError());
        }
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);

        if (!WinHttpSendRequest(request.Get(), RequestHeaders, static_cast<DWORD>(-1),
                                WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !WinHttpReceiveResponse(request.Get(), nullptr)) {
            RaiseTransferError(target, GetLastError());
        }

        CheckStatus(request.Get());

        // WinHTTP reports a body that ends before its Content-Length as complete, so count it here.
        bool haveLength = false;
        uint64_t expected = 0;
        std::wstring lengthText;
        if (QueryHeader(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH, lengthText)) {
            haveLength = ParseLength(lengthText, expected);
        }

        uint64_t received = 0;
        std::vector<char> buffer(ReadChunk);
        for (;;) {
            DWORD read = 0;
            if (!WinHttpReadData(request.Get(), buffer.data(), ReadChunk, &read)) {
                const DWORD code = GetLastError();
                throw EHttpConnectionError("Connection to " + target.Where + " broke after " +
                                           std::to_string(received) +
                                           " bytes of the answer: " + ErrorText(code));
            }
            if (read == 0) {
                break;
            }
            received += read;
            Sink.Write(buffer.data(), read);
        }
        if (haveLength && received != expected) {
            throw EHttpConnectionError("Connection to " + target.Where + " closed after " +
                                       std::to_string(received) + " of " + std::to_string(expected) +
                                       " bytes of the answer");
        }
    }

private:
    struct StringSink : ByteSink {
        std::string Body;
        void Write(const char* Data, size_t Size) override { Body.append(Data, Size); }
    };

    static bool ParseLength(const std::wstring& text, uint64_t& value) {
        if (text.empty() || text.size() > 19) {
            return false;
        }
        uint64_t result = 0;
        for (wchar_t c : text) {
            if (c < L'0' || c > L'9') {
                return false;
            }
            result = result * 10 + static_cast<uint64_t>(c - L'0');
        }
        value = result;
        return true;
    }

    // Any status outside 2xx raises, with the status line as received.
    static void CheckStatus(HINTERNET request) {
        DWORD status = 0;
        DWORD size = sizeof status;
        if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
            throw EHttpConnectionError("The answer has no status: " + ErrorText(GetLastError()));
        }
        if (status >= 200 && status <= 299) {
            return;
        }
        std::wstring version;
        std::wstring reason;
        QueryHeader(request, WINHTTP_QUERY_VERSION, version);
        QueryHeader(request, WINHTTP_QUERY_STATUS_TEXT, reason);
        std::string line = Narrow(version) + " " + std::to_string(status);
        if (!reason.empty()) {
            line += " " + Narrow(reason);
        }
        throw EHttpProtocolError(line, static_cast<int>(status));
    }

    InternetHandle Session;
};

} // namespace

std::unique_ptr<HttpClient> CreateHttpClient() {
    return std::make_unique<WinHttpClient>();
}
