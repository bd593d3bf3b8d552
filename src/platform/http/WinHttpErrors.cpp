#include "platform/http/WinHttpErrors.h"

#include "platform/SystemError.h"
#include "platform/http/HttpClient.h"

#include <winhttp.h>

#include <cstdio>

namespace {

std::string Decimal(DWORD code) {
    return " (error " + std::to_string(code) + ")";
}

std::string Hex(DWORD code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return std::string(" (error ") + text + ")";
}

// Codes of the secure channel (FACILITY_SECURITY) are HRESULTs.
bool IsSecureChannelCode(DWORD code) {
    return (code & 0xFFFF0000u) == 0x80090000u;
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
    if (why.empty() && code == ERROR_WINHTTP_SECURE_CHANNEL_ERROR) {
        return "The server's certificate was not accepted, or no secure channel could be agreed with it" +
               Decimal(code);
    }
    return "The server's certificate was not accepted" + why + Decimal(code);
}

// The secure channel's own codes. Windows' texts for them speak of tokens and signatures, which tell a user
// nothing, and Wine has none at all.
const char* SecureChannelWords(DWORD code) {
    switch (static_cast<HRESULT>(code)) {
    case SEC_E_INCOMPLETE_MESSAGE:
        return "The connection ended inside an encrypted record";
    case SEC_E_DECRYPT_FAILURE:
        return "An encrypted record from the server could not be decrypted";
    case SEC_E_MESSAGE_ALTERED:
        return "An encrypted record from the server was altered on its way";
    case SEC_E_OUT_OF_SEQUENCE:
        return "An encrypted record from the server came out of order";
    case SEC_E_INVALID_TOKEN:
    case SEC_E_ILLEGAL_MESSAGE:
        return "The server sent something that a secure connection does not allow";
    case SEC_E_CONTEXT_EXPIRED:
        return "The secure connection had already been closed";
    case SEC_E_ALGORITHM_MISMATCH:
    case SEC_E_UNSUPPORTED_FUNCTION:
        return "No secure channel could be agreed with the server";
    case SEC_E_UNTRUSTED_ROOT:
    case SEC_E_CERT_UNKNOWN:
    case SEC_E_CERT_EXPIRED:
    case SEC_E_WRONG_PRINCIPAL:
        return "The server's certificate was not accepted";
    case SEC_E_INTERNAL_ERROR:
        return "The system's secure channel failed";
    default:
        return "The secure connection failed";
    }
}

// The usual wording of the WinHTTP and socket codes that a request meets, for where the system has no
// text (Wine's winhttp.dll carries no message table; Wine passes on the socket's own codes).
const char* KnownWords(DWORD code) {
    switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:
        return "The operation timed out";
    case WSAECONNABORTED:
        return "The connection was aborted";
    case WSAECONNRESET:
        return "The connection was reset by the server";
    case ERROR_WINHTTP_INVALID_URL:
        return "The URL is invalid";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        return "The URL does not use a recognized protocol";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return "The server name or address could not be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT:
        return "A connection with the server could not be established";
    case ERROR_WINHTTP_CONNECTION_ERROR:
        return "The connection with the server was reset";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        return "The server returned an invalid or unrecognized response";
    case ERROR_WINHTTP_INTERNAL_ERROR:
        return "WinHTTP failed inside itself";
    case ERROR_WINHTTP_OPERATION_CANCELLED:
        return "The operation was cancelled";
    case ERROR_WINHTTP_INCORRECT_HANDLE_STATE:
    case ERROR_WINHTTP_INCORRECT_HANDLE_TYPE:
        return "The request was used in a way WinHTTP does not allow";
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
        return "The server asks for a certificate of the client";
    case ERROR_WINHTTP_HEADER_NOT_FOUND:
        return "The answer lacks a header it needs";
    default:
        return nullptr;
    }
}

} // namespace

// A refused certificate and the secure channel's codes always get our own words: the system's own ("A
// security error occurred") name no certificate. Otherwise the system's text where it has one.
std::string WinHttpErrorText(DWORD code, DWORD certificateFlags) {
    if (std::string refusal = CertificateRefusal(code, certificateFlags); !refusal.empty()) {
        return refusal;
    }
    if (IsSecureChannelCode(code)) {
        return SecureChannelWords(code) + Hex(code);
    }
    const std::string text = SystemErrorMessage(code, "winhttp.dll");
    if (text != "error " + std::to_string(code)) {
        return text + Decimal(code);
    }
    if (const char* known = KnownWords(code)) {
        return known + Decimal(code);
    }
    return "The system has no description of this failure" + Decimal(code);
}

std::string BytesText(uint64_t received, bool haveLength, uint64_t expected) {
    return std::to_string(received) + (haveLength ? " of " + std::to_string(expected) : "") + " bytes";
}

namespace {

std::string Seconds(int milliseconds) {
    if (milliseconds % 1000 != 0) {
        return std::to_string(milliseconds / 1000) + "." + std::to_string(milliseconds % 1000 / 100) +
               " seconds";
    }
    return std::to_string(milliseconds / 1000) + (milliseconds == 1000 ? " second" : " seconds");
}

std::string WhatWaited(HttpWait wait, int limitMs) {
    switch (wait) {
    case HttpWait::Resolve:
        return "the server's name could not be looked up within " + Seconds(limitMs);
    case HttpWait::Request:
        return "the request was not sent";
    case HttpWait::Handshake:
        return "the secure connection was not set up within " + Seconds(limitMs);
    case HttpWait::Headers:
        return "no answer came for " + Seconds(limitMs);
    case HttpWait::Body:
        break;
    }
    return "nothing more came for " + Seconds(limitMs);
}

} // namespace

void RaiseTimeout(const std::string& where, const std::string& bytes, HttpWait wait, int limitMs) {
    throw EHttpConnectionError("Connection to " + where + " timed out after " + bytes + ": " +
                               WhatWaited(wait, limitMs));
}

void RaiseRequestError(const std::string& host, const std::string& where, DWORD code,
                       DWORD certificateFlags) {
    switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        throw EHttpConnectionError("Could not resolve host " + host + ": " + WinHttpErrorText(code));
    case ERROR_WINHTTP_CANNOT_CONNECT:
        throw EHttpConnectionError("Could not connect to " + where + ": " + WinHttpErrorText(code));
    default:
        throw EHttpConnectionError("Connection to " + where +
                                   " failed: " + WinHttpErrorText(code, certificateFlags));
    }
}

void RaiseBreak(const std::string& where, const std::string& bytes, DWORD code) {
    throw EHttpConnectionError("Connection to " + where + " broke after " + bytes +
                               " of the answer: " + WinHttpErrorText(code));
}

void RaiseClosedEarly(const std::string& where, uint64_t received, uint64_t expected) {
    throw EHttpConnectionError("Connection to " + where + " closed after " + std::to_string(received) +
                               " of " + std::to_string(expected) + " bytes of the answer");
}
