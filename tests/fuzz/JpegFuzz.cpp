// Fuzz target for JPEG decoding (DecodeJpeg from bytes, with and without colour quantisation).
//
// Any input must either decode to a well-formed bitmap (a size of at least one pixel, a pixel buffer of
// exactly Height rows of Stride() bytes with zero padding, 24 bits without a colour table or 8 bits with
// 1 to 236 colours that every pixel indexes, grey colours for a greyscale picture) or raise EJPEG with
// "JPEG error #<code>"; any other exception, a crash or a sanitizer report is a finding. The pixel limit
// is lowered here so that mutated frame sizes keep each run short; the limit's check is the same.
//
// The seed corpus in tests/data/fuzz/jpeg holds tiny pictures written with the image tests' encoder
// (tests/platform/image/TestJpeg.h): baseline, progressive, arithmetic-coded with restart markers,
// RGB-stored, greyscale, CMYK, and one cut short.
//
// Built two ways:
// - with g++ (the native tree) together with FuzzDriver.cpp; ctest runs it briefly. At length by hand:
//       build/native/tests/fuzz/JpegFuzz -n 2000000 -s 7 tests/data/fuzz/jpeg
//   and to replay a saved input: build/native/tests/fuzz/JpegFuzz -n 0 fuzz-crash.bin
// - with clang's libFuzzer, for coverage-guided runs: scripts/fuzz builds and runs it with the others; by
//   hand (one command, shown over several lines):
//       clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc tests/fuzz/JpegFuzz.cpp
//         src/platform/image/Jpeg.cpp src/platform/FileErrors.cpp src/platform/Exception.cpp -ljpeg
//         -o jpegfuzz && ./jpegfuzz -max_len=65536 corpus-dir tests/data/fuzz/jpeg

#include "platform/image/Jpeg.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t FuzzMaxPixels = 4'000'000;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "JpegFuzz: broken promise: %s\n", what);
    std::abort();
}

void CheckBitmap(const TBitmapData& b, bool quantizeColour) {
    if (b.Width < 1 || b.Height < 1 || int64_t(b.Width) * b.Height > FuzzMaxPixels) {
        Broken("size out of range");
    }
    if (b.Pixels.size() != b.Stride() * size_t(b.Height) || b.Stride() % 4 != 0) {
        Broken("pixel buffer does not match the size");
    }
    const size_t used = size_t(b.Width) * size_t(b.BitsPerPixel / 8);
    for (int32_t y = 0; y < b.Height; ++y) {
        for (size_t i = used; i < b.Stride(); ++i) {
            if (b.Row(y)[i] != 0) {
                Broken("row padding written");
            }
        }
    }
    if (b.BitsPerPixel == 24) {
        if (!b.Colors.empty() || quantizeColour) {
            Broken("true-colour bitmap with a colour table, or despite quantisation");
        }
        return;
    }
    if (b.BitsPerPixel != 8 || b.Colors.empty() || b.Colors.size() > 236) {
        Broken("neither 24 bits nor 8 bits with 1 to 236 colours");
    }
    for (int32_t y = 0; y < b.Height; ++y) {
        const uint8_t* row = b.Row(y);
        for (int32_t x = 0; x < b.Width; ++x) {
            if (row[x] >= b.Colors.size()) {
                Broken("pixel outside the colour table");
            }
        }
    }
    if (!quantizeColour) { // only a greyscale picture gives 8 bits then
        for (const TBitmapColor& c : b.Colors) {
            if (c.Red != c.Green || c.Green != c.Blue || c.Reserved != 0) {
                Broken("colour in a greyscale table");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    for (const bool quantizeColour : {false, true}) {
        try {
            CheckBitmap(DecodeJpeg(bytes, quantizeColour, FuzzMaxPixels), quantizeColour);
        } catch (const EJPEG& e) {
            if (e.Message != "JPEG error #" + std::to_string(e.Code)) {
                Broken("EJPEG message is not \"JPEG error #<code>\"");
            }
        }
    }
    return 0;
}
