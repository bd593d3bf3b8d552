/*
 * Cuts a text into tags, text runs and other markup, one part for each call of Scan(), and decodes
 * references and UTF-8 on the way. Loading resets the state and reads the XML declaration, which
 * settles FConvertUtf8 before the first part. Scan() then looks at the character after a "<" and
 * hands over to one routine for each kind of part; that routine fills the current name, content or
 * attributes and moves FPos behind the part. The routines share FPos and the FCur fields, so what
 * a caller reads from them holds only until the next Scan(). Start and end tags are not matched
 * against each other.
 */
#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char MissingChar = 191; // the inverted question mark of Windows-1252

inline bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Every byte from 0x80 up counts, so a name that begins with a non-ASCII letter opens a tag
// whatever the encoding. A digit does not, which leaves "<5" as text.
inline bool IsNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

// The characters of Windows-1252's bytes 80..9F; 0 where the byte is unassigned.
constexpr uint16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Below 0x80 and from 0xA0 to 0xFF both sets agree, so the number is the byte. The rest is
// searched in the table: U+201C stands at index 19 and gives 0x93. The zero gaps cannot match,
// because 0 has already returned above.
unsigned char ToCp1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<unsigned char>(cp);
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (Cp1252High[i] == cp) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return MissingChar;
}

// Collects decoded characters, optionally trimming and collapsing white space on the fly.
class TSink {
public:
    TSink(std::string& out, bool normalise) : FOut(out), FNormalise(normalise) {}
    ~TSink() = default;

    void Put(unsigned char c) {
        if (FNormalise && IsBlank(c)) {
            // A blank is only noted here and written before the next other character. Leading
            // blanks are dropped because FOut is still empty, trailing ones because nothing
            // follows to write them: " a \n b " becomes "a b". This relies on FOut being empty
            // when the sink is made.
            FPending = !FOut.empty();
            return;
        }
        if (FPending) {
            FOut.push_back(' ');
            FPending = false;
        }
        FOut.push_back(static_cast<char>(c));
    }

private:
    std::string& FOut;
    bool FNormalise;
    bool FPending = false;
};

// One UTF-8 sequence at Pos, its character passed to Put in Windows-1252; returns the position after
// it. A malformed sequence gives byte 191 for each of its bytes, and decoding resumes at the first byte
// that does not belong to it.
template <typename TPut> size_t DecodeUtf8(const unsigned char* B, size_t Pos, size_t End, TPut Put) {
    const unsigned char lead = B[Pos];
    // 80..BF can only continue a sequence, C0 and C1 would only start overlong forms, and F5
    // upwards would lie beyond U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) {
        Put(MissingChar);
        return Pos + 1;
    }
    const int follow = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2 82 AC starts
    // with 2, becomes 0x82 and then 0x20AC, which is put out as byte 0x80.
    uint32_t cp = lead & (0x3Fu >> follow);
    // The second byte's range excludes overlong forms, surrogates and characters beyond U+10FFFF.
    unsigned char lo = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char hi = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    size_t p = Pos + 1;
    for (int k = 0; k < follow; ++k) {
        // The offending byte is not consumed: E2 82 41 gives two bytes 191 and returns the
        // position of 41, which is then read as "A". End counts as a break too, so a sequence
        // never reaches past the stretch being decoded.
        if (p >= End || B[p] < lo || B[p] > hi) {
            for (size_t q = Pos; q < p; ++q) {
                Put(MissingChar);
            }
            return p;
        }
        cp = (cp << 6) | (B[p] & 0x3Fu);
        // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
        lo = 0x80;
        hi = 0xBF;
        ++p;
    }
    Put(ToCp1252(cp));
    return p;
}

} // namespace

const std::string* TAttrList::Find(const std::string& Name) const {
    // Bounded by FCount, not by the vector's size, since slots beyond it still hold attributes of
    // earlier tags. With a repeated name the first one wins.
    for (size_t i = 0; i < FCount; ++i) {
        if (FItems[i].first == Name) {
            return &FItems[i].second;
        }
    }
    return nullptr;
}

void TAttrList::Add(std::string Name, std::string Value) {
    auto& slot = AddSlot();
    slot.first = std::move(Name);
    slot.second = std::move(Value);
}

