/*
 * Feeds the process's ANSI command line to CountArguments, with Windows' own lead-byte test.
 */
#include "app/CommandLine.h"

#include <windows.h>

int ProcessArgumentCount() {
    const char* line = GetCommandLineA();
    return CountArguments(line != nullptr ? line : "",
                          [](unsigned char c) { return IsDBCSLeadByte(c) != FALSE; });
}
