#pragma once

// How the answer readers see the scanner's parts: start and empty-element tags alike are tags, text and
// CDATA alike are text; everything else is passed over.

#include "platform/xml/XmlParser.h"

inline bool IsTagPart(const TXmlParser& Parser) {
    return Parser.CurPartType() == TPartType::ptStartTag || Parser.CurPartType() == TPartType::ptEmptyTag;
}

inline bool IsTextPart(const TXmlParser& Parser) {
    return Parser.CurPartType() == TPartType::ptContent || Parser.CurPartType() == TPartType::ptCData;
}

// A tag must carry at least one attribute before a reader takes anything from it.
inline bool HasAttributes(const TXmlParser& Parser) {
    return Parser.CurAttr().Count() > 0;
}
