#include "support/Standin.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

#ifdef _WIN32
using SocketHandle = SOCKET;
// SOCKET is unsigned on Windows, so a failed handle has to be compared with this value; a test for
// less than zero would never be true.
const SocketHandle NoSocket = INVALID_SOCKET;
void CloseSocket(SocketHandle s) {
    closesocket(s);
}

// Winsock must be started before the first socket call, and each successful start needs one
// WSACleanup. When the constructor throws, the destructor does not run, so a failed start is not
// balanced by mistake.
struct WinsockUser {
    WinsockUser() {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
            throw std::runtime_error("Standin: WSAStartup failed");
        }
    }
    ~WinsockUser() { WSACleanup(); }
};
#else
using SocketHandle = int;
const SocketHandle NoSocket = -1;
void CloseSocket(SocketHandle s) {
    close(s);
}
struct WinsockUser {
    ~WinsockUser() {} // nothing to release here; keeps the guard a used variable
};
#endif

// Owns one handle and closes it on every way out of the scope, exceptions included. Copying is
// deleted because two owners would close the same handle twice.
class Socket {
public:
    explicit Socket(SocketHandle handle) : Handle(handle) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (Handle != NoSocket) {
            CloseSocket(Handle);
        }
    }
    SocketHandle Get() const { return Handle; }

private:
    SocketHandle Handle;
};