std::pair<std::string, std::string>& TAttrList::AddSlot() {
    // The vector grows only when all its slots are in use. Growing may move the slots, so a
    // reference returned earlier must not be used after another call.
    if (FCount == FItems.size()) {
        FItems.emplace_back();
    }
    auto& slot = FItems[FCount++];
    slot.first.clear();
    slot.second.clear();
    return slot;
}

void TXmlParser::LoadFromBuffer(const std::string& Text) {
    FText = Text;
    StartScan();
}

void TXmlParser::StartScan() {
    FPos = 0;
    FCurPartType = TPartType::ptNone;
    FCurName.clear();
    FCurContent.clear();
    FCurAttr.Clear();
    // Has to follow the resets: it may move FPos past a byte order mark, and it uses FCurAttr as
    // scratch space.
    DetectEncoding();
}

// The declaration decides the conversion for the whole document, so it is read before the first part.
// A UTF-8 byte order mark before it is passed over; without a declaration the text stays as it is.
void TXmlParser::DetectEncoding() {
    FConvertUtf8 = false;
    size_t p = 0;
    if (FText.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        p = 3;
    }
    const size_t bomEnd = p;
    while (p < FText.size() && IsBlank(static_cast<unsigned char>(FText[p]))) {
        ++p;
    }
    if (FText.compare(p, 5, "<?xml") != 0 || p + 5 >= FText.size()) {
        return;
    }
    // Tells the declaration from an instruction whose target merely begins alike, such as
    // "<?xml-stylesheet". The size test above makes this index valid.
    const unsigned char after = static_cast<unsigned char>(FText[p + 5]);
    if (!IsBlank(after) && after != '?') {
        return;
    }
    bool closed = false;
    bool empty = false;
    ParseAttributes(p + 5, true, closed, empty);
    const std::string* encoding = FCurAttr.Find("encoding");
    bool utf8 = encoding == nullptr;
    // Only a five-character name can match, compared without regard to ASCII letter case. "UTF-8"
    // turns conversion on; "utf8" has four characters and leaves it off.
    if (encoding != nullptr && encoding->size() == 5) {
        utf8 = true;
        const char* want = "utf-8";
        for (size_t i = 0; i < 5; ++i) {
            char c = (*encoding)[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            utf8 = utf8 && c == want[i];
        }
    }
    FCurAttr.Clear();
    FConvertUtf8 = utf8;
    // The scan resumes right after the mark and not at the declaration, so blanks between the two
    // are still scanned as text.
    FPos = bomEnd; // the mark belongs to the declaration's document, not to its text
}

bool TXmlParser::StartsMarkup(size_t Pos) const {
    // A "<" as the last character is text. A true result also guarantees that a character follows,
    // which ScanMarkup() reads without a test of its own.
    if (Pos + 1 >= FText.size()) {
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(FText[Pos + 1]);
    return c == '/' || c == '!' || c == '?' || IsNameStart(c);
}

bool TXmlParser::Scan() {
    for (;;) {
        FCurAttr.Clear();
        FCurContent.clear();
        if (FPos >= FText.size()) {
            FCurPartType = TPartType::ptNone;
            return false;
        }
        if (FText[FPos] == '<' && StartsMarkup(FPos)) {
            ScanMarkup();
            return true;
        }
        // Moves FPos by at least one character, because a "<" that reaches this line was refused
        // by StartsMarkup() and is stepped over as text. That is what lets the loop end when blank
        // text is skipped.
        ScanText();
        if (!FCurContent.empty() || !Normalize) {
            FCurPartType = TPartType::ptContent;
            return true;
        }
        // blank-only text is not reported at all
    }
}

void TXmlParser::ScanMarkup() {
    const char next = FText[FPos + 1];
    if (next == '/') {
        ScanEndTag();
    } else if (next == '?') {
        // The same test as in DetectEncoding(), but applied wherever the scan stands. A
        // declaration further down is reported as a prolog with its attributes, yet leaves
        // FConvertUtf8 as it was.
        const bool prolog = FText.compare(FPos, 5, "<?xml") == 0 && FPos + 5 < FText.size() &&
                            (IsBlank(static_cast<unsigned char>(FText[FPos + 5])) || FText[FPos + 5] == '?');
        if (prolog) {
            const size_t start = FPos + 2;
            bool closed = false;
            bool empty = false;
            const size_t end = ParseAttributes(FPos + 5, true, closed, empty);
            size_t inner = end;
            if (closed) {
                // Cuts the closing "?>", "/>" or lone ">" off the content: "<?xml a='1'?>" gives
                // "xml a='1'". An unclosed declaration has no ending to cut and keeps everything
                // up to the end.
                inner = end - (FText[end - 2] == '?' || FText[end - 2] == '/' ? 2 : 1);
            }
            FCurContent.assign(FText, start, inner - start);
            FPos = end;
            FCurPartType = TPartType::ptXmlProlog;
        } else {
            ScanUpTo("?>", 2, TPartType::ptPI);
        }
    } else if (next == '!') {
        if (FText.compare(FPos, 4, "<!--") == 0) {
            ScanUpTo("-->", 4, TPartType::ptComment);
        } else if (FText.compare(FPos, 9, "<![CDATA[") == 0) {
            const size_t start = FPos + 9;
            size_t end = FText.find("]]>", start);
            FPos = end == std::string::npos ? FText.size() : end + 3;
            if (end == std::string::npos) {
                end = FText.size();
            }
            // References stay as written in this mode, so "&amp;" remains five characters, while
            // UTF-8 is still converted if the document asks for it.
            Decode(start, end, FCurContent, DecodeMode::CData);
            FCurPartType = TPartType::ptCData;
        } else {
            ScanDeclaration();
        }
    } else {
        ScanTag();
    }
}

// Text up to the next "<" that opens markup; a "<" that cannot is part of the text.
void TXmlParser::ScanText() {
    size_t end = FPos;
    for (;;) {
        end = FText.find('<', end);
        if (end == std::string::npos) {
            end = FText.size();
            break;
        }
        if (StartsMarkup(end)) {
            break;
        }
        // Without this step the search would find the same "<" again and never end. In "a < b<c>"
        // the first "<" is passed and the text ends before "<c>".
        ++end;
    }
    Decode(FPos, end, FCurContent, Normalize ? DecodeMode::NormalisedText : DecodeMode::Text);
    FPos = end;
}

void TXmlParser::ScanTag() {
    size_t p = FPos + 1;
    const size_t nameStart = p;
    // The name runs to a blank, "/" or ">". "<a/b>" therefore has the name "a", and
    // ParseAttributes() skips the lone slash and takes "b" as an attribute without a value.
    while (p < FText.size()) {
        const unsigned char c = static_cast<unsigned char>(FText[p]);
        if (IsBlank(c) || c == '/' || c == '>') {
            break;
        }
        ++p;
    }
    FCurName.assign(FText, nameStart, p - nameStart);
    bool closed = false;
    bool empty = false;
    FPos = ParseAttributes(p, false, closed, empty);
    FCurPartType = empty ? TPartType::ptEmptyTag : TPartType::ptStartTag;
}

void TXmlParser::ScanEndTag() {
    size_t p = FPos + 2;
    const size_t nameStart = p;
    while (p < FText.size()) {
        const unsigned char c = static_cast<unsigned char>(FText[p]);
        if (IsBlank(c) || c == '/' || c == '>') {
            break;
        }
        ++p;
    }
    FCurName.assign(FText, nameStart, p - nameStart);
    // Whatever stands between the name and the next ">" is dropped, so "</a x>" ends "a".
    const size_t close = FText.find('>', p);
    FPos = close == std::string::npos ? FText.size() : close + 1;
    FCurPartType = TPartType::ptEndTag;
}

void TXmlParser::ScanUpTo(const char* Terminator, size_t SkipFirst, TPartType Type) {
    // The search starts behind the opening characters, so the dashes of "<!-->" do not also serve
    // as its end. Callers have already matched those SkipFirst characters, which keeps start
    // within the text, as assign() requires.
    const size_t start = FPos + SkipFirst;
    const size_t end = FText.find(Terminator, start);
    if (end == std::string::npos) {
        FCurContent.assign(FText, start, std::string::npos);
        FPos = FText.size();
    } else {
        FCurContent.assign(FText, start, end - start);
        FPos = end + std::strlen(Terminator);
    }
    FCurPartType = Type;
}

// <!DOCTYPE ...> and its kin: ends at the first ">" outside quotes, outside the internal subset's
// brackets and outside the comments in that subset.
void TXmlParser::ScanDeclaration() {
    const size_t start = FPos + 2;
    size_t p = start;
    int depth = 0;
    size_t end = FText.size();
    while (p < FText.size()) {
        const char c = FText[p];
        // A quoted stretch is jumped as a whole, so brackets and ">" inside it do not count. In
        // <!DOCTYPE a [<!ENTITY b ">">]> the quoted ">" is jumped, the next one is passed at depth
        // 1, and the last one, at depth 0, ends the declaration.
        if (c == '"' || c == '\'') {
            const size_t close = FText.find(c, p + 1);
            p = close == std::string::npos ? FText.size() : close + 1;
        } else if (c == '[') {
            ++depth;
            ++p;
        } else if (c == ']') {
            if (depth > 0) {
                --depth;
            }
            ++p;
        } else if (c == '<' && depth > 0 && FText.compare(p, 4, "<!--") == 0) {
            // Comments are jumped because an apostrophe in one would otherwise be taken for an
            // opening quote.
            const size_t close = FText.find("-->", p + 4);
            p = close == std::string::npos ? FText.size() : close + 3;
        } else if (c == '>' && depth == 0) {
            end = p;
            break;
        } else {
            ++p;
        }
    }
    if (end > FText.size()) {
        end = FText.size();
    }
    FCurContent.assign(FText, start, end - start);
    FPos = end < FText.size() ? end + 1 : FText.size();
    FCurPartType = TPartType::ptDtdc;
}

// Reads name="value" pairs into FCurAttr from Pos up to the tag's end and returns the position after
// it. Lenient: unquoted values, names without a value and stray characters are taken as they come.
size_t TXmlParser::ParseAttributes(size_t Pos, bool StopAtQuestion, bool& Closed, bool& Empty) {
    const size_t size = FText.size();
    size_t p = Pos;
    Closed = false;
    Empty = false;
    for (;;) {
        while (p < size && IsBlank(static_cast<unsigned char>(FText[p]))) {
            ++p;
        }
        if (p >= size) {
            return size;
        }
        const char c = FText[p];
        if (c == '>') {
            Closed = true;
            return p + 1;
        }
        if (c == '/' || (StopAtQuestion && c == '?')) {
            // Only a "/" or "?" directly before ">" ends the tag; elsewhere it is skipped. Empty
            // is set for "/" alone, and ScanTag() turns it into ptEmptyTag.
            if (p + 1 < size && FText[p + 1] == '>') {
                Closed = true;
                Empty = c == '/';
                return p + 2;
            }
            ++p;
            continue;
        }
        if (c == '=') { // a value without a name
            ++p;
            continue;
        }
        const size_t nameStart = p;
        // Takes at least one character, since the tests above have ruled out every character that
        // stops it. The outer loop therefore always advances.
        while (p < size) {
            const char n = FText[p];
            if (IsBlank(static_cast<unsigned char>(n)) || n == '=' || n == '>' || n == '/' ||
                (StopAtQuestion && n == '?')) {
                break;
            }
            ++p;
        }
        auto& slot = FCurAttr.AddSlot();
        slot.first.assign(FText, nameStart, p - nameStart);
        while (p < size && IsBlank(static_cast<unsigned char>(FText[p]))) {
            ++p;
        }
        // In "a b=1" the blanks after "a" lead to "b", so "a" keeps the empty value from AddSlot()
        // and the next round starts at "b".
        if (p >= size || FText[p] != '=') {
            continue; // a name alone: empty value
        }
        ++p;
        while (p < size && IsBlank(static_cast<unsigned char>(FText[p]))) {
            ++p;
        }
        if (p >= size) {
            return size;
        }
        size_t valueStart = p;
        size_t valueEnd;
        if (FText[p] == '"' || FText[p] == '\'') {
            valueStart = p + 1;
            valueEnd = FText.find(FText[p], valueStart);
            if (valueEnd == std::string::npos) {
                // A missing closing quote makes the value run to the end of the text; the next
                // round then returns with Closed still false.
                valueEnd = size;
                p = size;
            } else {
                p = valueEnd + 1;
            }
        } else {
            while (p < size) {
                const char v = FText[p];
                // A slash belongs to an unquoted value unless ">" follows it: in <a href=x/y/> the
                // value is "x/y" and the tag is an empty one.
                if (IsBlank(static_cast<unsigned char>(v)) || v == '>' ||
                    ((v == '/' || (StopAtQuestion && v == '?')) && p + 1 < size && FText[p + 1] == '>')) {
                    break;
                }
                ++p;
            }
            valueEnd = p;
        }
        Decode(valueStart, valueEnd, slot.second, DecodeMode::AttrValue);
    }
}

void TXmlParser::Decode(size_t Begin, size_t End, std::string& Out, DecodeMode Mode) const {
    Out.clear();
    // Enough for any result, because each byte put out uses up at least one byte of the source.
    Out.reserve(End - Begin);
    TSink sink(Out, Mode == DecodeMode::NormalisedText);
    const bool references = Mode != DecodeMode::CData;
    const auto* b = reinterpret_cast<const unsigned char*>(FText.data());
    size_t i = Begin;
    while (i < End) {
        const unsigned char c = b[i];
        if (c == '&' && references) {
            size_t next = i;
            uint32_t cp = 0;
            if (ReadReference(i, End, next, cp)) {
                // A number up to 255 is taken as the byte itself: "&#150;" gives 0x96, where
                // ToCp1252() would give 191. The result is not read again, so "&amp;lt;" becomes
                // "&lt;" and no further. It does pass through the sink, so in normalised text a
                // referenced blank collapses like a literal one.
                sink.Put(cp <= 0xFF ? static_cast<unsigned char>(cp) : ToCp1252(cp));
                i = next;
                continue;
            }
            sink.Put(c);
            ++i;
        } else if (c >= 0x80 && FConvertUtf8) {
            i = DecodeUtf8(b, i, End, [&sink](unsigned char ch) { sink.Put(ch); });
        } else {
            sink.Put(Mode == DecodeMode::AttrValue && IsBlank(c) ? static_cast<unsigned char>(' ') : c);
            ++i;
        }
    }
}

// One of the five predefined entities or a character reference at Pos ("&"); false leaves it as written.
bool TXmlParser::ReadReference(size_t Pos, size_t End, size_t& Next, uint32_t& Cp) const {
    size_t p = Pos + 1;
    if (p < End && FText[p] == '#') {
        ++p;
        bool hex = false;
        if (p < End && (FText[p] == 'x' || FText[p] == 'X')) {
            hex = true;
            ++p;
        }
        const size_t digitsStart = p;
        uint32_t value = 0;
        bool tooBig = false;
        while (p < End) {
            const char d = FText[p];
            uint32_t digit;
            if (d >= '0' && d <= '9') {
                digit = static_cast<uint32_t>(d - '0');
            } else if (hex && d >= 'a' && d <= 'f') {
                digit = static_cast<uint32_t>(d - 'a' + 10);
            } else if (hex && d >= 'A' && d <= 'F') {
                digit = static_cast<uint32_t>(d - 'A' + 10);
            } else {
                break;
            }
            value = value * (hex ? 16 : 10) + digit;
            if (value > 0x10FFFF) {
                tooBig = true;
                value = 0x110000; // keeps the arithmetic in range while the digits run on
            }
            ++p;
        }
        // At least one digit and a semicolon before End are required. Next and Cp are set only on
        // success, so after false the caller writes the "&" and carries on with the character
        // behind it.
        if (p == digitsStart || p >= End || FText[p] != ';' || tooBig || value == 0 ||
            (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        Cp = value;
        Next = p + 1;
        return true;
    }
    struct TEntity {
        const char* Name; // with its semicolon
        size_t Length;
        char Char;
    };
    static constexpr TEntity Entities[] = {
        {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"amp;", 4, '&'}, {"apos;", 5, '\''}, {"quot;", 5, '"'},
    };
    for (const auto& e : Entities) {
        // The semicolon is part of the comparison and letter case counts, so "&lt" without one and
        // "&LT;" are both left as written. The test against End keeps a match inside the stretch
        // being decoded.
        if (p + e.Length <= End && FText.compare(p, e.Length, e.Name) == 0) {
            Cp = static_cast<unsigned char>(e.Char);
            Next = p + e.Length;
            return true;
        }
    }
    return false;
}
