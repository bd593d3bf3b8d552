#pragma once

// The gate every service answer passes: the two failure envelopes become EFlickrError, anything else
// is read by the receiving object's Parse through the XML scanner.

#include "platform/Exception.h"
#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <memory>
#include <string>

// The five bytes 01 02 03 04 05 that a photo's string fields hold until an answer fills them.
inline const std::string FlickrNotLoaded("\x01\x02\x03\x04\x05", 5);

// A failure answer of the service; the message is Code + "=" + Message.
class EFlickrError : public Exception {
public:
    using Exception::Exception;
};

// The last failure answer a client saw.
struct TFlickrError {
    std::string Response; // the whole answer, each line feed turned into carriage return + line feed
    std::string Code;
    std::string Message;
};

// Base of every class that reads an answer of the service.
class TFlickrXml {
public:
    virtual ~TFlickrXml() = default;

    // Empties Err; raises EFlickrError (Err filled) for a failure envelope, else runs Parse over Response.
    void CheckAndParse(const std::string& Response, TFlickrError& Err);

    std::string ResponseText;           // the text last loaded for reading
    std::unique_ptr<TXmlParser> Parser; // exists only while a parse or an error read runs

protected:
    // Reads the loaded document into the object's own fields.
    virtual void Parse() {}

    void LoadResponse(const std::string& Text);
    void UnloadResponse();
    // Attribute readers over the parser's current tag: an absent attribute leaves Value untouched;
    // an integer that does not convert stores -1.
    void ReadStrAttr(const std::string& Name, std::string& Value);
    void ReadIntAttr(const std::string& Name, int32_t& Value);

private:
    void ParseRspError(const std::string& Text, TFlickrError& Err);
    void ParseStatusError(const std::string& Text, TFlickrError& Err);
};
