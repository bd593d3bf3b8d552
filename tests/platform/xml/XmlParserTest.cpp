/*
 * Feeds small documents to TXmlParser and compares what it reports with strings written out by
 * hand. Trace turns a whole scan into one line of text, so a single comparison covers the order,
 * kind, name and content of the parts; FirstText picks out the first piece of character data for
 * tests of decoding. Most tests run a table of cases through these two helpers and print the
 * failing document. Tests of attributes, copying and rescanning drive the parser directly: load a
 * buffer, call Scan until it returns false, and read the current part in between.
 */
#include "platform/xml/XmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// One line per part: kind letter, name, and for parts with content "=" and the content.
// S start, E empty, F end, T text, X CDATA, P declaration, C comment, I processing instruction, D DOCTYPE.
std::string Trace(const std::string& text, bool normalize = true) {
    TXmlParser parser;
    parser.Normalize = normalize;
    parser.LoadFromBuffer(text);
    std::string out;
    // A parser that stopped advancing would hang the test run, so the trace gives up after 10000
    // parts and returns a text that matches no expectation.
    int guard = 0;
    while (parser.Scan()) {
        if (++guard > 10000) {
            return "runaway scan";
        }
        // The numeric value of the part type is the index into this string, so the letters must
        // stay in the order of TPartType; reordering the enum without the string would falsify the
        // traces.
        static const char kinds[] = "-PCIDSEFTX";
        out += kinds[static_cast<int>(parser.CurPartType())];
        out += ':' + parser.CurName();
        // Only these kinds print "=" and content, even when the content is empty: an empty CDATA
        // section still shows its "=", while a tag shows its name alone.
        switch (parser.CurPartType()) {
        case TPartType::ptContent:
        case TPartType::ptCData:
        case TPartType::ptComment:
        case TPartType::ptPI:
        case TPartType::ptDtdc:
            out += '=' + parser.CurContent();
            break;
        default:
            break;
        }
        out += '|';
    }
    // Once Scan has returned false the current part must be ptNone; a part left over from before
    // shows up as extra text and fails the comparison.
    if (parser.CurPartType() != TPartType::ptNone) {
        out += "not at end";
    }
    return out;
}

// The content of the first text or CDATA part, or "(none)".
std::string FirstText(const std::string& text, bool normalize = true) {
    TXmlParser parser;
    parser.Normalize = normalize;
    parser.LoadFromBuffer(text);
    // Stops at the first match, so a document with several text parts is judged by the first one
    // alone. "(none)" differs from "", which an empty CDATA section gives.
    while (parser.Scan()) {
        if (parser.CurPartType() == TPartType::ptContent || parser.CurPartType() == TPartType::ptCData) {
            return parser.CurContent();
        }
    }
    return "(none)";
}

// Put in front of a document to switch on the conversion from UTF-8 to Windows-1252; without a
// declaration the bytes pass unchanged.
const std::string Utf8Decl = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

// One document holds each kind of part once or more. The content of a DOCTYPE includes the word
// itself and its bracketed subset, and comments and CDATA keep their outer blanks although
// normalising is on.
TEST(XmlParser, ReportsEveryKindOfPart) {
    const std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE rsp [<!ELEMENT rsp ANY>]><!-- note -->"
                            "<?style sheet?><rsp stat=\"ok\"><photo id=\"1\"/><title>A</title>"
                            "<![CDATA[ <b>raw</b> ]]></rsp>";
    EXPECT_EQ(Trace(doc), "P:|D:=DOCTYPE rsp [<!ELEMENT rsp ANY>]|C:= note |I:=style sheet|S:rsp|E:photo|"
                          "S:title|T:title=A|F:title|X:title= <b>raw</b> |F:rsp|");
}

