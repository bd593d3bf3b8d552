/*
 * Converts between a list of strings and one delimited line. The writer quotes just the items that
 * the reader would otherwise split or misread, and both share one test for blanks. The reader
 * makes a single pass with one index, which moves past a field, the blanks after it and then at
 * most one delimiter.
 */
#include "platform/text/DelimitedText.h"

#include <algorithm>
#include <string_view>

namespace {

// Blanks and control characters: what separates fields and what makes an item need quotes.
bool IsBlank(char C) {
    const auto code = static_cast<unsigned char>(C);
    return code >= 1 && code <= 32;
}

} // namespace

std::string WriteDelimitedText(const std::vector<std::string>& Items, char Delimiter, char QuoteChar) {
    std::string text;
    for (size_t i = 0; i < Items.size(); ++i) {
        if (i > 0) {
            text += Delimiter;
        }
        const std::string& item = Items[i];
        const bool enclose = std::any_of(
            item.begin(), item.end(), [&](char c) { return IsBlank(c) || c == QuoteChar || c == Delimiter; });
        if (!enclose) {
            text += item;
            continue;
        }
        text += QuoteChar;
        for (const char c : item) {
            if (c == QuoteChar) {
                text += QuoteChar;
            }
            text += c;
        }
        text += QuoteChar;
    }
    return text;
}

std::vector<std::string> ReadDelimitedText(const std::string& Text, char Delimiter, char QuoteChar) {
    // Without a zero byte find gives npos, and min then picks the full size.
    const std::string_view text(Text.data(), std::min(Text.size(), Text.find('\0')));
    const size_t n = text.size();
    std::vector<std::string> fields;
    size_t p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlank(text[p])) {
            ++p;
        }
    };
    skipBlanks();
    // Each round moves p by at least one byte: a bare field is empty only when p stands on a
    // delimiter, which is stepped over below.
    while (p < n) {
        std::string field;
        if (text[p] == QuoteChar) {
            ++p;
            bool closed = false;
            while (p < n) {
                if (text[p] == QuoteChar) {
                    // A doubled quote is tested before a closing one, so "a""b" reads as a"b.
                    if (p + 1 < n && text[p + 1] == QuoteChar) {
                        field += QuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                field += text[p++];
            }
            // Stored settings strings were read this way: an open quote loses the text's last character.
            if (!closed && !field.empty()) {
                // "abc without its closing quote gives ab; a lone quote leaves the field empty,
                // and pop_back must not run on that.
                field.pop_back();
            }
        } else {
            const size_t start = p;
            // The cast keeps bytes above 127 in the field; as a signed char they would be negative
            // and end it.
            while (p<n&& static_cast<unsigned char>(text[p])> 32 && text[p] != Delimiter) {
                ++p;
            }
            field.assign(text.substr(start, p - start));
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (p < n && text[p] == Delimiter) {
            // "a," gives a and an empty field, but "a, " gives just a, since the delimiter is not
            // the last character there.
            if (p + 1 == n) {
                fields.emplace_back();
            }
            ++p;
            skipBlanks();
        }
    }
    return fields;
}
