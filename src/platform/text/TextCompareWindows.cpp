#include "platform/text/TextCompare.h"

#include <windows.h>

#include <climits>

int CompareTextUserLocale(const std::string& A, const std::string& B) {
    // Both full lengths are passed, so embedded zero bytes take part like any other character.
    const int lengthA = A.size() > INT_MAX ? INT_MAX : static_cast<int>(A.size());
    const int lengthB = B.size() > INT_MAX ? INT_MAX : static_cast<int>(B.size());
    const int result =
        CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(), lengthA, B.data(), lengthB);
    if (result == 0) {
        // Only invalid arguments make it fail; order byte-wise rather than call the strings equal.
        return A.compare(B) < 0 ? -1 : A.compare(B) > 0 ? 1 : 0;
    }
    return result - CSTR_EQUAL;
}
