/*
 * Accepts an address only when three checks pass in turn: its scheme, the character where the host
 * begins, and a scan of the whole text for forbidden characters.
 */
#include "app/WebAddress.h"

namespace {

// Only Text is folded to lower case, so Prefix must be given in lower case.
bool StartsWithIgnoringCase(const std::string& Text, const std::string& Prefix) {
    if (Text.size() < Prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < Prefix.size(); ++i) {
        char c = Text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != Prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsWebAddress(const std::string& Address) {
    size_t host = 0;
    if (StartsWithIgnoringCase(Address, "http://")) {
        host = 7;
    } else if (StartsWithIgnoringCase(Address, "https://")) {
        host = 8;
    } else {
        return false;
    }
    // A bare http scheme has size 7, equal to host, and fails here, as does a third slash where
    // the host should begin.
    if (host == Address.size() || Address[host] == '/' || Address[host] == '?' || Address[host] == '#') {
        return false;
    }
    for (char c : Address) {
        const auto code = static_cast<unsigned char>(c);
        if (code <= 32 || code >= 127 || c == '"' || c == '<' || c == '>' || c == '\\') {
            return false;
        }
    }
    return true;
}
