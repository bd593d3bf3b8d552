/*
 * Decides whether a response is a failure or data and lends the scanner to whoever reads it.
 * CheckAndParse looks for the two failure forms in the raw text; a failure is read into a
 * TFlickrError and raised, anything else goes to the derived class's Parse. Both paths use
 * LoadResponse and UnloadResponse around the scan, and the attribute readers work on the part the
 * scanner currently stands on.
 */
#include "flickr/FlickrXml.h"

#include "platform/text/IntConvert.h"

namespace {

// Every line feed becomes carriage return + line feed, also one that already follows a carriage return.
std::string LfToCrLf(const std::string& Text) {
    std::string out;
    // The extra sixteenth is only a size hint; text with more line feeds still grows as needed.
    out.reserve(Text.size() + Text.size() / 16);
    for (const char c : Text) {
        if (c == '\n') {
            out.push_back('\r');
        }
        out.push_back(c);
    }
    return out;
}

bool IsTag(TPartType Type) {
    return Type == TPartType::ptStartTag || Type == TPartType::ptEmptyTag;
}

bool IsText(TPartType Type) {
    return Type == TPartType::ptContent || Type == TPartType::ptCData;
}

} // namespace

void TFlickrXml::CheckAndParse(const std::string& Response, TFlickrError& Err) {
    Err = TFlickrError{};
    const bool rspFailure = Response.find("<rsp stat=\"fail\">") != std::string::npos;
    if (rspFailure || Response.find("<status>fail") != std::string::npos) {
        const std::string converted = LfToCrLf(Response);
        TFlickrError read;
        // If both failure forms occur, the "rsp" form decides which reader runs.
        if (rspFailure) {
            ParseRspError(converted, read);
        } else {
            ParseStatusError(converted, read);
        }
        // The reader fills a local record, so if it raises itself, Err stays empty instead of half
        // filled.
        Err = read;
        throw EFlickrError(Err.Code + "=" + Err.Message);
    }
    LoadResponse(Response);
    try {
        Parse();
    } catch (...) {
        // The parser is released on this path too, because its presence is meant to show that a
        // read is running.
        UnloadResponse();
        throw;
    }
    UnloadResponse();
}

void TFlickrXml::LoadResponse(const std::string& Text) {
    ResponseText = Text;
    auto parser = std::make_unique<TXmlParser>();
    parser->LoadFromBuffer(ResponseText);
    parser->Normalize = true;
    parser->StartScan();
    // The member is set only once scanning has started, so a load that raises does not install a
    // half-prepared parser.
    Parser = std::move(parser);
}

void TFlickrXml::UnloadResponse() {
    Parser.reset();
}

void TFlickrXml::ReadStrAttr(const std::string& Name, std::string& Value) {
    if (!Parser) {
        return;
    }
    if (const std::string* found = Parser->CurAttr().Find(Name)) {
        Value = *found;
    }
}

void TFlickrXml::ReadIntAttr(const std::string& Name, int32_t& Value) {
    if (!Parser) {
        return;
    }
    if (const std::string* found = Parser->CurAttr().Find(Name)) {
        int32_t converted = 0;
        // "12" stores 12 and "n/a" stores -1, replacing any earlier value.
        Value = TryStrToInt(*found, converted) ? converted : -1;
    }
}

void TFlickrXml::ParseRspError(const std::string& Text, TFlickrError& Err) {
    Err.Response = Text;
    LoadResponse(Text);
    // The scan runs to the end, so with several "err" elements the later attributes overwrite the
    // earlier ones.
    while (Parser->Scan()) {
        if (IsTag(Parser->CurPartType()) && Parser->CurName() == "err" && Parser->CurAttr().Count() > 0) {
            ReadStrAttr("code", Err.Code);
            ReadStrAttr("msg", Err.Message);
        }
    }
    UnloadResponse();
}

void TFlickrXml::ParseStatusError(const std::string& Text, TFlickrError& Err) {
    Err.Response = Text;
    LoadResponse(Text);
    while (Parser->Scan()) {
        // This form carries code and message as element text, not as attributes.
        if (IsText(Parser->CurPartType())) {
            if (Parser->CurName() == "error") {
                Err.Code = Parser->CurContent();
            }
            if (Parser->CurName() == "verbose") {
                Err.Message = Parser->CurContent();
            }
        }
    }
    UnloadResponse();
}
