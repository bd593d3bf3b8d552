#pragma once

// A file rewritten whole so that no reader ever finds it cut short: the new content goes to a sibling
// file, which takes the file's place in one step once it is complete.

#include <initializer_list>
#include <string>
#include <string_view>

// The sibling that the new content of `Path` is written to: the same name with ".new" added.
inline std::string ReplacementFileName(const std::string& Path) {
    return Path + ".new";
}

// Writes `Parts` one after the other into the sibling (created, or emptied when it exists; on Windows
// held without sharing), flushes it to the disk and closes it, then moves it over `Path`, replacing a file of
// that name. On any failure the sibling is removed, `Path` is left as it was, and EFCreateError names
// `Path` with the system's text for the error that stopped it (a full disk, access denied, a missing
// folder).
void ReplaceFileContents(const std::string& Path, std::initializer_list<std::string_view> Parts);
