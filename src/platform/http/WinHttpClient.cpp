// The HTTP component on WinHTTP: one session per component, so the cookies that answers set go back
// with the same component's later requests and never with another's.

#include "platform/SystemError.h"
#include "platform/http/HttpClient.h"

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

// Why the server's certificate was refused, in words, for the codes and notification flags that say so;
// empty for every other failure. Windows reports a refusal as ERROR_WINHTTP_SECURE_FAILURE with its
// reasons in the WINHTTP_CALLBACK_STATUS_SECURE_FAILURE notification, or as one of the specific codes.
// Wine's WinHTTP finds the same reasons but reports every refusal as ERROR_WINHTTP_SECURE_CHANNEL_ERROR,
// with no notification; that code also stands for a handshake that failed for another reason.
std::string CertificateRefusal(DWORD code, DWORD flags) {
    struct Reason {
        DWORD Flag;
        DWORD Code;
        const char* Text;
    };
    static const Reason reasons[] = {
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, ERROR_WINHTTP_SECURE_INVALID_CA,
         "no trusted authority vouches for it"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, ERROR_WINHTTP_SECURE_CERT_DATE_INVALID,
         "it has expired or is not valid yet"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, ERROR_WINHTTP_SECURE_CERT_CN_INVALID,
         "it was issued for another host name"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, ERROR_WINHTTP_SECURE_CERT_REVOKED, "it has been revoked"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, ERROR_WINHTTP_SECURE_CERT_REV_FAILED,
         "whether it was revoked could not be checked"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE,
         "it is not meant for a server"},
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, ERROR_WINHTTP_SECURE_INVALID_CERT, "it is not valid"},
    };
    // The notification comes with these two codes only.
    const bool secure = code == ERROR_WINHTTP_SECURE_FAILURE || code == ERROR_WINHTTP_SECURE_CHANNEL_ERROR;
    std::string why;
    for (const Reason& reason : reasons) {
        if (code == reason.Code || (secure && (flags & reason.Flag) != 0)) {
            why += (why.empty() ? ": " : "; ") + std::string(reason.Text);
        }
    }
    if (why.empty() && !secure) {
        return {};
    }
    const std::string number = " (error " + std::to_string(code) + ")";
    if (why.empty() && code == ERROR_WINHTTP_SECURE_CHANNEL_ERROR) {
        return "The server's certificate was not accepted, or no secure channel could be agreed with it" +
               number;
    }
    return "The server's certificate was not accepted" + why + number;
}

// The system's text for a WinHTTP error; where the system has none (Wine's winhttp.dll carries no
// message table), the usual wording of the common ones, so that a user's dialog says what failed. A
// refused certificate always gets our own words: the system's own ("A security error occurred") names no
// certificate.
std::string ErrorText(DWORD code, DWORD certificateFlags = 0) {
    if (std::string refusal = CertificateRefusal(code, certificateFlags); !refusal.empty()) {
        return refusal;
    }
    const std::string text = SystemErrorMessage(code, "winhttp.dll");
    if (text != "error " + std::to_string(code)) {
        return text;
    }
    const char* known = nullptr;
    switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT: // Wine passes on the socket's own codes
        known = "The operation timed out";
        break;
    case WSAECONNABORTED:
        known = "The connection was aborted";
        break;
    case ERROR_WINHTTP_INVALID_URL:
        known = "The URL is invalid";
        break;
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        known = "The URL does not use a recognized protocol";
        break;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        known = "The server name or address could not be resolved";
        break;
    case ERROR_WINHTTP_CANNOT_CONNECT:
        known = "A connection with the server could not be established";
        break;
    case ERROR_WINHTTP_CONNECTION_ERROR:
        known = "The connection with the server was reset";
        break;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        known = "The server returned an invalid or unrecognized response";
        break;
    default:
        return text;
    }
    return std::string(known) + " (error " + std::to_string(code) + ")";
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

// Collects the reasons of a refused certificate, where WinHTTP notifies them, into the DWORD that the
// request's context value points at.
void CALLBACK NoteSecureFailure(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context != 0 && info != nullptr &&
        length >= sizeof(DWORD)) {
        *reinterpret_cast<DWORD*>(context) |= *static_cast<const DWORD*>(info);
    }
}

// Without the notification a refusal still raises, only without its reasons: nothing here fails. The
// context value returned goes to WinHttpSendRequest too, whose own context argument replaces the handle's.
DWORD_PTR WatchSecureFailures(HINTERNET request, DWORD& flags) {
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&flags);
    if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
        return 0;
    }
    WinHttpSetStatusCallback(request, NoteSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);
    return context;
}

// WinHTTP reports a time-out as its own error, and under Wine as the socket's.
bool IsTimeout(DWORD code) {
    return code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT;
}

