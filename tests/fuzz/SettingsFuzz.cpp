// Fuzz target for the delimited-text reader and writer and the settings string's fields (the reader of
// the startup shortcut's argument text, and the integer conversion of its numeric fields).
//
// Any input must read without a crash or a sanitizer report, and:
// - the fields read from it, written again, read back the same ('#' and ',' lists);
// - the input cut at its zero bytes into items (any bytes but zero: blanks, quotes, delimiters) reads
//   back the same after writing, as a list and as the tags of a shortcut's argument text; the one list
//   that cannot, a single empty item, is left out;
// - StrToInt raises EConvertError with its message exactly when TryStrToInt fails, and agrees with it;
// - where the tree has the command-line splitter, a shortcut's argument text counts as one argument.
//
// Built with g++ (the native tree) together with FuzzDriver.cpp: deterministic mutations of the corpus
// in tests/data/fuzz/settings; ctest runs it briefly. At length by hand:
//     build/native/tests/fuzz/SettingsFuzz -n 5000000 -s 7 tests/data/fuzz/settings
// With clang's libFuzzer: scripts/fuzz builds and runs it with the others; by hand (one command, shown
// over several lines):
//     clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -Itests
//       tests/fuzz/SettingsFuzz.cpp src/platform/text/DelimitedText.cpp src/app/SettingsString.cpp
//       src/app/CommandLine.cpp src/platform/text/IntConvert.cpp src/platform/Exception.cpp
//       -o settingsfuzz && ./settingsfuzz corpus-dir tests/data/fuzz/settings

#include "app/SettingsString.h"
#include "platform/text/DelimitedText.h"
#include "platform/text/IntConvert.h"

#if __has_include("app/CommandLine.h")
#include "app/CommandLine.h"
#define LUMARO_HAVE_COMMAND_LINE 1
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "SettingsFuzz: broken promise: %s\n", what);
    std::abort();
}

void CheckRoundTrip(const Fields& items, char delimiter) {
    if (items == Fields{""}) {
        return;
    }
    if (ReadDelimitedText(WriteDelimitedText(items, delimiter), delimiter) != items) {
        Broken("written items do not read back");
    }
}

void CheckRead(const std::string& text, char delimiter) {
    const Fields fields = ReadDelimitedText(text, delimiter);
    if (fields.size() > text.size() + 1) {
        Broken("more fields than characters");
    }
    for (const auto& field : fields) {
        if (field.find('\0') != std::string::npos) {
            Broken("zero byte inside a field");
        }
    }
    CheckRoundTrip(fields, delimiter);
}

void CheckConversion(const std::string& field) {
    int32_t expected = 0;
    const bool ok = TryStrToInt(field, expected);
    try {
        const int32_t value = StrToInt(field);
        if (!ok || value != expected) {
            Broken("StrToInt disagrees with TryStrToInt");
        }
    } catch (const EConvertError& e) {
        if (ok) {
            Broken("StrToInt raised on an integer");
        }
        if (std::string(e.what()) != "'" + field + "' is not a valid integer value") {
            Broken("conversion error message");
        }
    }
}

void CheckShortcut(const Fields& tags, size_t size) {
    const auto countdown = static_cast<int16_t>(size * 7919);
    const std::string arguments = BuildShortcutArguments(
        BuildSettingsString(countdown, -1, static_cast<int32_t>(size), size % 2 == 0, tags));
    Fields expected{std::to_string(countdown), "-1", std::to_string(size), size % 2 == 0 ? "1" : "0"};
    expected.insert(expected.end(), tags.begin(), tags.end());
    if (SplitSettingsArgument(arguments) != expected) {
        Broken("shortcut argument does not read back");
    }
#ifdef LUMARO_HAVE_COMMAND_LINE
    if (CountArguments("\"C:\\Lumaro.exe\" " + arguments, [](unsigned char) { return false; }) != 1) {
        Broken("shortcut argument is not one command-line argument");
    }
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    CheckRead(text, '#');
    CheckRead(text, ',');

    const Fields fields = SplitSettingsArgument(text);
    for (size_t i = 0; i < fields.size() && i < 3; ++i) {
        CheckConversion(fields[i]);
    }

    Fields items(1);
    for (const char c : text) {
        if (c == '\0') {
            items.emplace_back();
        } else {
            items.back() += c;
        }
    }
    CheckRoundTrip(items, '#');
    CheckRoundTrip(items, ',');
    CheckShortcut(items, Size);
    return 0;
}
