#pragma once

#include <functional>
#include <string>

// The application title: the executable's file name without its folder, cut before its first ".",
// every character after the first lower-cased with the system's ANSI lower-casing. It names the
// startup shortcut, so the rule must not change. `IsLeadByte` tells the first byte of a double-byte
// character, which is stepped over whole: its second byte may be a "\" or a capital letter.
std::string ApplicationTitleFromPath(std::string Path, const std::function<bool(unsigned char)>& IsLeadByte);

// The same in the system's ANSI code page.
std::string ApplicationTitleFromPath(std::string Path);

// The title of the running executable: its module path, converted from the OEM to the ANSI code page.
std::string ModuleApplicationTitle();