// The name is that of the last tag scanned, not of the enclosing element. In the first case "late"
// lies inside err, but the last tag was </error>, so its trace is T:error=late.
TEST(XmlParser, TextCarriesTheNameOfTheLastTagScanned) {
    struct Case {
        const char* doc;
        const char* trace;
    };
    const Case cases[] = {
        // after an end tag the text belongs to the closed element's name, not the enclosing one
        {"<err><error>1</error>late</err>", "S:err|S:error|T:error=1|F:error|T:error=late|F:err|"},
        {"<a><b/>x</a>", "S:a|E:b|T:b=x|F:a|"},
        {"<a></a><![CDATA[c]]>", "S:a|F:a|X:a=c|"},
        // comments, instructions and declarations do not rename
        {"<a><!-- c -->t<?p?>u</a>", "S:a|C:a= c |T:a=t|I:a=p|T:a=u|F:a|"},
        // before any tag the name is empty
        {"lead<a/>", "T:=lead|E:a|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trace(c.doc), c.trace) << c.doc;
    }
}

// Each case scans a lone opening or empty tag and looks up one attribute. Quotes may be double,
// single or missing, a ">" inside quotes does not end the tag, and of two attributes with the same
// name the first is found.
TEST(XmlParser, AttributeLookupAndDecoding) {
    struct Case {
        const char* tag;
        const char* name;
        const char* value; // nullptr: absent
    };
    const Case cases[] = {
        {"<a code=\"97\" msg='Bad key'>", "code", "97"},
        {"<a code=\"97\" msg='Bad key'>", "msg", "Bad key"},
        {"<a code=\"97\">", "Code", nullptr}, // exact letter case
        {"<a code=\"97\">", "cod", nullptr},
        {"<a v=\"\">", "v", ""},
        {"<a v=\"1 &lt; 2 &amp;&amp; &quot;x&quot; &apos;y&apos;\">", "v", "1 < 2 && \"x\" 'y'"},
        {"<a v=\"&#65;&#x42;\">", "v", "AB"},
        {"<a v=\"a\tb\nc\rd\r\ne\">", "v", "a b c d  e"}, // each of them one blank, not collapsed
        {"<a v=\"&#10;\">", "v", "\n"},                   // a reference gives the character itself
        {"<a v=\"x>y\" w='q\"r'>", "v", "x>y"},
        {"<a v=\"x>y\" w='q\"r'>", "w", "q\"r"},
        {"<a  v = \"spaced\" >", "v", "spaced"},
        {"<a v=bare w=2>", "v", "bare"},
        {"<a v=bare/>", "v", "bare"},
        {"<a flag v=\"1\">", "flag", ""},
        {"<a v=\"1\" v=\"2\">", "v", "1"},
        {"<a b='1'/>", "b", "1"},
    };
    for (const auto& c : cases) {
        TXmlParser parser;
        parser.LoadFromBuffer(c.tag);
        ASSERT_TRUE(parser.Scan()) << c.tag;
        const std::string* found = parser.CurAttr().Find(c.name);
        // Absent and empty are different answers: a missing name gives a null pointer, while v=""
        // and the bare word flag give a pointer to an empty string.
        if (c.value == nullptr) {
            EXPECT_EQ(found, nullptr) << c.tag << " " << c.name;
        } else {
            // An ASSERT rather than an EXPECT, because the next line dereferences the pointer; the
            // cases after a failure are then not run.
            ASSERT_NE(found, nullptr) << c.tag << " " << c.name;
            EXPECT_EQ(*found, c.value) << c.tag << " " << c.name;
        }
    }
}

TEST(XmlParser, AttributesBelongToTheirTagOnly) {
    TXmlParser parser;
    parser.LoadFromBuffer("<photo id=\"1\" secret=\"s\" server=\"2\">text<b/></photo>");
    ASSERT_TRUE(parser.Scan());
    EXPECT_EQ(parser.CurPartType(), TPartType::ptStartTag);
    ASSERT_EQ(parser.CurAttr().Count(), 3);
    EXPECT_EQ(parser.CurAttr().Name(2), "server");
    EXPECT_EQ(parser.CurAttr().Value(2), "2");
    ASSERT_TRUE(parser.Scan());
    EXPECT_EQ(parser.CurPartType(), TPartType::ptContent);
    // Text has no attributes, and those of the photo tag before it must be gone, or a caller could
    // read an old id as belonging to the wrong part.
    EXPECT_EQ(parser.CurAttr().Count(), 0);
    EXPECT_EQ(parser.CurAttr().Find("id"), nullptr);
    ASSERT_TRUE(parser.Scan());
    EXPECT_EQ(parser.CurPartType(), TPartType::ptEmptyTag);
    // Starting another tag does not bring the earlier attributes back either.
    EXPECT_EQ(parser.CurAttr().Count(), 0);
}

// Normalising trims text and folds each run of white space to one blank; text made of white space
// alone gives no part at all. CDATA is left as written in both modes.
TEST(XmlParser, NormalisationOfText) {
    struct Case {
        const char* body;
        const char* normalised; // "(none)": no text part at all
        const char* raw;
    };
    const Case cases[] = {
        {"<t>  a  b\t\r\n c </t>", "a b c", "  a  b\t\r\n c "},
        {"<t> \t\r\n </t>", "(none)", " \t\r\n "},
        {"<t>&#32;a&#9;&#10;b&#13;</t>", "a b", " a\t\nb\r"}, // resolved first, then normalised
        {"<t>&#160;a</t>",
         "\xA0"
         "a",
         "\xA0"
         "a"}, // a no-break space is no white space
        {"<t><![CDATA[  a \r\n b  ]]></t>", "  a \r\n b  ", "  a \r\n b  "},
        {"<t><![CDATA[]]></t>", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstText(c.body, true), c.normalised) << c.body;
        EXPECT_EQ(FirstText(c.body, false), c.raw) << c.body;
    }
    // The line breaks and indentation between tags vanish from the trace when normalising, and the
    // same kind of break is a text part of its own when not.
    EXPECT_EQ(Trace("<a>\n  <b>x</b>\n</a>"), "S:a|S:b|T:b=x|F:b|F:a|");
    EXPECT_EQ(Trace("<a>\n</a>", false), "S:a|T:a=\n|F:a|");
}

// Covers named and numeric references. A number up to 255 becomes that byte, a larger one goes
// through Windows-1252, so U+20AC becomes 0x80, and a character missing there becomes 0xBF. What
// is not a valid reference stays as written.
TEST(XmlParser, References) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
        {"&#65;&#x42;&#X43;&#x00044;", "ABCD"},
        {"&amp;lt;", "&lt;"}, // decoded once only
        {"&#233;&#xE9;", "\xE9\xE9"},
        {"&#128;&#159;", "\x80\x9F"},                // up to 255 the byte itself
        {"&#x20AC;&#x2122;&#x178;", "\x80\x99\x9F"}, // above 255 through Windows-1252
        {"&#x4E2D;&#x1F600;", "\xBF\xBF"},           // missing from Windows-1252
        {"&nbsp;&e;&LT;", "&nbsp;&e;&LT;"},          // unknown entities stay as written
        {"&amp &lt", "&amp &lt"},                    // no semicolon
        {"&#; &#x; &#12a; &#-1;", "&#; &#x; &#12a; &#-1;"},
        {"&#0;&#xD800;&#x110000;&#99999999999;", "&#0;&#xD800;&#x110000;&#99999999999;"},
        {"a & b", "a & b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstText(std::string("<t>") + c.text + "</t>"), c.expected) << c.text;
        // The same result is expected with conversion on: the byte 0xE9 made from &#233; must not
        // be taken for part of a UTF-8 sequence and replaced.
        EXPECT_EQ(FirstText(Utf8Decl + "<t>" + c.text + "</t>"), c.expected) << "utf-8: " << c.text;
    }
    // an entity that the document itself declares is not expanded
    EXPECT_EQ(FirstText("<!DOCTYPE t [<!ENTITY who \"World\">]><t>Hello &who;</t>"), "Hello &who;");
}

