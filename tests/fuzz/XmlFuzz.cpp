// Fuzz target for the XML scanner and the answer gate: CheckAndParse with every reader of the client (the
// photo list, the size list, the photo information, the tag list, the authentication answer) and with a
// reader that pulls every attribute through the string and integer readers.
//
// Any input must scan to its end without an exception, a crash or a sanitizer report, and the parts must
// keep the scanner's promises (normalised text, no empty text, bounded part count, envelopes raising with
// "Code=Message" and a widened Response).
//
// Built two ways:
// - with g++ (the native tree) together with FuzzDriver.cpp: deterministic mutations of the corpus in
//   tests/data/fuzz/xml; ctest runs it briefly. At length by hand:
//       build/native/tests/fuzz/XmlFuzz -n 5000000 -s 7 tests/data/fuzz/xml
//   and to replay a saved input: build/native/tests/fuzz/XmlFuzz -n 0 crash-file
// - with clang's libFuzzer, for coverage-guided runs: scripts/fuzz builds and runs it with the others; by
//   hand (one command, shown over several lines):
//       clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -Itests
//         -DLUMARO_DEFAULT_FLICKR_API_KEY='""' -DLUMARO_DEFAULT_FLICKR_ENDPOINT='"http://127.0.0.1:1"'
//         -DLUMARO_DEFAULT_HOMEPAGE='""' tests/fuzz/XmlFuzz.cpp src/platform/xml/XmlParser.cpp
//         src/flickr/FlickrXml.cpp src/flickr/FlickrClient.cpp src/flickr/MD5.cpp src/flickr/FlickrItems.cpp
//         src/flickr/FlickrPhoto.cpp src/flickr/FlickrPhotoList.cpp src/flickr/FlickrSizes.cpp
//         src/platform/text/IntConvert.cpp src/platform/text/TextCompare.cpp
//         src/platform/text/TextCompareNative.cpp src/platform/Exception.cpp src/platform/Settings.cpp
//         -o xmlfuzz && ./xmlfuzz -max_len=65536 corpus-dir tests/data/fuzz/xml

#include "flickr/FlickrClient.h"
#include "flickr/FlickrItems.h"
#include "flickr/FlickrPhoto.h"
#include "flickr/FlickrPhotoList.h"
#include "flickr/FlickrSizes.h"
#include "platform/text/IntConvert.h"
#include "platform/xml/XmlParser.h"
#include "support/RecordingHttpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "XmlFuzz: broken promise: %s\n", what);
    std::abort();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void CheckScan(const std::string& text, bool normalize) {
    TXmlParser parser;
    parser.Normalize = normalize;
    parser.LoadFromBuffer(text);
    size_t parts = 0;
    while (parser.Scan()) {
        if (++parts > text.size()) {
            Broken("more parts than bytes");
        }
        const std::string& content = parser.CurContent();
        switch (parser.CurPartType()) {
        case TPartType::ptContent:
            if (content.empty() && normalize) {
                Broken("empty text part reported");
            }
            if (normalize) {
                if (IsBlank(content.front()) || IsBlank(content.back())) {
                    Broken("text not trimmed");
                }
                for (size_t i = 0; i < content.size(); ++i) {
                    if (content[i] == '\t' || content[i] == '\n' || content[i] == '\r' ||
                        (content[i] == ' ' && i + 1 < content.size() && content[i + 1] == ' ')) {
                        Broken("white space not collapsed");
                    }
                }
            }
            break;
        case TPartType::ptStartTag:
        case TPartType::ptEmptyTag:
        case TPartType::ptXmlProlog:
            for (int i = 0; i < parser.CurAttr().Count(); ++i) {
                if (parser.CurAttr().Find(parser.CurAttr().Name(i)) == nullptr) {
                    Broken("attribute not found by its own name");
                }
            }
            break;
        case TPartType::ptNone:
            Broken("ptNone reported as a part");
        default:
            if (parser.CurAttr().Count() != 0) {
                Broken("attributes on a part that is no tag");
            }
            break;
        }
    }
    if (parser.CurPartType() != TPartType::ptNone || parser.Scan()) {
        Broken("scan does not stay at the end");
    }
}

// Pulls every attribute of every tag through both readers.
class TEveryAttribute : public TFlickrXml {
protected:
    void Parse() override {
        while (Parser->Scan()) {
            const TAttrList& attrs = Parser->CurAttr();
            for (int i = 0; i < attrs.Count(); ++i) {
                std::string s = FlickrNotLoaded;
                int32_t n = -2;
                ReadStrAttr(attrs.Name(i), s);
                ReadIntAttr(attrs.Name(i), n);
                // the first attribute of a name is the one that counts
                const std::string& expected = *attrs.Find(attrs.Name(i));
                int32_t converted = 0;
                const int32_t wanted = TryStrToInt(expected, converted) ? converted : -1;
                if (s != expected) {
                    Broken("string reader disagrees with the lookup");
                }
                if (n != wanted) {
                    Broken("integer reader disagrees with the conversion");
                }
            }
        }
    }
};

void CheckGate(TFlickrXml& reader, const std::string& text) {
    TFlickrError err;
    try {
        reader.CheckAndParse(text, err);
        if (!err.Response.empty() || !err.Code.empty() || !err.Message.empty()) {
            Broken("error record filled after a success");
        }
    } catch (const EFlickrError& e) {
        if (e.Message != err.Code + "=" + err.Message) {
            Broken("failure message is not Code=Message");
        }
        for (size_t i = 0; i < err.Response.size(); ++i) {
            if (err.Response[i] == '\n' && (i == 0 || err.Response[i - 1] != '\r')) {
                Broken("line feed left alone in the failure response");
            }
        }
    }
    if (reader.Parser != nullptr) {
        Broken("reader kept after the gate");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    CheckScan(text, true);
    CheckScan(text, false);
    TFlickr flickr("0123456789abcdef0123456789abcdef", "", std::make_unique<RecordingHttpClient>());
    CheckGate(*flickr.Auth, text);
    TEveryAttribute every;
    CheckGate(every, text);
    TFlickrPhotoList photos(flickr);
    CheckGate(photos, text);
    TFlickrSizeList sizes(flickr);
    CheckGate(sizes, text);
    TFlickrPhoto photo(flickr);
    CheckGate(photo, text);
    CheckGate(photo, text); // a second read replaces the item lists
    TFlickrTagList tags(flickr);
    CheckGate(tags, text);
    return 0;
}
