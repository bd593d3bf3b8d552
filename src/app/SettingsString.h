#pragma once

// The settings string that the startup shortcut carries as its argument: countdown seconds, source-size
// index, position index, show-size flag ("1" or "0"), then one field per tag, '#'-delimited. Only the
// fields are handled here; the settings window converts fields 1 to 3 with StrToInt and applies them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The settings string of these values; the numbers in signed decimal.
std::string BuildSettingsString(int16_t Countdown, int32_t SourceIndex, int32_t PositionIndex, bool ShowSize,
                                const std::vector<std::string>& Tags);

// The fields of a shortcut's argument text: S without its first and its last character, whatever they
// are (none when S is shorter than three characters), read as '#'-delimited text.
std::vector<std::string> SplitSettingsArgument(const std::string& S);

// The shortcut's argument text for a settings string: the string between double quotes. A string that
// holds a blank or a control character (only inside a quoted tag) cannot go that way: the command line
// would take its quotes as closing and reopening the argument's own, and split it at the blank. Such a
// string is enclosed in '#' instead; there its own quotes keep the blanks inside one argument.
// SplitSettingsArgument drops either enclosure, so both read back the same.
std::string BuildShortcutArguments(const std::string& Settings);

// At most this many characters of a shortcut's argument text are read back.
constexpr size_t ShortcutArgumentsLimit = 259;

// Whether the argument text reads back from the shortcut whole.
bool ShortcutArgumentsFit(const std::string& Arguments);
