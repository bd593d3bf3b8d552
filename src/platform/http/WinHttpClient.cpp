// The HTTP component on WinHTTP: one session per component, so the cookies that answers set go back
// with the same component's later requests and never with another's.

#include "platform/http/HttpClient.h"
#include "platform/http/WinHttpErrors.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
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
        throw EHttpConnectionError("Invalid URL \"" + url + "\": " + WinHttpErrorText(GetLastError()));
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

// What WinHTTP's notifications told of a request's way to its answer, for telling its failures apart.
struct RequestWatch {
    DWORD CertificateFlags = 0; // why a certificate was refused, where WinHTTP notifies it
    bool Resolving = false;     // the name lookup began...
    bool Resolved = false;      // ...and ended
    ULONGLONG ConnectingAt = 0; // GetTickCount64() when a new connection began; 0: none
    bool Connected = false;     // the connection, secure where asked, was set up
};

void CALLBACK NoteProgress(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    if (context == 0) {
        return;
    }
    RequestWatch& watch = *reinterpret_cast<RequestWatch*>(context);
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        if (info != nullptr && length >= sizeof(DWORD)) {
            watch.CertificateFlags |= *static_cast<const DWORD*>(info);
        }
        break;
    case WINHTTP_CALLBACK_STATUS_RESOLVING_NAME:
        watch.Resolving = true;
        break;
    case WINHTTP_CALLBACK_STATUS_NAME_RESOLVED:
        watch.Resolved = true;
        break;
    case WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER:
        watch.ConnectingAt = GetTickCount64();
        break;
    case WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER:
        watch.Connected = true;
        break;
    default:
        break;
    }
}

// Without the notifications a failure still raises, only in less precise words: nothing here fails. The
// context value returned goes to WinHttpSendRequest too, whose own context argument replaces the handle's.
DWORD_PTR WatchProgress(HINTERNET request, RequestWatch& watch) {
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&watch);
    if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
        return 0;
    }
    WinHttpSetStatusCallback(request, NoteProgress,
                             WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_RESOLVE_NAME |
                                 WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER,
                             0);
    return context;
}

// WinHTTP reports a time-out as its own error, and under Wine as the socket's.
bool IsTimeout(DWORD code) {
    return code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT;
}

// GetTickCount64 moves in steps of up to 16 ms: a wait measured this much short of a time-out lasted it.
const ULONGLONG ClockStepMs = 32;

bool LastedAtLeast(ULONGLONG since, int limitMs) {
    return GetTickCount64() - since + ClockStepMs >= static_cast<ULONGLONG>(limitMs);
}

// Over TLS, Wine ends a read whose record stops coming with SEC_E_INCOMPLETE_MESSAGE, whether the socket
// timed out or the server closed it: a read that lasted the time-out was a stall.
bool StalledInRecord(DWORD code, ULONGLONG readBegan, int limitMs) {
    return code == static_cast<DWORD>(SEC_E_INCOMPLETE_MESSAGE) && LastedAtLeast(readBegan, limitMs);
}

class WinHttpClient : public HttpClient {
public:
    WinHttpClient()
        : Session(WinHttpOpen(UserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0)),
          Timeouts(DefaultHttpTimeouts()) {
        if (!Session) {
            throw EHttpConnectionError("Could not open an HTTP session: " + WinHttpErrorText(GetLastError()));
        }
    }

    void SetTimeouts(const HttpTimeouts& Value) override { Timeouts = Value; }

    std::string Get(const std::string& Url) override {
        StringSink sink;
        Get(Url, sink);
        return std::move(sink.Body);
    }

