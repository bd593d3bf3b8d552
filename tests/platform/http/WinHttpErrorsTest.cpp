// The HTTP component's failure words: every code it can raise reads as words, its number in brackets.

#include "platform/http/WinHttpErrors.h"

#include <gtest/gtest.h>
#include <winhttp.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// Checks the shape of what WinHttpErrorText returns over a table of codes: words first, then the
// number in brackets at the very end. The exact wording is left to the next test, which compares
// whole sentences and also passes certificate flags.
TEST(WinHttpErrorsTest, EveryCodeReadsAsWordsWithItsNumberInBrackets) {
    const struct {
        DWORD Code;
        bool Hex; // the secure channel's codes are HRESULTs, written as Windows documents them
    } cases[] = {
        {ERROR_WINHTTP_TIMEOUT, false},
        {ERROR_WINHTTP_NAME_NOT_RESOLVED, false},
        {ERROR_WINHTTP_CANNOT_CONNECT, false},
        {ERROR_WINHTTP_CONNECTION_ERROR, false},
        {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, false},
        {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, false},
        {ERROR_WINHTTP_SECURE_FAILURE, false},
        {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, false},
        {ERROR_WINHTTP_INCORRECT_HANDLE_STATE, false},
        {WSAETIMEDOUT, false},
        {WSAECONNABORTED, false},
        {WSAECONNRESET, false},
        {ERROR_ACCESS_DENIED, false},
        {123456, false},
        {static_cast<DWORD>(SEC_E_INCOMPLETE_MESSAGE), true},
        {static_cast<DWORD>(SEC_E_DECRYPT_FAILURE), true},
        {static_cast<DWORD>(SEC_E_ILLEGAL_MESSAGE), true},
        {static_cast<DWORD>(SEC_E_UNTRUSTED_ROOT), true},
        {0x80090399u, true}, // no code of the secure channel's that any system knows
    };
    for (const auto& c : cases) {
        // The longest number either format writes is ten characters, as in 0x80090318, so it fits
        // with its terminating zero.
        char number[16];
        std::snprintf(number, sizeof number, c.Hex ? "0x%08lX" : "%lu", static_cast<unsigned long>(c.Code));
        const std::string text = WinHttpErrorText(c.Code);
        const std::string tail = std::string(" (error ") + number + ")";
        // Strictly longer, so some words must stand before the bracket. It has to be an ASSERT:
        // the subtraction below would wrap round on a shorter text, and text[0] needs a character.
        ASSERT_GT(text.size(), tail.size()) << number << ": " << text;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << number << ": " << text;
        // isupper is undefined for a negative char, hence the cast.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[0]))) << number << ": " << text;
        // find gives the first match, so an earlier "error 12002" among the words would be caught.
        // The 2 skips the tail's space and opening bracket.
        EXPECT_EQ(text.find("error " + std::string(number)), text.size() - tail.size() + 2)
            << "the number stands only in the brackets: " << text;
    }
}

TEST(WinHttpErrorsTest, TheSecureChannelAndRefusedCertificatesGetWordsOfTheirOwn) {
    const struct {
        DWORD Code;
        // Bits that can be combined: the row with two of them expects both reasons, joined by a
        // semicolon. With 0 the words come from the code alone.
        DWORD Flags;
        const char* Text;
    } cases[] = {
        {static_cast<DWORD>(SEC_E_INCOMPLETE_MESSAGE), 0,
         "The connection ended inside an encrypted record (error 0x80090318)"},
        {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, 0,
         "The server's certificate was not accepted, or no secure channel could be agreed with it (error "
         "12157)"},
        {ERROR_WINHTTP_SECURE_FAILURE,
         WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA | WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID,
         "The server's certificate was not accepted: no trusted authority vouches for it; it has expired or "
         "is "
         "not valid yet (error 12175)"},
        {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, 0,
         "The server's certificate was not accepted: it was issued for another host name (error 12038)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WinHttpErrorText(c.Code, c.Flags), c.Text);
    }
}

} // namespace
