#include "platform/text/TextCompare.h"

#include <algorithm>

void SortTextUserLocale(std::vector<std::string>& Items) {
    // A merge sort: it stays within the vector even should a locale's comparison not be a strict order.
    std::stable_sort(Items.begin(), Items.end(), [](const std::string& a, const std::string& b) {
        return CompareTextUserLocale(a, b) < 0;
    });
}
