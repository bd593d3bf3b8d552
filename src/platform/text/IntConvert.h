#pragma once

// Text to 32-bit integer, as settings and answer attributes need it.

#include "platform/Exception.h"

#include <cstdint>
#include <string>

// A text that is no integer; the message is "'<text>' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Leading blanks, an optional sign, then decimal digits or hexadecimal digits after "$", "x", "X", "0x"
// or "0X" (the sign comes before the prefix: "-$10" is -16). Nothing may follow, not even a blank; the
// value must lie in the 32-bit signed range, hexadecimal too ("$80000000" fails, "-$80000000" does not).
// False leaves Value untouched.
bool TryStrToInt(const std::string& S, int32_t& Value);

// The same conversion; a failure raises EConvertError.
int32_t StrToInt(const std::string& S);
