#pragma once

// The program's text is 8-bit in the system's ANSI code page; the Flickr service reads its arguments
// as UTF-8.

#include <string>

// Text in the ANSI code page, as UTF-8. ASCII stays byte for byte; so does a zero byte.
// Windows: the system's ANSI code page (MultiByteToWideChar). The native build takes Windows-1252,
// the code page of the stand-in locale (see Utf8Native.cpp).
std::string AnsiToUtf8(const std::string& Text);
