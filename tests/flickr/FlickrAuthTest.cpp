/*
 * Feeds authentication answers to a client's Auth object through CheckAndParse and checks the
 * fields they leave in the client. That state carries over from one answer to the next: frob,
 * token and perms keep their first real value, while user attributes are replaced by each
 * successful answer that has them. A failure answer raises EFlickrError, fills LastError and
 * leaves these fields alone. The last test follows the result into CallMethod, where it decides
 * whether a request is signed.
 */
#include "flickr/FlickrClient.h"

#include "support/RecordingHttpClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tables fill this by position, so the order of the members must match the expected rows and
// Fields below.
struct TFields {
    std::string frob, token, perms, nsid, username, fullname;
    bool operator==(const TFields&) const = default;
};

// Lets a failed EXPECT_EQ print the fields by name. It must stay in the namespace of TFields to be
// found by the test library.
std::ostream& operator<<(std::ostream& os, const TFields& f) {
    return os << "frob=" << f.frob << " token=" << f.token << " perms=" << f.perms << " nsid=" << f.nsid
              << " username=" << f.username << " fullname=" << f.fullname;
}

TFields Fields(const TFlickr& f) {
    return {f.Frob, f.Token, f.Perms, f.UserNsid, f.UserName, f.FullName};
}

// The line breaks and blanks around the token are deliberate: the expected value is "72157-abcdef"
// without them. The CDATA row, in contrast, expects its blanks kept.
const std::string TokenAnswer = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<auth>\n"
                                "  <token>\n   72157-abcdef\r\n  </token>\n  <perms>write</perms>\n"
                                "  <user nsid=\"12037949754@N01\" username=\"Bees\" fullname=\"Cal H\" />\n"
                                "</auth>\n</rsp>\n";

TEST(FlickrAuth, Answers) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        TFields expected;
    };
    // Several rows come in contrasting pairs. A missing user attribute keeps the earlier value,
    // but a present empty one clears it. Blank perms do not count as a first value, so a later
    // "read" is still taken. Element names match at any depth but only in exact letter case.
    const Case cases[] = {
        {"token answer", {TokenAnswer}, {"", "72157-abcdef", "write", "12037949754@N01", "Bees", "Cal H"}},
        {"first token and perms stay, user fields follow",
         {TokenAnswer, "<rsp stat=\"ok\"><auth><token>other</token><perms>delete</perms>"
                       "<user nsid=\"2@N02\" username=\"Two\" fullname=\"Second\"/></auth></rsp>"},
         {"", "72157-abcdef", "write", "2@N02", "Two", "Second"}},
        {"first frob stays",
         {"<rsp><frob>f-1</frob></rsp>", "<rsp><frob>f-2</frob></rsp>"},
         {"f-1", "", "", "", "", ""}},
        {"user without attributes",
         {TokenAnswer, "<rsp><user>text</user></rsp>"},
         {"", "72157-abcdef", "write", "12037949754@N01", "Bees", "Cal H"}},
        {"user with nsid alone",
         {TokenAnswer, "<rsp><user nsid=\"9@N09\"></user></rsp>"},
         {"", "72157-abcdef", "write", "9@N09", "Bees", "Cal H"}},
        {"present empty username",
         {TokenAnswer, "<rsp><user username=\"\"/></rsp>"},
         {"", "72157-abcdef", "write", "12037949754@N01", "", "Cal H"}},
        {"unknown user attribute only",
         {TokenAnswer, "<rsp><user NSID=\"x\"/></rsp>"},
         {"", "72157-abcdef", "write", "12037949754@N01", "Bees", "Cal H"}},
        {"empty or blank perms",
         {"<rsp><perms></perms><perms/><perms> \r\n\t </perms></rsp>"},
         {"", "", "", "", "", ""}},
        {"blank perms then perms",
         {"<rsp><perms> </perms><perms>read</perms></rsp>"},
         {"", "", "read", "", "", ""}},
        {"any depth, exact names",
         {"<a><b><c><d><token>deep</token></d></c></b><Token>no</Token><TOKEN>no</TOKEN></a>"},
         {"", "deep", "", "", "", ""}},
        {"CDATA text", {"<rsp><frob><![CDATA[ f 1 ]]></frob></rsp>"}, {" f 1 ", "", "", "", "", ""}},
        {"text after the closing tag", {"<rsp><perms>read</perms>write</rsp>"}, {"", "", "read", "", "", ""}},
        {"not-loaded mark is replaced",
         {"<rsp><token>\x01\x02\x03\x04\x05</token></rsp>", "<rsp><token>real</token></rsp>"},
         {"", "real", "", "", "", ""}},
        {"failure answer changes nothing",
         {TokenAnswer, "<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\"/>"
                       "<user nsid=\"x\" username=\"y\" fullname=\"z\"/></rsp>"},
         {"", "72157-abcdef", "write", "12037949754@N01", "Bees", "Cal H"}},
        {"not an answer at all",
         {"<html><body>502 Bad Gateway</body></html>", "garbage <<<"},
         {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        // A new client for each row, since fields left by one row would change the next.
        TFlickr flickr("key", "", std::make_unique<RecordingHttpClient>());
        for (const auto& answer : c.answers) {
            // An answer that raises must not end the row, because the fields it leaves behind are
            // what is compared.
            try {
                flickr.Auth->CheckAndParse(answer, flickr.LastError);
            } catch (const EFlickrError&) {
            }
        }
        EXPECT_EQ(Fields(flickr), c.expected) << c.name;
        // The parser must be gone after each row, including those whose last answer raised.
        EXPECT_EQ(flickr.Auth->Parser, nullptr) << c.name;
    }
}

TEST(FlickrAuth, FailureAnswerRaisesAndFillsLastError) {
    TFlickr flickr("key", "", std::make_unique<RecordingHttpClient>());
    // A good answer first, so that the check at the end can show the failure left the token in
    // place.
    flickr.Auth->CheckAndParse(TokenAnswer, flickr.LastError);
    EXPECT_THROW(
        flickr.Auth->CheckAndParse("<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\"/></rsp>",
                                   flickr.LastError),
        EFlickrError);
    EXPECT_EQ(flickr.LastError.Code, "98");
    EXPECT_EQ(flickr.Token, "72157-abcdef");
}

TEST(FlickrAuth, PermsFromAnAnswerSignTheNextCall) {
    auto transport = std::make_unique<RecordingHttpClient>();
    // Taken before the client receives ownership of the transport. The pointer stays usable only
    // as long as the client keeps that transport.
    RecordingHttpClient* http = transport.get();
    TFlickr flickr("key", "", std::move(transport));
    flickr.Endpoint = "http://127.0.0.1:1";
    // One empty answer is queued ahead of each call.
    http->QueueBody("");
    // With no perms yet, the same call kind goes out unsigned. After the token answer it carries
    // both the signature and the token.
    flickr.CallMethod("m", {}, ckSignedIfAuthorized);
    flickr.Auth->CheckAndParse(TokenAnswer, flickr.LastError);
    http->QueueBody("");
    flickr.CallMethod("m", {}, ckSignedIfAuthorized);
    // Must hold before the two addresses are indexed.
    ASSERT_EQ(http->Urls.size(), 2u);
    EXPECT_EQ(http->Urls[0].find("api_sig"), std::string::npos);
    EXPECT_NE(http->Urls[1].find("&api_sig="), std::string::npos);
    EXPECT_NE(http->Urls[1].find("&auth_token=72157-abcdef"), std::string::npos);
}

} // namespace