    void Get(const std::string& Url, ByteSink& Sink) override {
        const Target target = CrackUrl(Url);

        InternetHandle connection(WinHttpConnect(Session.Get(), target.Host.c_str(), target.Port, 0));
        if (!connection) {
            RaiseRequestError(target, GetLastError());
        }
        RequestWatch watch; // outlives the request, whose callback writes it
        const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                            (target.Secure ? WINHTTP_FLAG_SECURE : 0);
        InternetHandle request(WinHttpOpenRequest(connection.Get(), L"GET", target.PathAndQuery.c_str(),
                                                  nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                  flags));
        if (!request) {
            RaiseRequestError(target, GetLastError());
        }
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy)) {
            RaiseRequestError(target, GetLastError());
        }
        const DWORD_PTR context = WatchProgress(request.Get(), watch);
        ApplyTimeouts(request.Get(), target);

        if (!WinHttpSendRequest(request.Get(), RequestHeaders, static_cast<DWORD>(-1),
                                WINHTTP_NO_REQUEST_DATA, 0, 0, context)) {
            RaiseSendFailure(target, GetLastError(), watch);
        }
        const ULONGLONG waitBegan = GetTickCount64();
        if (!WinHttpReceiveResponse(request.Get(), nullptr)) {
            const DWORD code = GetLastError();
            if (IsTimeout(code) || StalledInRecord(code, waitBegan, Timeouts.ResponseMs)) {
                RaiseTimeout(target.Where, "0 bytes", HttpWait::Headers, Timeouts.ResponseMs);
            }
            RaiseRequestError(target, code, watch.CertificateFlags);
        }

        CheckStatus(request.Get());

        // WinHTTP reports a body that ends before its Content-Length as complete, so count it here. A
        // chunked body carries its own framing, whatever Content-Length says.
        bool haveLength = false;
        uint64_t expected = 0;
        std::wstring header;
        const bool chunked = QueryHeader(request.Get(), WINHTTP_QUERY_TRANSFER_ENCODING, header) &&
                             header.find(L"chunked") != std::wstring::npos;
        if (!chunked && QueryHeader(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH, header)) {
            haveLength = ParseLength(header, expected);
        }

        // Ask for no more than WinHTTP already holds: a larger read waits on the socket, and under Wine a
        // read that then times out or breaks loses all it had gathered. WinHTTP holds only a few
        // kilobytes at a time, so the pieces are gathered here and handed on in large writes; what is
        // gathered reaches the sink before any error is raised.
        uint64_t received = 0;
        std::vector<char> buffer(ReadChunk);
        DWORD held = 0;
        auto handOn = [&] {
            if (held > 0) {
                Sink.Write(buffer.data(), held);
                held = 0;
            }
        };
        for (;;) {
            DWORD available = 0;
            DWORD read = 0;
            const ULONGLONG readBegan = GetTickCount64();
            if (!WinHttpQueryDataAvailable(request.Get(), &available) ||
                (available > 0 && !WinHttpReadData(request.Get(), buffer.data() + held,
                                                   std::min(available, ReadChunk - held), &read))) {
                const DWORD code = GetLastError();
                handOn();
                const std::string bytes = BytesText(received, haveLength, expected);
                if (IsTimeout(code) || StalledInRecord(code, readBegan, Timeouts.ReceiveMs)) {
                    RaiseTimeout(target.Where, bytes, HttpWait::Body, Timeouts.ReceiveMs);
                }
                RaiseBreak(target.Where, bytes, code);
            }
            if (read == 0) {
                break;
            }
            held += read;
            received += read;
            if (held == ReadChunk) {
                handOn();
            }
        }
        handOn();
        if (haveLength && received != expected) {
            RaiseClosedEarly(target.Where, received, expected);
        }
    }

private:
    struct StringSink : ByteSink {
        std::string Body;
        void Write(const char* Data, size_t Size) override { Body.append(Data, Size); }
    };

    // Every wait of the request is bounded (WinHTTP's own defaults leave name resolution unbounded, and
    // Wine waits for the headers without end); the headers' wait is an option of its own.
    void ApplyTimeouts(HINTERNET request, const Target& target) const {
        DWORD response = static_cast<DWORD>(Timeouts.ResponseMs);
        if (!WinHttpSetTimeouts(request, Timeouts.ResolveMs, Timeouts.ConnectMs, Timeouts.SendMs,
                                Timeouts.ReceiveMs) ||
            !WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof response)) {
            RaiseRequestError(target, GetLastError());
        }
    }

    // Why WinHttpSendRequest failed: the name lookup, the connection, its handshake or the request.
    [[noreturn]] void RaiseSendFailure(const Target& target, DWORD code, const RequestWatch& watch) const {
        if (IsTimeout(code)) {
            if (watch.Resolving && !watch.Resolved) {
                RaiseTimeout(target.Where, "0 bytes", HttpWait::Resolve, Timeouts.ResolveMs);
            }
            RaiseTimeout(target.Where, "0 bytes", HttpWait::Request, 0);
        }
        // Wine reports a handshake that the server left unanswered as it reports a refused certificate,
        // with the same code and no notification; only the time it took tells them apart. Wine waits for
        // the server's handshake messages as long as for the answer's headers.
        if (code == ERROR_WINHTTP_SECURE_CHANNEL_ERROR && watch.CertificateFlags == 0 &&
            watch.ConnectingAt != 0 && !watch.Connected &&
            LastedAtLeast(watch.ConnectingAt, Timeouts.ResponseMs)) {
            RaiseTimeout(target.Where, "0 bytes", HttpWait::Handshake, Timeouts.ResponseMs);
        }
        RaiseRequestError(target, code, watch.CertificateFlags);
    }

    [[noreturn]] static void RaiseRequestError(const Target& target, DWORD code, DWORD certificateFlags = 0) {
        ::RaiseRequestError(Narrow(target.Host), target.Where, code, certificateFlags);
    }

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
            throw EHttpConnectionError("The answer has no status: " + WinHttpErrorText(GetLastError()));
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
    HttpTimeouts Timeouts;
};

} // namespace

std::unique_ptr<HttpClient> CreateHttpClient() {
    return std::make_unique<WinHttpClient>();
}
