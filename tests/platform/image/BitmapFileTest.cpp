/*
 * Checks the bytes that SaveBitmapToFile puts on disk and what it leaves there when it fails.
 * Bitmaps are either filled in by hand or made by sending a test picture through EncodeJpeg and
 * DecodeJpeg; after saving, the file is read back as a string and taken apart by offset. JPEG is
 * lossy, so decoded pixels are compared within a tolerance, while headers, padding and colour
 * table must match exactly. Saving goes through a second file, named by ReplacementFileName,
 * before the target changes, so several tests also check that this file is gone.
 */
#include "ImageTestSupport.h"
#include "TestJpeg.h"
#include "platform/FileErrors.h"
#include "platform/FileReplace.h"
#include "platform/image/Bitmap.h"
#include "platform/image/Jpeg.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include "platform/SystemError.h"
#else
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#endif

namespace {

// The system's error codes for a missing folder and for a file that cannot take a folder's place, and
// the system's text for a code, as the file errors carry it.
#ifdef _WIN32
constexpr int NoSuchFolder = ERROR_PATH_NOT_FOUND;
constexpr int FolderInTheWay = ERROR_ACCESS_DENIED;
std::string SystemReason(int code) {
    return SystemErrorMessage(static_cast<DWORD>(code));
}
#else
constexpr int NoSuchFolder = ENOENT;
// What rename reports on POSIX systems when the target is a folder and the source is not.
constexpr int FolderInTheWay = EISDIR;
std::string SystemReason(int code) {
    return std::strerror(code);
}
#endif

// Reads two bytes, low one first, as bitmap files store them: 0xC4 0x0E gives 196 + 14 * 256 =
// 3780. The casts matter because char may be signed, and a byte from 0x80 up would otherwise
// spread its sign over the result.
uint32_t U16(const std::string& f, size_t at) {
    return static_cast<unsigned char>(f[at]) | static_cast<unsigned char>(f[at + 1]) << 8;
}

// U16 returns an unsigned 32-bit value, so the upper half can be shifted by 16 without overflowing
// a signed int.
uint32_t U32(const std::string& f, size_t at) {
    return U16(f, at) | U16(f, at + 2) << 16;
}

// The header fields of a bitmap file, by offset.
struct THeader {
    size_t Offset;
    uint32_t Value;
    bool Wide; // 32 bits, else 16
};

void ExpectHeader(const std::string& file, const std::vector<THeader>& fields) {
    // The file header of 14 bytes and the info header of 40. Stopping here keeps the reads below
    // inside the string; the last field used, at offset 50, ends exactly at 54.
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    for (const THeader& h : fields) {
        EXPECT_EQ(h.Wide ? U32(file, h.Offset) : U16(file, h.Offset), h.Value)
            << "field at offset " << h.Offset;
    }
}

class BitmapFile : public TempDirTest {};

TEST_F(BitmapFile, TrueColourFileHoldsBlueGreenRedRowsBottomUp) {
    const TTestPicture picture = QuadrantPicture(37, 21);
    const TBitmapData bitmap = DecodeJpeg(EncodeJpeg(picture), false);
    const std::string path = PathOf("Lumaro.bmp");
    SaveBitmapToFile(bitmap, path);
    const std::string file = ReadFile(path);

    const uint32_t stride = 112; // 37 * 3 = 111, padded
    // 54 + 112 * 21 = 2406 bytes, with no colour table between headers and pixels.
    ASSERT_EQ(file.size(), 54u + stride * 21);
    ExpectHeader(file, {{2, uint32_t(file.size()), true}, // bfSize
                        {6, 0, true},                     // bfReserved1, bfReserved2
                        {10, 54, true},                   // bfOffBits
                        {14, 40, true},                   // biSize
                        {18, 37, true},
                        {22, 21, true}, // positive: bottom-up
                        {26, 1, false}, // biPlanes
                        {28, 24, false},
                        {30, 0, true}, // BI_RGB
                        {34, stride * 21, true},
                        {38, 3780, true},
                        {42, 3780, true},
                        {46, 0, true},
                        {50, 0, true}});

    // The first stored row is the picture's bottom row, each pixel blue first.
    int worst = 0;
    for (int y = 0; y < 21; ++y) {
        // y counts from the top of the picture while the file starts at the bottom, so row 0 is
        // stored last, at 54 + 20 * 112 = 2294.
        const size_t row = 54 + size_t(20 - y) * stride;
        EXPECT_EQ(file[row + 111], '\0') << "padding of row " << y;
        for (int x = 0; x < 37; ++x) {
            // Leaves out columns 16 to 20 and rows 8 to 12, where the quadrants meet. JPEG blurs
            // sharp colour edges, and the differences there would say nothing about the file.
            if (std::abs(x - 18) < 3 || std::abs(y - 10) < 3) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // The picture holds red, green, blue and the file blue, green, red, so channel c
                // is found at 2 - c: red, channel 0, is the third byte of a pixel.
                const int stored = static_cast<unsigned char>(file[row + x * 3 + (2 - c)]);
                worst = std::max(worst, std::abs(stored - picture.At(x, y)[c]));
            }
        }
    }
    // Checked once, on the largest difference, so that a wrong layout gives one failure and not
    // thousands.
    EXPECT_LE(worst, 12);
}

