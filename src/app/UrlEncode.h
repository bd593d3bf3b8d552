#pragma once

// Percent-encoding of the tag text for the search request's query.

#include <string>

// Letters, digits, "-", "." and "_" stay; a blank becomes "+" (SpaceAsPlus) or "%20"; every other byte
// becomes "%" and two upper-case hexadecimal digits. The text is escaped byte by byte as it stands, in
// the ANSI code page, without any conversion to another character set.
std::string URLEncode(const std::string& Text, bool SpaceAsPlus);
