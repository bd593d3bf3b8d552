// Fuzz target for the path that every downloaded photo takes: the input is written to a file, decoded from
// it (DecodeJpegFile, with and without colour quantisation), saved as a bitmap file (SaveBitmapToFile,
// which replaces the previous one) and read back.
//
// Any input must either raise EJPEG with "JPEG error #<code>", or decode into a bitmap whose file, read as
// a reader of bitmap files would, is valid and holds exactly that picture: "BM"; the file size, the
// reserved fields and the pixel offset (file header, 40-byte information header, colour table) right; the
// picture's width and positive height (rows bottom-up); one plane; 8 or 24 bits; no compression; the
// image size of Height rows padded to four bytes; no colour table for 24 bits, 1 to 236 colours for 8, each
// with a zero fourth byte; every 8-bit pixel inside the table; zero row padding; the decoded rows byte for
// byte; and no file left beside it. Any other exception, a crash or a sanitizer report is a finding. The
// pixel limit is lowered as in JpegFuzz.
//
// The files go to a folder of the process's own in TMPDIR, else on /dev/shm where there is one, so that
// flushing each bitmap to the disk costs nothing; a process that dies leaves its folder behind
// (scripts/fuzz gives the run a TMPDIR of its own and removes it). The seed corpus is JpegFuzz's,
// tests/data/fuzz/jpeg.
//
// Built two ways:
// - with g++ (the native tree) together with FuzzDriver.cpp; ctest runs it briefly. At length by hand:
//       build/native/tests/fuzz/JpegFileFuzz -n 200000 -s 7 tests/data/fuzz/jpeg
// - with clang's libFuzzer: scripts/fuzz builds and runs it with the others; by hand (one command, shown
//   over several lines):
//       clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc tests/fuzz/JpegFileFuzz.cpp
//         src/platform/image/Jpeg.cpp src/platform/image/Bitmap.cpp src/platform/FileReplaceNative.cpp
//         src/platform/FileErrors.cpp src/platform/Exception.cpp -ljpeg -o jpegfilefuzz
//         && ./jpegfilefuzz -max_len=65536 corpus-dir tests/data/fuzz/jpeg

#include "platform/FileReplace.h"
#include "platform/image/Bitmap.h"
#include "platform/image/Jpeg.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

constexpr int64_t FuzzMaxPixels = 4'000'000;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "JpegFileFuzz: broken promise: %s\n", what);
    std::abort();
}

// The input and the bitmap, in a folder made once per process and removed at its end.
struct TFiles {
    std::string Folder;
    std::string Jpeg;
    std::string Bitmap;

    TFiles() {
        const char* base = std::getenv("TMPDIR");
        if (base == nullptr || *base == '\0') {
            base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        }
        std::string name = std::string(base) + "/lumaro-jpegfilefuzz-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) {
            Broken("no folder for the files");
        }
        Folder = name;
        Jpeg = Folder + "/LumaroDownload.jpg";
        Bitmap = Folder + "/Lumaro.bmp";
    }
    ~TFiles() {
        std::remove(Jpeg.c_str());
        std::remove(Bitmap.c_str());
        rmdir(Folder.c_str());
    }
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U16(const std::string& f, size_t at) {
    return static_cast<uint8_t>(f[at]) | static_cast<uint32_t>(static_cast<uint8_t>(f[at + 1])) << 8;
}

uint32_t U32(const std::string& f, size_t at) {
    return U16(f, at) | U16(f, at + 2) << 16;
}

void CheckBitmapFile(const std::string& f, const TBitmapData& b) {
    if (f.size() < 54 || f.compare(0, 2, "BM") != 0) {
        Broken("no bitmap file header");
    }
    if (U32(f, 2) != f.size() || U32(f, 6) != 0) {
        Broken("file size or reserved fields of the file header");
    }
    const auto width = static_cast<int32_t>(U32(f, 18));
    const auto height = static_cast<int32_t>(U32(f, 22));
    const uint32_t bits = U16(f, 28);
    const uint32_t colours = U32(f, 46);
    if (U32(f, 14) != 40 || U16(f, 26) != 1 || U32(f, 30) != 0) {
        Broken("not an uncompressed bitmap with a 40-byte information header");
    }
    if (width < 1 || height < 1 || width != b.Width || height != b.Height) {
        Broken("size is not the picture's, or not bottom-up");
    }
    if ((bits != 8 && bits != 24) || static_cast<int>(bits) != b.BitsPerPixel) {
        Broken("depth is not the picture's");
    }
    if (bits == 24 ? colours != 0 : (colours < 1 || colours > 236 || colours != b.Colors.size())) {
        Broken("colour count");
    }
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    const size_t imageSize = stride * static_cast<size_t>(height);
    const size_t offBits = 54 + 4 * size_t(colours);
    if (U32(f, 10) != offBits || U32(f, 34) != imageSize || offBits + imageSize != f.size()) {
        Broken("pixel offset or image size does not match headers, colour table and rows");
    }
    for (uint32_t i = 0; i < colours; ++i) {
        const TBitmapColor& c = b.Colors[i];
        const size_t at = 54 + 4 * size_t(i);
        if (static_cast<uint8_t>(f[at]) != c.Blue || static_cast<uint8_t>(f[at + 1]) != c.Green ||
            static_cast<uint8_t>(f[at + 2]) != c.Red || f[at + 3] != '\0') {
            Broken("colour table is not the picture's");
        }
    }
    const size_t used = static_cast<size_t>(width) * bits / 8;
    for (int32_t row = 0; row < height; ++row) {
        const size_t start = offBits + static_cast<size_t>(row) * stride;
        for (size_t i = used; i < stride; ++i) {
            if (f[start + i] != '\0') {
                Broken("row padding is not zero");
            }
        }
        for (size_t x = 0; bits == 8 && x < used; ++x) {
            if (static_cast<uint8_t>(f[start + x]) >= colours) {
                Broken("pixel outside the colour table");
            }
        }
    }
    if (f.compare(offBits, imageSize, reinterpret_cast<const char*>(b.Pixels.data()), b.Pixels.size()) != 0) {
        Broken("rows are not the decoded picture's");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const TFiles files;
    {
        std::ofstream out(files.Jpeg, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        if (!out.flush()) {
            Broken("input not written");
        }
    }
    for (const bool quantizeColour : {false, true}) {
        TBitmapData bitmap;
        try {
            bitmap = DecodeJpegFile(files.Jpeg, quantizeColour, FuzzMaxPixels);
        } catch (const EJPEG& e) {
            if (e.Message != "JPEG error #" + std::to_string(e.Code)) {
                Broken("EJPEG message is not \"JPEG error #<code>\"");
            }
            continue;
        }
        SaveBitmapToFile(bitmap, files.Bitmap);
        if (access(ReplacementFileName(files.Bitmap).c_str(), F_OK) == 0) {
            Broken("a file left beside the bitmap");
        }
        CheckBitmapFile(ReadWhole(files.Bitmap), bitmap);
    }
    return 0;
}
