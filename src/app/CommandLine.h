#pragma once

// How many arguments follow the program's path on a command line. Only the count chooses how the
// program runs; the arguments' text is never used.

#include <functional>
#include <string>

// Before each argument, characters 1 to 32 and pairs of adjacent double quotes are skipped; an
// argument runs while the characters are above 32, a double quote opening a stretch up to the next
// one (or the end) that may hold blanks. The first argument is the program's path and is not counted;
// counting stops at the first argument that comes out empty. `IsLeadByte` tells the first byte of a
// double-byte character, which is stepped over whole.
int CountArguments(const std::string& CommandLine, const std::function<bool(unsigned char)>& IsLeadByte);

// The count for the running process's own command line, in the system's ANSI code page.
int ProcessArgumentCount();