TEST_F(BitmapFile, EightBitFileCarriesItsColourTable) {
    const TTestPicture picture = GreyPicture(33, 17);
    const TBitmapData bitmap = DecodeJpeg(EncodeJpeg(picture), false);
    const uint32_t colours = static_cast<uint32_t>(bitmap.Colors.size());
    ASSERT_GE(colours, 2u);
    ASSERT_LE(colours, 236u);
    const std::string path = PathOf("Lumaro.bmp");
    SaveBitmapToFile(bitmap, path);
    const std::string file = ReadFile(path);

    // The pixels start after the table, at four bytes per colour: 236 colours would put them at
    // 998. The count comes from the decoded bitmap, so the offsets follow it.
    const uint32_t offBits = 54 + 4 * colours;
    // 33 one-byte pixels, filled up to a multiple of four.
    const uint32_t stride = 36;
    ASSERT_EQ(file.size(), offBits + stride * 17);
    ExpectHeader(file, {{2, uint32_t(file.size()), true},
                        {10, offBits, true},
                        {14, 40, true},
                        {18, 33, true},
                        {22, 17, true},
                        {26, 1, false},
                        {28, 8, false},
                        {30, 0, true},
                        {34, stride * 17, true},
                        {46, colours, true}, // biClrUsed
                        {50, 0, true}});
    for (uint32_t i = 0; i < colours; ++i) {
        const size_t at = 54 + 4 * i;
        const TBitmapColor& c = bitmap.Colors[i];
        EXPECT_EQ(static_cast<unsigned char>(file[at]), c.Blue);
        EXPECT_EQ(static_cast<unsigned char>(file[at + 1]), c.Green);
        EXPECT_EQ(static_cast<unsigned char>(file[at + 2]), c.Red);
        EXPECT_EQ(file[at + 3], '\0');
        // With all entries grey, reading one channel is enough in the pixel loop below.
        EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue);
    }
    int worst = 0;
    for (int y = 0; y < 17; ++y) {
        const size_t row = offBits + size_t(16 - y) * stride;
        EXPECT_EQ(file.substr(row + 33, 3), std::string(3, '\0')) << "padding of row " << y;
        for (int x = 0; x < 33; ++x) {
            const auto index = static_cast<unsigned char>(file[row + x]);
            // Stops the test at a bad index, because the next lines use it to look into the table;
            // beyond its end they would read pixel data as a colour.
            ASSERT_LT(index, colours);
            // Follows the index through the table stored in the file, not the one in memory, so
            // that pixels and table are checked together.
            const int grey = static_cast<unsigned char>(file[54 + 4 * index]);
            worst = std::max(worst, std::abs(grey - *picture.At(x, y)));
        }
    }
    EXPECT_LE(worst, 8);
}

TEST_F(BitmapFile, ReplacesAnExistingFile) {
    const std::string path = PathOf("Lumaro.bmp");
    // Much longer than the 78 bytes that replace it, so a leftover tail of the old file would show
    // in the size.
    WriteFile(path, std::string(10000, 'x'));
    TBitmapData bitmap;
    bitmap.Width = 3;
    bitmap.Height = 2;
    bitmap.BitsPerPixel = 24;
    // Three pixels take 9 bytes, padded to 12, and two rows make 24. The buffer handed over
    // already includes the padding.
    bitmap.Pixels.assign(24, 7);
    SaveBitmapToFile(bitmap, path);
    EXPECT_FALSE(std::filesystem::exists(ReplacementFileName(path)));
    const std::string file = ReadFile(path);
    ASSERT_EQ(file.size(), 54u + 24);
    EXPECT_EQ(file.substr(54), std::string(24, '\x07'));
}

