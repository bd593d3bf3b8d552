#pragma once

#include <windows.h>

// The font styles that carry meaning in the windows (the bold unsaved-changes mark, the underlined link).
struct TFontStyles {
    bool Bold = false;
    bool Underline = false;
    bool operator==(const TFontStyles&) const = default;
};

// Tahoma 8 point at the screen's resolution in the given style, shared by every window and control;
// the fonts live until the program ends.
HFONT UiFont(TFontStyles Styles = {});