// Each well-formed sequence becomes one byte, so C3 A9 gives E9. In a malformed one each byte is
// replaced separately and the scan resumes at the next readable character: E2 82 followed by "A"
// gives BF BF "A".
TEST(XmlParser, Utf8BecomesWindows1252) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xE2\x82\xAC 5", "\x80 5"},
        {"\xE2\x80\x9C"
         "q"
         "\xE2\x80\x9D",
         "\x93q\x94"},
        {"\xC5\xA0\xC5\xB8", "\x8A\x9F"},
        {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
        {"\xE4\xB8\xAD", "\xBF"},       // not in Windows-1252
        {"\xF0\x9F\x98\x80!", "\xBF!"}, // one missing character, one 191
        {"\xC2\x85", "\xBF"},           // a C1 control is no Windows-1252 character
        // malformed sequences: each of their bytes becomes 191
        {"a\x80"
         "b",
         "a\xBF"
         "b"},
        {"\xC3(", "\xBF("},
        {"\xE2\x82", "\xBF\xBF"},
        {"\xE2\x82"
         "A",
         "\xBF\xBF"
         "A"},
        {"\xC0\xAF", "\xBF\xBF"},         // overlong
        {"\xE0\x80\x80", "\xBF\xBF\xBF"}, // overlong
        {"\xED\xA0\x80", "\xBF\xBF\xBF"}, // surrogate
        {"\xF4\x90\x80\x80", "\xBF\xBF\xBF\xBF"},
        {"\xFF\xFE", "\xBF\xBF"},
    };
    // Each of these openings turns conversion on: the name UTF-8 in either letter case and
    // quoting, a declaration that names no encoding, and a byte order mark before the declaration.
    const char* declarations[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<?xml version=\"1.0\" encoding='utf-8'?>",
        "<?xml version=\"1.0\" encoding=\"Utf-8\" standalone=\"yes\"?>",
        "<?xml version=\"1.0\"?>", // no encoding named
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>",
    };
    for (const char* decl : declarations) {
        for (const auto& c : cases) {
            // The same bytes go into an attribute, a text and a CDATA section, since all three
            // must be converted alike.
            const std::string doc =
                std::string(decl) + "<t a=\"" + c.utf8 + "\">" + c.utf8 + "<![CDATA[" + c.utf8 + "]]></t>";
            TXmlParser parser;
            parser.LoadFromBuffer(doc);
            std::vector<std::string> seen;
            while (parser.Scan()) {
                if (parser.CurPartType() == TPartType::ptStartTag) {
                    seen.push_back(*parser.CurAttr().Find("a"));
                } else if (parser.CurPartType() == TPartType::ptContent ||
                           parser.CurPartType() == TPartType::ptCData) {
                    seen.push_back(parser.CurContent());
                }
            }
            // Comparing the whole vector also catches a missing or additional part, not just a
            // wrong conversion.
            EXPECT_EQ(seen, (std::vector<std::string>{c.cp1252, c.cp1252, c.cp1252})) << decl << c.utf8;
        }
    }
}

