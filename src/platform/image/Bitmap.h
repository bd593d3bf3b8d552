#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One colour of an 8-bit bitmap's colour table, laid out as Windows' RGBQUAD.
struct TBitmapColor {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
};

// A decoded picture in the memory layout of a Windows device-independent bitmap, so that it can be
// drawn or written out as it is: rows bottom-up (the first row in Pixels is the picture's last), each row
// padded with zero bytes to a multiple of four; 24 bits per pixel in the order blue, green, red, or
// 8 bits per pixel as indices into Colors.
struct TBitmapData {
    int32_t Width = 0;
    int32_t Height = 0;
    int BitsPerPixel = 0;             // 24 or 8
    std::vector<TBitmapColor> Colors; // the colour table of an 8-bit bitmap, empty for 24 bits
    std::vector<uint8_t> Pixels;      // Height rows of Stride() bytes, bottom-up

    // Bytes per row for a width and depth, padding included.
    static size_t StrideFor(int32_t width, int bitsPerPixel) {
        return (static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32 * 4;
    }
    size_t Stride() const { return StrideFor(Width, BitsPerPixel); }

    // Row y counted from the top of the picture.
    const uint8_t* Row(int32_t y) const {
        return Pixels.data() + static_cast<size_t>(Height - 1 - y) * Stride();
    }
    uint8_t* Row(int32_t y) { return Pixels.data() + static_cast<size_t>(Height - 1 - y) * Stride(); }
};

// Writes `bitmap` to `path` as an uncompressed Windows bitmap file (file header, 40-byte information
// header, the colour table of an 8-bit bitmap, the pixel rows bottom-up), replacing an existing file in
// one step once the new one is complete (ReplaceFileContents): a failure leaves the old file as it was.
// Raises EFCreateError, with the system's reason, when the file cannot be written, Exception when the
// bitmap is not one of the two layouts above.
void SaveBitmapToFile(const TBitmapData& bitmap, const std::string& path);