TEST_F(BitmapFile, FileThatCannotBeWrittenRaisesEFCreateErrorWithTheSystemsReason) {
    TBitmapData bitmap;
    bitmap.Width = 1;
    bitmap.Height = 1;
    bitmap.BitsPerPixel = 24;
    bitmap.Pixels.assign(4, 0);
    // The cases fail at opposite ends of saving: the first before anything is written, the second
    // when the finished file is to take its final name.
    const struct {
        std::string Path;
        std::string Reason;
    } cases[] = {
        // The new file cannot be created.
        {PathOf("no-such-folder/Lumaro.bmp"), SystemReason(NoSuchFolder)},
        // It is written, but cannot take the place of a folder.
        {Dir.string(), SystemReason(FolderInTheWay)},
    };
    for (const auto& c : cases) {
        try {
            SaveBitmapToFile(bitmap, c.Path);
            ADD_FAILURE() << c.Path << " written";
        } catch (const EFCreateError& e) {
            // Message and FileName both name the path that the caller asked for, even when the
            // step that failed concerned the replacement file.
            EXPECT_EQ(e.Message, "Cannot create file \"" + c.Path + "\". " + c.Reason);
            EXPECT_EQ(e.FileName, c.Path);
        }
        EXPECT_FALSE(std::filesystem::exists(ReplacementFileName(c.Path))) << c.Path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Dir));
}

#ifndef _WIN32
// A write that fails part-way, for real: the process may not make files larger than a few kilobytes.
TEST_F(BitmapFile, AWriteThatFailsPartWayLeavesTheOldFileAsItWas) {
    const std::string path = PathOf("Lumaro.bmp");
    const std::string old(10000, 'x');
    WriteFile(path, old);
    // At 300 bytes a row the file would need 30054 bytes, far over the limit set below, so the
    // write breaks off in the middle.
    const TBitmapData bitmap = DecodeJpeg(EncodeJpeg(QuadrantPicture(100, 100)), false);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Copied from the saved limits so that only the soft limit changes. Lowering the hard one
    // could not be undone by an ordinary process.
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Has to happen before the save: the default action of this signal would end the whole test
    // process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
    std::string message = "no exception";
    try {
        SaveBitmapToFile(bitmap, path);
    } catch (const EFCreateError& e) {
        message = e.Message;
    }
    // The limit holds for the entire process, so it is lifted before the checks, whose output or
    // later tests may write larger files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(message, "Cannot create file \"" + path + "\". " + SystemReason(EFBIG));
    const std::string after = ReadFile(path);
    EXPECT_EQ(after.size(), old.size());
    EXPECT_TRUE(after == old) << "the old file was written over";
    EXPECT_FALSE(std::filesystem::exists(ReplacementFileName(path)));
}
#endif

TEST_F(BitmapFile, RefusesBitmapsOfAnotherLayout) {
    TBitmapData valid;
    valid.Width = 2;
    valid.Height = 2;
    valid.BitsPerPixel = 8;
    valid.Colors.resize(2);
    // Two one-byte pixels are padded to 4, times two rows. The index 1 is valid, as there are two
    // colours.
    valid.Pixels.assign(8, 1);
    SaveBitmapToFile(valid, PathOf("valid.bmp")); // the cases below differ from it in one field

    std::vector<std::pair<const char*, TBitmapData>> cases;
    TBitmapData b = valid;
    b.BitsPerPixel = 16;
    cases.emplace_back("16 bits per pixel", b);
    b = valid;
    b.Colors.clear();
    cases.emplace_back("8 bits without colours", b);
    b = valid;
    // One more than a single-byte index can reach.
    b.Colors.resize(257);
    cases.emplace_back("257 colours", b);
    b = valid;
    b.Pixels.resize(7);
    cases.emplace_back("short pixel buffer", b);
    b = valid;
    b.Width = 0;
    cases.emplace_back("no width", b);
    for (const auto& [name, bitmap] : cases) {
        const std::string path = PathOf(std::string(name) + ".bmp");
        EXPECT_THROW(SaveBitmapToFile(bitmap, path), Exception) << name;
        // The layout is checked before the target is created, so a refused bitmap leaves no empty
        // or partial file behind.
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
    }
}

} // namespace
