#pragma once

// Windows only: the system's own text for a Win32 or WinHTTP error code.

#include <windows.h>

#include <string>

// The message of `code` as Windows words it, without the trailing line break; for codes that Windows
// has no text for, "error <code>". `module` names a DLL whose message table holds the code (winhttp.dll).
std::string SystemErrorMessage(DWORD code, const char* module = nullptr);
