#pragma once

// Whole numbers with grouped thousands, as the pattern "#,##0" writes them.

#include <cstdint>
#include <string>

// Decimal digits in groups of three from the right, joined by `Separator`; a leading "-" when
// negative; no fraction.
std::string FormatGrouped(int64_t Value, const std::string& Separator);

// The user's thousands separator: the locale's on Windows, "," in the native build.
std::string UserThousandSeparator();
