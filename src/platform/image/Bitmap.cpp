/*
 * Serialises a picture held in memory into a Windows bitmap file. The layout is checked first,
 * because the 32-bit size fields come from narrowing casts that rely on it. Headers and colour
 * table are then built in one buffer, and the pixel rows follow it unchanged.
 */
#include "platform/image/Bitmap.h"

#include "platform/Exception.h"
#include "platform/FileReplace.h"

#include <string_view>

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
constexpr int32_t PixelsPerMetre = 3780; // 96 dots per inch

// Low byte first whatever the host's byte order, so 0x1234 becomes 34 12; Put32 keeps that order
// by sending the low half first.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The width tests stand before the calls to Stride(), and && stops there, so a negative or huge
// width is never multiplied. The bound 0xFFFF0000 leaves 65536 bytes above the pixels, more than
// the largest head of 14 + 40 + 4 * 256 = 1078 bytes, so bfSize cannot wrap.
void CheckLayout(const TBitmapData& bitmap) {
    const bool depthOk = (bitmap.BitsPerPixel == 24 && bitmap.Colors.empty()) ||
                         (bitmap.BitsPerPixel == 8 && !bitmap.Colors.empty() && bitmap.Colors.size() <= 256);
    // The size fields are 32 bits wide; the decoder's limits keep real pictures far below that.
    const bool sizeOk =
        bitmap.Width > 0 && bitmap.Height > 0 && bitmap.Width <= 0x7FFF'FFFF / 32 &&
        static_cast<uint64_t>(bitmap.Stride()) * static_cast<uint64_t>(bitmap.Height) < 0xFFFF'0000ull &&
        bitmap.Pixels.size() == bitmap.Stride() * static_cast<size_t>(bitmap.Height);
    if (!depthOk || !sizeOk) {
        throw Exception("Invalid bitmap");
    }
}

} // namespace

void SaveBitmapToFile(const TBitmapData& bitmap, const std::string& path) {
    CheckLayout(bitmap);
    const uint32_t colors = static_cast<uint32_t>(bitmap.Colors.size());
    const uint32_t imageSize = static_cast<uint32_t>(bitmap.Pixels.size());
    // 54 for 24 bits, where the table is empty; 54 + 4 * 236 = 998 with 236 colours.
    const uint32_t offBits = FileHeaderSize + InfoHeaderSize + 4 * colors;

    std::vector<uint8_t> head;
    head.reserve(offBits);
    head.push_back('B');
    head.push_back('M');
    Put32(head, offBits + imageSize); // bfSize
    Put32(head, 0);                   // bfReserved1, bfReserved2
    Put32(head, offBits);             // bfOffBits
    Put32(head, InfoHeaderSize);      // biSize
    Put32(head, static_cast<uint32_t>(bitmap.Width));
    Put32(head, static_cast<uint32_t>(bitmap.Height)); // positive: bottom-up rows
    Put16(head, 1);                                    // biPlanes
    Put16(head, static_cast<uint32_t>(bitmap.BitsPerPixel));
    Put32(head, 0); // biCompression: BI_RGB
    Put32(head, imageSize);
    Put32(head, PixelsPerMetre);
    Put32(head, PixelsPerMetre);
    Put32(head, colors); // biClrUsed
    Put32(head, 0);      // biClrImportant: all
    for (const TBitmapColor& c : bitmap.Colors) {
        head.push_back(c.Blue);
        head.push_back(c.Green);
        head.push_back(c.Red);
        head.push_back(0);
    }

    // The file in place is the desktop's wallpaper: it is replaced only by a complete new one.
    const auto bytes = [](const std::vector<uint8_t>& v) {
        return std::string_view(reinterpret_cast<const char*>(v.data()), v.size());
    };
    // The order matters: bfOffBits promises that the pixels start right after the head.
    ReplaceFileContents(path, {bytes(head), bytes(bitmap.Pixels)});
}