TEST(XmlParser, OtherDocumentsPassByteForByte) {
    const char* prologs[] = {
        "",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
        "<?xml version=\"1.0\" encoding=\"utf8\"?>", // not the name UTF-8
        "<!-- first --><?xml version=\"1.0\"?>",     // a declaration that does not open the document
    };
    // Chosen so that conversion could not go unnoticed: C3 A9 would shrink to E9, and the lone 80
    // and FF would each turn into BF.
    const std::string bytes = "caf\xC3\xA9 \x80\xFF";
    for (const char* prolog : prologs) {
        const std::string doc = std::string(prolog) + "<t a=\"" + bytes + "\">" + bytes + "</t>";
        TXmlParser parser;
        parser.LoadFromBuffer(doc);
        // The answer is available straight after loading, before the first Scan.
        EXPECT_FALSE(parser.ConvertsUtf8()) << prolog;
        EXPECT_EQ(FirstText(doc), bytes) << prolog;
        // Skips the prolog's parts and leaves the parser on the start tag, whose attributes are
        // read next.
        while (parser.Scan() && parser.CurPartType() != TPartType::ptStartTag) {
        }
        ASSERT_NE(parser.CurAttr().Find("a"), nullptr);
        EXPECT_EQ(*parser.CurAttr().Find("a"), bytes) << prolog;
    }
}

