#pragma once

// A lenient XML scanner: walks a copy of a text part by part and never raises, whatever the input.
//
// Text, CDATA content and attribute values are converted from UTF-8 to Windows-1252 when the document
// opens with an XML declaration that names UTF-8 (any letter case) or no encoding; without a declaration,
// or with another encoding, they pass byte for byte. Names are never converted.
//
// Choices where XML itself gives no answer for a lenient reader:
// - a character reference up to 255 gives that byte; one above 255 becomes its Windows-1252 byte where
//   that set has the character (U+20AC gives 0x80), else byte 191; a reference to no character at all
//   (0, a surrogate, beyond U+10FFFF) stays as written;
// - entities other than lt, gt, amp, apos and quot (those of a DOCTYPE included) stay as written;
// - each byte of a malformed UTF-8 sequence becomes byte 191, and so does a character that
//   Windows-1252 lacks (U+0080..U+009F included);
// - in attribute values each literal tab, line feed or carriage return becomes one blank (CR LF gives two);
//   a character reference to one of them gives the character itself;
// - a "<" that cannot open markup (followed by a blank, a digit, "=" ...) is ordinary text;
// - an unterminated tag, comment, CDATA section, processing instruction or declaration runs to the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class TPartType {
    ptNone,      // before the first part, or after the end
    ptXmlProlog, // <?xml ...?>
    ptComment,   // <!-- ... -->
    ptPI,        // <?target ...?>
    ptDtdc,      // <!DOCTYPE ...> and other <!...> declarations
    ptStartTag,  // <name ...>
    ptEmptyTag,  // <name .../>
    ptEndTag,    // </name>
    ptContent,   // text between markup
    ptCData,     // <![CDATA[ ... ]]>
};

// The attributes of a start or empty-element tag, in document order, values already decoded.
// Slots are reused from tag to tag so that scanning a long answer does not allocate per attribute.
class TAttrList {
public:
    int Count() const { return static_cast<int>(FCount); }
    // Exact, case-sensitive lookup; null when the tag has no attribute of that name.
    const std::string* Find(const std::string& Name) const;
    const std::string& Name(int Index) const { return FItems[static_cast<size_t>(Index)].first; }
    const std::string& Value(int Index) const { return FItems[static_cast<size_t>(Index)].second; }

    void Clear() { FCount = 0; }
    void Add(std::string Name, std::string Value);
    // The next slot, emptied but keeping its storage; counts as added.
    std::pair<std::string, std::string>& AddSlot();

private:
    std::vector<std::pair<std::string, std::string>> FItems;
    size_t FCount = 0;
};

class TXmlParser {
public:
    // Works on its own copy of Text from then on; resets the scan.
    void LoadFromBuffer(const std::string& Text);
    // Trim text parts, collapse white-space runs to one blank, skip blank-only text (CDATA untouched).
    bool Normalize = true;
    // Back to the beginning of the text, before the first part.
    void StartScan();
    // Steps to the next part; false when the text is exhausted.
    bool Scan();

    TPartType CurPartType() const { return FCurPartType; }
    // The tag's name for tags; every other part (text and CDATA included) keeps the name of the last tag
    // scanned, an end tag included.
    const std::string& CurName() const { return FCurName; }
    // The text of a text part or of a CDATA section (references resolved, converted to Windows-1252);
    // for comments, processing instructions and declarations their inner text as written.
    const std::string& CurContent() const { return FCurContent; }
    // The attributes of a start, empty-element tag or XML declaration; empty for every other part.
    const TAttrList& CurAttr() const { return FCurAttr; }
    // Whether the loaded document's text is converted from UTF-8.
    bool ConvertsUtf8() const { return FConvertUtf8; }

private:
    enum class DecodeMode { Text, NormalisedText, AttrValue, CData };

    void DetectEncoding();
    bool StartsMarkup(size_t Pos) const;
    void ScanMarkup();
    void ScanText();
    void ScanTag();
    void ScanEndTag();
    void ScanUpTo(const char* Terminator, size_t SkipFirst, TPartType Type);
    void ScanDeclaration();
    size_t ParseAttributes(size_t Pos, bool StopAtQuestion, bool& Closed, bool& Empty);
    // Replaces Out by the decoded form of the text between Begin and End.
    void Decode(size_t Begin, size_t End, std::string& Out, DecodeMode Mode) const;
    bool ReadReference(size_t Pos, size_t End, size_t& Next, uint32_t& Cp) const;

    std::string FText;
    size_t FPos = 0;
    bool FConvertUtf8 = true;
    TPartType FCurPartType = TPartType::ptNone;
    std::string FCurName;
    std::string FCurContent;
    TAttrList FCurAttr;
};
