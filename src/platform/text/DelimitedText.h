#pragma once

// The string list's delimited text: items joined by a delimiter, quoted where needed. The tag list of
// the photo search is written with ',' and the settings string with '#'; the reader is the one that
// every settings string already stored in a startup shortcut was written for, so it must not change.
//
// Text is 8-bit in the ANSI code page and is scanned byte by byte. That equals a scan by characters in
// a double-byte code page too: no trail byte of a Windows double-byte code page lies below 0x31, so a
// trail byte is never taken for a control character, a blank, the double quote, ',' or '#'. A delimiter
// or quote character above 0x30 would need a lead-byte test here.

#include <string>
#include <vector>

// Joins the items with Delimiter. An item holding a character of code 1 to 32, QuoteChar or Delimiter
// is enclosed in QuoteChar with every QuoteChar inside it doubled; every other item, an empty one
// included, is written unchanged. One empty item therefore gives the empty text.
std::string WriteDelimitedText(const std::vector<std::string>& Items, char Delimiter, char QuoteChar = '"');

// Splits Text into fields:
// - characters of code 1 to 32 are skipped at the start and after every field;
// - a field opening with QuoteChar runs to the next QuoteChar not followed by another one, each doubled
//   QuoteChar standing for one; without a closing one it runs to the end, less its last character;
// - any other field runs up to the first character of code 0 to 32 or the first Delimiter, so a blank
//   outside quotes ends a field and starts the next without a delimiter between them;
// - after a field's trailing blanks, a Delimiter is stepped over together with the blanks after it; a
//   Delimiter that is the text's last character adds one empty field.
// Blanks next to a delimiter vanish, two delimiters in a row give an empty field, and an empty or
// all-blank text gives no field. A zero byte ends the text, as it ends the command-line text it comes
// from.
std::vector<std::string> ReadDelimitedText(const std::string& Text, char Delimiter, char QuoteChar = '"');
