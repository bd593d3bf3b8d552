#pragma once

#include <string>

// The application title: the executable's file name without its folder, cut before its first ".",
// every character after the first lower-cased with the system's ANSI lower-casing. It names the
// startup shortcut, so the rule must not change.
std::string ApplicationTitleFromPath(std::string Path);

// The title of the running executable: its module path, converted from the OEM to the ANSI code page.
std::string ModuleApplicationTitle();