// Header names are compared this way because HTTP ignores their case. The casts matter:
// std::tolower is undefined for negative values, which a plain char above 127 can be.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// One HTTP/1.0 exchange with 127.0.0.1:port; returns the body of a 200 answer.
std::string Exchange(int port, const std::string& method, const std::string& target,
                     const std::string& body) {
    // Must be declared before the socket: locals are destroyed in reverse order, so the socket is
    // closed while Winsock is still running.
    WinsockUser winsock;
    Socket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (socket.Get() == NoSocket) {
        throw std::runtime_error("Standin: no socket");
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("Standin: cannot connect to the stand-in on port " + std::to_string(port));
    }
    // HTTP/1.0 without keep-alive asks the server to close the connection after its answer, which
    // is how the read loop below finds the end. Content-Length is sent for an empty body too, as
    // 0.
    std::string request = method + " " + target +
                          " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\n\r\n" + body;
    size_t sent = 0;
    // send may accept only part of the data, so the loop continues from the first byte not yet
    // taken.
    while (sent < request.size()) {
        int n = send(socket.Get(), request.data() + sent, static_cast<int>(request.size() - sent), 0);
        if (n <= 0) {
            throw std::runtime_error("Standin: sending to the stand-in failed");
        }
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char buffer[8192];
    // Reads until the peer closes, which recv reports as 0. The answer's own Content-Length is not
    // consulted.
    for (;;) {
        int n = recv(socket.Get(), buffer, sizeof buffer, 0);
        if (n < 0) {
            throw std::runtime_error("Standin: reading from the stand-in failed");
        }
        if (n == 0) {
            break;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    // The first blank line ends the headers. The 12 characters compared cover the version and the
    // status code, so the reason phrase is free to vary. The body is returned as received, with no
    // transfer coding undone.
    const size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos || answer.compare(0, 12, "HTTP/1.1 200") != 0) {
        throw std::runtime_error("Standin: " + target +
                                 " answered: " + answer.substr(0, answer.find("\r\n")));
    }
    return answer.substr(end + 4);
}

} // namespace

// Works byte by byte: letters, digits and - _ . ~ stay, and the rest become % and two hex digits.
// For example & is 0x26, so c >> 4 gives 2 and c & 15 gives 6, making %26. The loop variable is
// unsigned so that both indexes stay within 0 to 15.
std::string StandinQueryEncode(const std::string& text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

// Returns the first match in the order received. A missing header and one with an empty value both
// give an empty string; HeaderCount tells them apart.
std::string Standin::Request::Header(const std::string& name) const {
    for (const auto& [key, value] : Headers) {
        if (EqualNoCase(key, name)) {
            return value;
        }
    }
    return {};
}

int Standin::Request::HeaderCount(const std::string& name) const {
    int count = 0;
    for (const auto& header : Headers) {
        count += EqualNoCase(header.first, name) ? 1 : 0;
    }
    return count;
}

Standin::Standin() {
    const char* url = std::getenv("LUMARO_STANDIN_URL");
    const std::string prefix = "http://127.0.0.1:";
    if (url == nullptr || std::string(url).compare(0, prefix.size(), prefix) != 0) {
        throw std::runtime_error(
            "LUMARO_STANDIN_URL is not set: register the test with lumaro_add_test(... STANDIN)");
    }
    BaseUrl = url;
    PortNumber = std::atoi(BaseUrl.c_str() + prefix.size());
    Reset();
}

// Plain concatenation: no slash is added and nothing is encoded.
std::string Standin::Url(const std::string& pathAndQuery) const {
    return BaseUrl + pathAndQuery;
}

// The certificate's name selects the environment variable: "expired" reads
// LUMARO_STANDIN_TLS_EXPIRED.
std::string Standin::SecureUrl(const std::string& certificate, const std::string& pathAndQuery) {
    std::string variable = "LUMARO_STANDIN_TLS_";
    for (unsigned char c : certificate) {
        variable += static_cast<char>(std::toupper(c));
    }
    const char* url = std::getenv(variable.c_str());
    if (url == nullptr) {
        throw std::runtime_error(variable +
                                 " is not set: register the test with lumaro_add_test(... STANDIN TLS)");
    }
    return url + pathAndQuery;
}

// pathAndQuery goes into the request line as it is, so callers must encode values first; a raw
// space would end the target early.
std::string Standin::Control(const std::string& method, const std::string& pathAndQuery,
                             const std::string& body) {
    return Exchange(PortNumber, method, "/_control/" + pathAndQuery, body);
}

void Standin::Reset() {
    Control("POST", "reset");
}

// A negative total leaves the parameter out, while 0 is sent. SetPhotos(3, 10) sends
// config?photos=3&total=10.
void Standin::SetPhotos(int count, int total) {
    std::string query = "config?photos=" + std::to_string(count);
    if (total >= 0) {
        query += "&total=" + std::to_string(total);
    }
    Control("POST", query);
}

// The labels travel as one value, so their commas are encoded too: Small and Large become
// Small%2CLarge. An empty list sends the full set of six labels, not an empty value.
void Standin::SetSizes(const std::vector<std::string>& labels) {
    std::string joined;
    for (const auto& label : labels) {
        joined += (joined.empty() ? "" : ",") + label;
    }
    if (labels.empty()) {
        joined = "Square,Thumbnail,Small,Medium,Large,Original";
    }
    Control("POST", "config?sizes=" + StandinQueryEncode(joined));
}

// Path and status are always sent; other fields add a parameter only when they differ from their
// unset value (empty, negative or the default kind). The route's body travels as the body of the
// POST, so it needs no encoding.
void Standin::Add(const Route& route) {
    std::string q =
        "route?path=" + StandinQueryEncode(route.Path) + "&status=" + std::to_string(route.Status);
    // Only the value is encoded; names are literals that need none.
    auto add = [&q](const char* name, const std::string& value) {
        q += std::string("&") + name + "=" + StandinQueryEncode(value);
    };
    if (!route.Reason.empty()) {
        add("reason", route.Reason);
    }
    if (route.KeepGeneratedBody) {
        add("source", "default");
    }
    if (!route.ContentType.empty()) {
        add("type", route.ContentType);
    }
    // Code and message go along whenever an envelope is chosen, even when they are empty.
    if (route.FailureEnvelope != Envelope::None) {
        add("envelope", route.FailureEnvelope == Envelope::Rsp ? "rsp" : "status");
        add("code", route.ErrorCode);
        add("msg", route.ErrorMessage);
    }
    if (route.Failure == Fault::Drop) {
        add("fault", "drop");
    } else if (route.Failure == Fault::CutShort) {
        add("fault", "cut");
        if (route.DeclaredLength >= 0) {
            add("declared", std::to_string(route.DeclaredLength));
        }
    }
    // A stream writes 1.5 as 1.5 and 2 as 2, where std::to_string would pad both to six decimals.
    auto seconds = [](double value) {
        std::ostringstream text;
        text << value;
        return text.str();
    };
    // These three faults share the silence parameter. The number of bytes sent first applies only
    // to the two stalls, so it is dropped for Silent.
    if (route.Failure == Fault::Silent || route.Failure == Fault::Stall ||
        route.Failure == Fault::StallInRecord) {
        add("fault", route.Failure == Fault::Silent  ? "silent"
                     : route.Failure == Fault::Stall ? "stall"
                                                     : "recordstall");
        add("silence", seconds(route.SilenceSeconds));
        if (route.Failure != Fault::Silent && route.SentBytes >= 0) {
            add("sent", std::to_string(route.SentBytes));
        }
    }
    if (route.DelaySeconds > 0) {
        add("delay", seconds(route.DelaySeconds));
    }
    // Cookies and headers repeat their parameter once per element, in order.
    for (const auto& cookie : route.Cookies) {
        add("cookie", cookie);
    }
    if (!route.Location.empty()) {
        add("location", route.Location);
    }
    for (const auto& header : route.Headers) {
        add("header", header);
    }
    if (route.BodyFraming != Framing::Length) {
        add("framing", route.BodyFraming == Framing::Chunked ? "chunked" : "close");
    }
    // Zero is a real value here and is sent; only a negative count is left out.
    if (route.Times >= 0) {
        add("times", std::to_string(route.Times));
    }
    Control("POST", q, route.Body);
}

void Standin::AnswerBody(const std::string& path, const std::string& body, const std::string& contentType) {
    Route route;
    route.Path = path;
    route.Body = body;
    route.ContentType = contentType;
    Add(route);
}

void Standin::AnswerStatus(const std::string& path, int status, const std::string& reason,
                           const std::string& body) {
    Route route;
    route.Path = path;
    route.Status = status;
    route.Reason = reason;
    route.Body = body;
    Add(route);
}

// Status is left at the Route default, so the failure is carried by the envelope and not by an
// HTTP status set here.
void Standin::AnswerRspFailure(const std::string& path, const std::string& code, const std::string& message) {
    Route route;
    route.Path = path;
    route.FailureEnvelope = Envelope::Rsp;
    route.ErrorCode = code;
    route.ErrorMessage = message;
    Add(route);
}

// Selects the "status" form of the envelope; the HTTP status is not set here either, unlike in
// AnswerStatus.
void Standin::AnswerStatusFailure(const std::string& path, const std::string& code,
                                  const std::string& message) {
    Route route;
    route.Path = path;
    route.FailureEnvelope = Envelope::Status;
    route.ErrorCode = code;
    route.ErrorMessage = message;
    Add(route);
}

void Standin::Drop(const std::string& path) {
    Route route;
    route.Path = path;
    route.Failure = Fault::Drop;
    Add(route);
}

// A negative declaredLength is not passed on by Add.
void Standin::CutShort(const std::string& path, const std::string& body, long long declaredLength) {
    Route route;
    route.Path = path;
    route.Body = body;
    route.Failure = Fault::CutShort;
    route.DeclaredLength = declaredLength;
    Add(route);
}

void Standin::Redirect(const std::string& path, const std::string& location, int status) {
    Route route;
    route.Path = path;
    route.Status = status;
    route.Location = location;
    Add(route);
}

void Standin::Stall(const std::string& path, const std::string& body, long long sentBytes,
                    double silenceSeconds) {
    Route route;
    route.Path = path;
    route.Body = body;
    route.Failure = Fault::Stall;
    route.SentBytes = sentBytes;
    route.SilenceSeconds = silenceSeconds;
    Add(route);
}

void Standin::FallSilent(const std::string& path, double silenceSeconds) {
    Route route;
    route.Path = path;
    route.Failure = Fault::Silent;
    route.SilenceSeconds = silenceSeconds;
    Add(route);
}

// Takes no path: this is a command of its own, not a route.
void Standin::StallHandshakes(double silenceSeconds) {
    std::ostringstream query;
    query << "stall-handshakes?silence=" << silenceSeconds;
    Control("POST", query.str());
}

// Parses a line-based log in which HEADER lines belong to the last REQUEST line before them; those
// that come before any request are skipped. "REQUEST GET /a?b=1" has its second space at 11, so
// the method is the 3 characters from 8 and the target is the rest.
std::vector<Standin::Request> Standin::Requests() {
    std::vector<Request> requests;
    std::istringstream lines(Control("GET", "requests"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 8, "REQUEST ") == 0) {
            Request request;
            const size_t space = line.find(' ', 8);
            request.Method = line.substr(8, space - 8);
            request.Target = space == std::string::npos ? "" : line.substr(space + 1);
            requests.push_back(std::move(request));
        } else if (line.compare(0, 7, "HEADER ") == 0 && !requests.empty()) {
            // Splits at the first colon and space, so a value may contain more of them. For
            // "HEADER Host: x" the colon is at 11, giving a name of 4 characters.
            const size_t colon = line.find(": ", 7);
            if (colon == std::string::npos) {
                requests.back().Headers.emplace_back(line.substr(7), "");
            } else {
                requests.back().Headers.emplace_back(line.substr(7, colon - 7), line.substr(colon + 2));
            }
        }
    }
    return requests;
}

// Compares the target without its query, so /a matches /a?b=1, and path must be given without one.
// Each call fetches the log afresh, which is why requests can be moved out of it.
std::vector<Standin::Request> Standin::RequestsTo(const std::string& path) {
    std::vector<Request> matching;
    for (auto& request : Requests()) {
        if (request.Target.substr(0, request.Target.find('?')) == path) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

// The server answers the command with a port number as text; trailing line ends are stripped
// because they would otherwise land in the middle of the URL.
std::string Standin::LoopbackUrl(const std::string& command, const std::string& pathAndQuery) {
    std::string port = Control("GET", command);
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) {
        port.pop_back();
    }
    return "http://127.0.0.1:" + port + pathAndQuery;
}

std::string Standin::RefusedUrl(const std::string& pathAndQuery) {
    return LoopbackUrl("closed-port", pathAndQuery);
}

std::string Standin::UnansweredUrl(const std::string& pathAndQuery) {
    return LoopbackUrl("unanswered-port", pathAndQuery);
}
