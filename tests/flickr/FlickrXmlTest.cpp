/*
 * Checks what TFlickrXml does with a response text before and around the Parse of a derived class.
 * CheckAndParse first looks for a failure envelope; if it finds one, it fills the TFlickrError and
 * raises EFlickrError without calling Parse. Otherwise it empties the error, sets up the reader
 * and calls Parse, which walks the text with Parser->Scan. The reader exists only during that
 * call, so TProbe copies what it sees into its own fields for the tests to look at afterwards.
 */
#include "flickr/FlickrXml.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A response object that records what its Parse saw and can fail on request.
class TProbe : public TFlickrXml {
public:
    using TFlickrXml::ReadIntAttr;
    using TFlickrXml::ReadStrAttr;

    // Tells the two outcomes apart: 0 after a failure envelope, 1 after any other answer.
    int Parses = 0;
    bool SawNormalize = false;
    std::string SeenText;
    std::vector<std::string> Texts;
    bool Fail = false;
    // Filled from the attributes of every "item" tag.
    std::string Str = FlickrNotLoaded;
    // Starts at -2 so that an untouched value differs from the -1 that ReadIntAttr stores for
    // unreadable numbers.
    int32_t Int = -2;

protected:
    void Parse() override {
        ++Parses;
        // Has to be noted here, as Parser is null again once CheckAndParse returns.
        SawNormalize = Parser != nullptr && Parser->Normalize;
        SeenText = ResponseText;
        while (Parser->Scan()) {
            if (Parser->CurPartType() == TPartType::ptContent) {
                Texts.push_back(Parser->CurContent());
            }
            // Both kinds of tag can carry attributes: an item closed in itself arrives as
            // ptEmptyTag, one with a separate end tag as ptStartTag.
            if (Parser->CurPartType() == TPartType::ptStartTag ||
                Parser->CurPartType() == TPartType::ptEmptyTag) {
                if (Parser->CurName() == "item") {
                    ReadStrAttr("s", Str);
                    ReadIntAttr("i", Int);
                }
            }
        }
        // Thrown only after the scan, while the reader is still set, so that a test can see
        // whether it gets released.
        if (Fail) {
            throw std::runtime_error("parse failed");
        }
    }
};

// One answer and its expected outcome. With failure false the answer must reach Parse, and code
// and message are not used.
struct Envelope {
    const char* name;
    std::string response;
    bool failure;
    const char* code;
    const char* message;
};

