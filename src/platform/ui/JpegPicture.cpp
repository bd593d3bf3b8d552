/*
 * Decodes JPEG files into TBitmap graphics and registers that loader with TPicture for two
 * extensions. The loader asks JpegQuantizeForDisplay whether to have colours reduced, and copes
 * with both 24-bit and palette results.
 */
#include "platform/ui/JpegPicture.h"

#include "platform/image/Jpeg.h"
#include "platform/ui/Picture.h"

#include <windows.h>

#include <vector>

namespace {

std::unique_ptr<TGraphic> LoadJpeg(const std::string& FileName) {
    const TBitmapData decoded = DecodeJpegFile(FileName, JpegQuantizeForDisplay());
    // TBitmap takes top-down rows of red, green, blue.
    std::vector<uint8_t> rgb(static_cast<size_t>(decoded.Width) * static_cast<size_t>(decoded.Height) * 3);
    // Walks the output without row padding, while Row(y) finds each source row.
    uint8_t* to = rgb.data();
    for (int32_t y = 0; y < decoded.Height; ++y) {
        const uint8_t* row = decoded.Row(y);
        for (int32_t x = 0; x < decoded.Width; ++x) {
            if (decoded.BitsPerPixel == 24) {
                // The decoded pixel is stored blue, green, red, so the ends are swapped.
                to[0] = row[x * 3 + 2];
                to[1] = row[x * 3 + 1];
                to[2] = row[x * 3];
            } else {
                const size_t index = row[x];
                // An index beyond the palette gives the default colour instead of reading past it.
                const TBitmapColor colour =
                    index < decoded.Colors.size() ? decoded.Colors[index] : TBitmapColor{};
                to[0] = colour.Red;
                to[1] = colour.Green;
                to[2] = colour.Blue;
            }
            to += 3;
        }
    }
    return std::make_unique<TBitmap>(decoded.Width, decoded.Height, rgb.data());
}

} // namespace

bool JpegQuantizeForDisplay() {
    static const bool quantize = [] {
        HDC screen = GetDC(nullptr);
        // Depth is bits per plane times planes: 32 x 1 gives false, 1 x 4 gives true.
        const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
        ReleaseDC(nullptr, screen);
        return bits <= 8;
    }();
    return quantize;
}

void RegisterJpegPicture() {
    JpegQuantizeForDisplay();
    TPicture::RegisterFileFormat("jpg", LoadJpeg);
    TPicture::RegisterFileFormat("jpeg", LoadJpeg);
}