// With conversion on, tag names keep their UTF-8 bytes, in the start tag, in the end tag and as
// the name that text carries.
TEST(XmlParser, NamesAreNotConverted) {
    EXPECT_EQ(Trace(Utf8Decl + "<caf\xC3\xA9>x</caf\xC3\xA9>"),
              "P:|S:caf\xC3\xA9|T:caf\xC3\xA9=x|F:caf\xC3\xA9|");
}

// Broken markup raises no error: an unclosed part takes the rest of the document, a "<" that opens
// no tag stays text, and end tags are reported without being matched to start tags.
TEST(XmlParser, LenientOnBrokenInput) {
    // These are std::string and not const char* because the last case holds a zero byte, at which
    // a C string would end.
    struct Case {
        std::string doc;
        std::string trace;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text, no markup", "T:=plain text, no markup|"},
        {"<a", "S:a|"},
        {"<a b='x>text</a>", "S:a|"}, // the open quote takes the rest
        {"<a/", "S:a|"},
        {"<a><!-- never closed <b>x</b>", "S:a|C:a= never closed <b>x</b>|"},
        {"<a><![CDATA[open <b>", "S:a|X:a=open <b>|"},
        {"<a><?pi never", "S:a|I:a=pi never|"},
        {"<!DOCTYPE a [ <!ENTITY x '>'> ", "D:=DOCTYPE a [ <!ENTITY x '>'> |"},
        {"<a>1 < 2 <= 3 <> 4 <</a>", "S:a|T:a=1 < 2 <= 3 <> 4 <|F:a|"},
        {"</", "F:|"},
        {"</>x", "F:|T:=x|"},
        {"<a></b></c>", "S:a|F:b|F:c|"},
        {"<a>x</a junk>y", "S:a|T:a=x|F:a|T:a=y|"},
        {"<a =\"1\" ==>", "S:a|"},
        {"]]>-->?>", "T:=]]>-->?>|"},
        {"<a>\0b</a>"s, "S:a|T:a=\0b|F:a|"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trace(c.doc), c.trace) << c.doc;
    }
}

TEST(XmlParser, WorksOnItsOwnCopyAndRestarts) {
    std::string text = "<a x=\"1\">one</a>";
    TXmlParser parser;
    parser.LoadFromBuffer(text);
    // Overwrites the source after loading; the parser must still deliver the old document, so it
    // cannot be holding a reference to the caller's string.
    text.assign("<b>two</b>");
    ASSERT_TRUE(parser.Scan());
    EXPECT_EQ(parser.CurName(), "a");
    while (parser.Scan()) {
    }
    // Scanning past the end is allowed and keeps returning false.
    EXPECT_FALSE(parser.Scan());
    EXPECT_EQ(parser.CurPartType(), TPartType::ptNone);
    // StartScan goes back to the beginning of the loaded text without loading again; there is no
    // current part until the next Scan.
    parser.StartScan();
    EXPECT_EQ(parser.CurPartType(), TPartType::ptNone);
    ASSERT_TRUE(parser.Scan());
    EXPECT_EQ(parser.CurName(), "a");
    EXPECT_EQ(*parser.CurAttr().Find("x"), "1");
}

} // namespace
