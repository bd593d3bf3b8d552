#pragma once

// A lenient XML scanner: walks a copy of a text part by part and never raises, whatever the input.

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
class TAttrList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Exact, case-sensitive lookup; null when the tag has no attribute of that name.
    const std::string* Find(const std::string& Name) const;

    void Clear() { FItems.clear(); }
    void Add(std::string Name, std::string Value) { FItems.emplace_back(std::move(Name), std::move(Value)); }

private:
    std::vector<std::pair<std::string, std::string>> FItems;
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
    // The tag's name for tags; text and CDATA parts carry the name of the last tag scanned.
    const std::string& CurName() const { return FCurName; }
    // The text of a text part or of a CDATA section (references resolved, converted to Windows-1252).
    const std::string& CurContent() const { return FCurContent; }
    const TAttrList& CurAttr() const { return FCurAttr; }

private:
    std::string FText;
    size_t FPos = 0;
    bool FConvertUtf8 = true;
    TPartType FCurPartType = TPartType::ptNone;
    std::string FCurName;
    std::string FCurContent;
    TAttrList FCurAttr;
};