// Two envelopes count as failures, the rsp one and the older-looking status one, and rsp wins even
// when it comes second. The opening marker is matched to the letter: single quotes, capitals or
// one extra blank make the text an ordinary answer.
TEST(FlickrXml, FailureEnvelopes) {
    // Later values replace earlier ones singly: after err code 1 "first" and err code 2 without
    // msg, the result is 2 and "first". Text belongs to the last opened element of interest, so
    // the 34 behind the closed error element replaces 12. Ordinary text is trimmed and its blanks
    // collapsed, while CDATA keeps its blanks.
    const Envelope cases[] = {
        {"rsp with err",
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"fail\">\n"
         "\t<err code=\"100\" msg=\"Invalid API Key (Key not found)\" />\n</rsp>\n",
         true, "100", "Invalid API Key (Key not found)"},
        {"rsp wins over status",
         "<rsp stat=\"fail\"><err code=\"1\" msg=\"rsp\"/></rsp>"
         "<status>fail</status><error>2</error><verbose>status</verbose>",
         true, "1", "rsp"},
        {"status after rsp marker",
         "<status>fail</status><error>2</error><rsp stat=\"fail\"><err code=\"1\"/></rsp>", true, "1", ""},
        {"rsp without err", "<rsp stat=\"fail\"></rsp>", true, "", ""},
        {"err without attributes", "<rsp stat=\"fail\"><err>100</err></rsp>", true, "", ""},
        {"second err overwrites attribute by attribute",
         "<rsp stat=\"fail\"><err code=\"1\" msg=\"first\"/><err code=\"2\"/></rsp>", true, "2", "first"},
        {"err with empty attributes",
         "<rsp stat=\"fail\"><err code=\"1\" msg=\"m\"/><err code=\"\" msg=\"\"/></rsp>", true, "", ""},
        {"err names are exact",
         "<rsp stat=\"fail\"><Err code=\"1\" msg=\"m\"/><err Code=\"2\" msg=\"x\"/></rsp>", true, "", "x"},
        {"entities in err",
         "<rsp stat=\"fail\"><err code=\"105\" msg=\"Service &quot;down&quot; &amp; out\"/></rsp>", true,
         "105", "Service \"down\" & out"},
        {"status envelope", "<status>fail</status><error>98</error><verbose> Login  failed </verbose>", true,
         "98", "Login failed"},
        {"status failed", "<status>failed</status><error>1</error>", true, "1", ""},
        {"status failure", "<status>failure</status><verbose><![CDATA[ raw  text ]]></verbose>", true, "",
         " raw  text "},
        {"text after the error element also names it",
         "<status>fail</status><error>12</error>34<verbose>v</verbose>", true, "34", "v"},
        {"last verbose wins", "<status>fail</status><verbose>a</verbose><verbose>b</verbose>", true, "", "b"},
        // not envelopes: the answer goes to Parse
        {"single quotes", "<rsp stat='fail'><err code=\"1\" msg=\"m\"/></rsp>", false, "", ""},
        {"blank before bracket", "<rsp stat=\"fail\" ><err code=\"1\"/></rsp>", false, "", ""},
        {"other letter case", "<rsp stat=\"FAIL\"><err code=\"1\"/></rsp>", false, "", ""},
        {"blank before fail", "<status> fail</status><error>1</error>", false, "", ""},
        {"status in capitals", "<STATUS>fail</STATUS>", false, "", ""},
        {"ok answer", "<rsp stat=\"ok\"><photos page=\"1\"/></rsp>", false, "", ""},
        {"empty answer", "", false, "", ""},
    };
    for (const auto& c : cases) {
        TProbe probe;
        // Filled with old values, so that a field the answer does not supply must be seen to
        // become empty and not merely stay empty.
        TFlickrError err{"old response", "old code", "old message"};
        if (c.failure) {
            try {
                probe.CheckAndParse(c.response, err);
                ADD_FAILURE() << c.name << ": no exception";
            } catch (const EFlickrError& e) {
                // The "=" is there even when code and message are both empty; the text is then
                // just "=".
                EXPECT_EQ(e.Message, std::string(c.code) + "=" + c.message) << c.name;
            }
            EXPECT_EQ(err.Code, c.code) << c.name;
            EXPECT_EQ(err.Message, c.message) << c.name;
            EXPECT_FALSE(err.Response.empty()) << c.name;
            EXPECT_EQ(probe.Parses, 0) << c.name;
        } else {
            EXPECT_NO_THROW(probe.CheckAndParse(c.response, err)) << c.name;
            EXPECT_EQ(probe.Parses, 1) << c.name;
            EXPECT_EQ(err.Response, "") << c.name;
            EXPECT_EQ(err.Code, "") << c.name;
            EXPECT_EQ(err.Message, "") << c.name;
        }
        EXPECT_EQ(probe.Parser, nullptr) << c.name;
    }
}

// Each "\n" becomes "\r\n" without regard to what stands before it, so an existing "\r\n" turns
// into "\r\r\n". A "\r" alone stays as it is.
TEST(FlickrXml, FailureResponseHasEveryLineFeedWidened) {
    struct Case {
        std::string raw;
        std::string converted;
    };
    const Case cases[] = {
        {"<rsp stat=\"fail\">\n<err code=\"1\"/>\n</rsp>",
         "<rsp stat=\"fail\">\r\n<err code=\"1\"/>\r\n</rsp>"},
        {"<rsp stat=\"fail\">\r\n</rsp>\r\n", "<rsp stat=\"fail\">\r\r\n</rsp>\r\r\n"},
        {"\n\n<status>fail\n", "\r\n\r\n<status>fail\r\n"},
        {"<rsp stat=\"fail\">\r</rsp>", "<rsp stat=\"fail\">\r</rsp>"},
    };
    for (const auto& c : cases) {
        TProbe probe;
        TFlickrError err;
        EXPECT_THROW(probe.CheckAndParse(c.raw, err), EFlickrError);
        EXPECT_EQ(err.Response, c.converted);
        EXPECT_EQ(probe.ResponseText, c.converted); // the error reader loaded the converted text
    }
}

