/*
 * Creates a font for each combination of bold and underline on first request and returns the same
 * handle afterwards, so callers must not delete it.
 */
#include "platform/ui/Fonts.h"

#include "platform/ui/Dpi.h"
#include "platform/ui/Handles.h"

#include <cstring>

HFONT UiFont(TFontStyles Styles) {
    static TUniqueFont Fonts[4];
    TUniqueFont& font = Fonts[(Styles.Bold ? 1 : 0) + (Styles.Underline ? 2 : 0)];
    if (!font) {
        LOGFONTA description{};
        // A negative height means character height without internal leading; 8 points at 96 DPI
        // give -11.
        description.lfHeight = -MulDiv(8, ScreenDpi(), 72);
        description.lfWeight = Styles.Bold ? FW_BOLD : FW_NORMAL;
        description.lfUnderline = Styles.Underline ? TRUE : FALSE;
        description.lfCharSet = DEFAULT_CHARSET;
        description.lfOutPrecision = OUT_DEFAULT_PRECIS;
        description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        description.lfQuality = DEFAULT_QUALITY;
        description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        std::strcpy(description.lfFaceName, "Tahoma");
        font.Reset(CreateFontIndirectA(&description));
    }
    return font.Get();
}
