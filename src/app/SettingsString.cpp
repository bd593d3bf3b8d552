/*
 * Packs the settings into one delimited string for the startup shortcut and takes such an argument
 * apart again. BuildSettingsString makes the string, BuildShortcutArguments encloses it, and
 * ShortcutArgumentsFit measures the enclosed text, so the two enclosing characters count towards
 * the limit.
 */
#include "app/SettingsString.h"

#include "platform/text/DelimitedText.h"

#include <algorithm>

namespace {

const char SettingsDelimiter = '#';

} // namespace

std::string BuildSettingsString(int16_t Countdown, int32_t SourceIndex, int32_t PositionIndex, bool ShowSize,
                                const std::vector<std::string>& Tags) {
    std::vector<std::string> fields;
    fields.reserve(4 + Tags.size());
    // Values of 30, 2, 1, true and the tag cat give the fields 30, 2, 1, 1, cat.
    fields.push_back(std::to_string(Countdown));
    fields.push_back(std::to_string(SourceIndex));
    fields.push_back(std::to_string(PositionIndex));
    fields.push_back(ShowSize ? "1" : "0");
    fields.insert(fields.end(), Tags.begin(), Tags.end());
    return WriteDelimitedText(fields, SettingsDelimiter);
}

std::vector<std::string> SplitSettingsArgument(const std::string& S) {
    // For an empty or one-character S, the length S.size() - 2 below would wrap round to a huge
    // number.
    if (S.size() < 3) {
        return {};
    }
    return ReadDelimitedText(S.substr(1, S.size() - 2), SettingsDelimiter);
}

std::string BuildShortcutArguments(const std::string& Settings) {
    const bool blanks = std::any_of(Settings.begin(), Settings.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code >= 1 && code <= 32;
    });
    const char enclosure = blanks ? SettingsDelimiter : '"';
    return enclosure + Settings + enclosure;
}

bool ShortcutArgumentsFit(const std::string& Arguments) {
    return Arguments.size() <= ShortcutArgumentsLimit;
}