// A good answer is kept byte for byte, unlike a failure text. Normalizing affects only what the
// reader hands out: "  A \n title " arrives as "A title", and the blank stretches between the tags
// give no content at all.
TEST(FlickrXml, SuccessRunsParseOverTheRawTextAndEmptiesTheError) {
    TProbe probe;
    TFlickrError err{"r", "c", "m"};
    const std::string answer = "<rsp stat=\"ok\">\r\n  <title>  A \n title </title>\n</rsp>\n";
    probe.CheckAndParse(answer, err);
    EXPECT_EQ(probe.Parses, 1);
    EXPECT_TRUE(probe.SawNormalize);
    EXPECT_EQ(probe.SeenText, answer);
    EXPECT_EQ(probe.ResponseText, answer);
    EXPECT_EQ(probe.Texts, std::vector<std::string>{"A title"});
    EXPECT_EQ(probe.Parser, nullptr);
    // The joined text is empty only if all three fields are.
    EXPECT_EQ(err.Response + err.Code + err.Message, "");
}

// The error record is already empty although Parse threw, so it is cleared before Parse runs and
// not after it succeeds. The reader must go on this path too.
TEST(FlickrXml, ExceptionOfParsePassesAndReleasesTheReader) {
    TProbe probe;
    probe.Fail = true;
    TFlickrError err{"r", "c", "m"};
    try {
        probe.CheckAndParse("<rsp stat=\"ok\"/>", err);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "parse failed");
    }
    EXPECT_EQ(probe.Parser, nullptr);
    EXPECT_EQ(err.Response + err.Code + err.Message, "");
}

// Leading blanks, a sign and hexadecimal with "$" or "0x" are accepted, so "$1F" gives 16 + 15 =
// 31. A trailing blank, a fraction, empty text or 2147483648, one above the int32_t maximum, gives
// -1. An absent attribute leaves the variable alone.
TEST(FlickrXml, ReadIntAttr) {
    struct Case {
        const char* attr; // the attribute text of the item tag
        int32_t expected;
    };
    const Case cases[] = {
        {"i=\"250\"", 250},
        {"i=\"  12\"", 12},
        {"i=\"-7\"", -7},
        {"i=\"$1F\"", 31},
        {"i=\"0x10\"", 16},
        {"i=\"-2147483648\"", INT32_MIN},
        {"i=\"2147483647\"", INT32_MAX},
        {"i=\"2147483648\"", -1},
        {"i=\"12 \"", -1},
        {"i=\"\"", -1},
        {"i=\"abc\"", -1},
        {"i=\"1.5\"", -1},
        {"I=\"5\"", -2}, // absent: untouched
        {"", -2},
    };
    for (const auto& c : cases) {
        TProbe probe;
        TFlickrError err;
        // The added x attribute keeps the item tag from being bare in the case where the tested
        // attribute text is empty.
        probe.CheckAndParse(std::string("<rsp><item ") + c.attr + " x=\"1\"/></rsp>", err);
        EXPECT_EQ(probe.Int, c.expected) << c.attr;
    }
}

// Entities are decoded before the value is stored. Names are compared with their case, so S does
// not count as s and the not-loaded mark stays.
TEST(FlickrXml, ReadStrAttr) {
    struct Case {
        const char* attr;
        std::string expected;
    };
    const Case cases[] = {
        {"s=\"Beach &amp; sea\"", "Beach & sea"},
        {"s=\"\"", ""}, // present but empty replaces the not-loaded mark
        {"S=\"x\"", FlickrNotLoaded},
        {"", FlickrNotLoaded},
    };
    for (const auto& c : cases) {
        TProbe probe;
        TFlickrError err;
        probe.CheckAndParse(std::string("<rsp><item ") + c.attr + " x=\"1\"/></rsp>", err);
        EXPECT_EQ(probe.Str, c.expected) << c.attr;
    }
}

// No CheckAndParse has run on this probe, so there is no current tag to read from. The readers
// must then return quietly and leave the caller's variables as they were.
TEST(FlickrXml, AttributeReadersOutsideAParseChangeNothing) {
    TProbe probe;
    std::string s = "keep";
    int32_t i = 3;
    probe.ReadStrAttr("s", s);
    probe.ReadIntAttr("i", i);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(i, 3);
}

} // namespace