std::string Seconds(int milliseconds) {
    if (milliseconds % 1000 != 0) {
        return std::to_string(milliseconds / 1000) + "." + std::to_string(milliseconds % 1000 / 100) +
               " seconds";
    }
    return std::to_string(milliseconds / 1000) + (milliseconds == 1000 ? " second" : " seconds");
}

// "Connection to host:port timed out after 123 of 456 bytes: nothing more came for 60 seconds".
[[noreturn]] void RaiseTimeout(const Target& target, const std::string& bytes, const std::string& waited) {
    throw EHttpConnectionError("Connection to " + target.Where + " timed out after " + bytes + ": " + waited);
}

[[noreturn]] void RaiseTransferError(const Target& target, DWORD code, DWORD certificateFlags = 0) {
    switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        throw EHttpConnectionError("Could not resolve host " + Narrow(target.Host) + ": " + ErrorText(code));
    case ERROR_WINHTTP_CANNOT_CONNECT:
        throw EHttpConnectionError("Could not connect to " + target.Where + ": " + ErrorText(code));
    default:
        throw EHttpConnectionError("Connection to " + target.Where +
                                   " failed: " + ErrorText(code, certificateFlags));
    }
}

class WinHttpClient : public HttpClient {
public:
    WinHttpClient()
        : Session(WinHttpOpen(UserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0)),
          Timeouts(DefaultHttpTimeouts()) {
        if (!Session) {
            throw EHttpConnectionError("Could not open an HTTP session: " + ErrorText(GetLastError()));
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
            RaiseTransferError(target, GetLastError());
        }
        DWORD certificateFlags = 0; // outlives the request, whose callback writes it
        const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                            (target.Secure ? WINHTTP_FLAG_SECURE : 0);
        InternetHandle request(WinHttpOpenRequest(connection.Get(), L"GET", target.PathAndQuery.c_str(),
                                                  nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                  flags));
        if (!request) {
            RaiseTransferError(target, GetLastError());
        }
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy)) {
            RaiseTransferError(target, GetLastError());
        }
        const DWORD_PTR context = WatchSecureFailures(request.Get(), certificateFlags);
        ApplyTimeouts(request.Get(), target);

        if (!WinHttpSendRequest(request.Get(), RequestHeaders, static_cast<DWORD>(-1),
                                WINHTTP_NO_REQUEST_DATA, 0, 0, context)) {
            const DWORD code = GetLastError();
            if (IsTimeout(code)) {
                // The connection or the request: WinHTTP does not say which.
                RaiseTimeout(target, "0 bytes", "the request was not sent");
            }
            RaiseTransferError(target, code, certificateFlags);
        }
        if (!WinHttpReceiveResponse(request.Get(), nullptr)) {
            const DWORD code = GetLastError();
            if (IsTimeout(code)) {
                RaiseTimeout(target, "0 bytes", "no answer came for " + Seconds(Timeouts.ResponseMs));
            }
            RaiseTransferError(target, code, certificateFlags);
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
            if (!WinHttpQueryDataAvailable(request.Get(), &available) ||
                (available > 0 && !WinHttpReadData(request.Get(), buffer.data() + held,
                                                   std::min(available, ReadChunk - held), &read))) {
                const DWORD code = GetLastError();
                handOn();
                if (IsTimeout(code)) {
                    RaiseTimeout(target, BytesOf(received, haveLength, expected),
                                 "nothing more came for " + Seconds(Timeouts.ReceiveMs));
                }
                throw EHttpConnectionError("Connection to " + target.Where + " broke after " +
                                           BytesOf(received, haveLength, expected) +
                                           " of the answer: " + ErrorText(code));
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

    // Every wait of the request is bounded (WinHTTP's own defaults leave name resolution unbounded, and
    // Wine waits for the headers without end); the headers' wait is an option of its own.
    void ApplyTimeouts(HINTERNET request, const Target& target) const {
        DWORD response = static_cast<DWORD>(Timeouts.ResponseMs);
        if (!WinHttpSetTimeouts(request, Timeouts.ResolveMs, Timeouts.ConnectMs, Timeouts.SendMs,
                                Timeouts.ReceiveMs) ||
            !WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof response)) {
            RaiseTransferError(target, GetLastError());
        }
    }

    // "123 of 456 bytes", or "123 bytes" when the answer gave no length.
    static std::string BytesOf(uint64_t received, bool haveLength, uint64_t expected) {
        return std::to_string(received) + (haveLength ? " of " + std::to_string(expected) : "") + " bytes";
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
    HttpTimeouts Timeouts;
};

} // namespace

std::unique_ptr<HttpClient> CreateHttpClient() {
    return std::make_unique<WinHttpClient>();
}
