/*
 * Scales layout sizes by the screen's vertical resolution, read once and kept; at 144 DPI, 12
 * becomes 18.
 */
#include "platform/ui/Dpi.h"

#include <windows.h>

int ScreenDpi() {
    static const int Dpi = [] {
        HDC dc = GetDC(nullptr);
        int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc != nullptr) {
            ReleaseDC(nullptr, dc);
        }
        return dpi > 0 ? dpi : 96;
    }();
    return Dpi;
}

int Scale(int Value) {
    return MulDiv(Value, ScreenDpi(), 96);
}
