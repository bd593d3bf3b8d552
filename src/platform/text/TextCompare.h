#pragma once

// The user locale's case-insensitive order of whole strings: the order of a sorted string list.

#include <string>
#include <vector>

// Below zero, zero or above zero as A sorts before, with or after B, letter case ignored.
// Windows: CompareStringA in the user's default locale over both full lengths. The native build has a
// plain stand-in (see TextCompareNative.cpp).
int CompareTextUserLocale(const std::string& A, const std::string& B);

// Ascending by CompareTextUserLocale; entries that compare equal are all kept, in no promised order.
void SortTextUserLocale(std::vector<std::string>& Items);
