#include "ImageTestSupport.h"
#include "TestJpeg.h"
#include "platform/FileErrors.h"
#include "platform/image/Bitmap.h"
#include "platform/image/Jpeg.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

uint32_t U16(const std::string& f, size_t at) {
    return static_cast<unsigned char>(f[at]) | static_cast<unsigned char>(f[at + 1]) << 8;
}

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
        const size_t row = 54 + size_t(20 - y) * stride;
        EXPECT_EQ(file[row + 111], '\0') << "padding of row " << y;
        for (int x = 0; x < 37; ++x) {
            if (std::abs(x - 18) < 3 || std::abs(y - 10) < 3) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const int stored = static_cast<unsigned char>(file[row + x * 3 + (2 - c)]);
                worst = std::max(worst, std::abs(stored - picture.At(x, y)[c]));
            }
        }
    }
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

    const uint32_t offBits = 54 + 4 * colours;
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
        EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue);
    }
    int worst = 0;
    for (int y = 0; y < 17; ++y) {
        const size_t row = offBits + size_t(16 - y) * stride;
        EXPECT_EQ(file.substr(row + 33, 3), std::string(3, '\0')) << "padding of row " << y;
        for (int x = 0; x < 33; ++x) {
            const auto index = static_cast<unsigned char>(file[row + x]);
            ASSERT_LT(index, colours);
            const int grey = static_cast<unsigned char>(file[54 + 4 * index]);
            worst = std::max(worst, std::abs(grey - *picture.At(x, y)));
        }
    }
    EXPECT_LE(worst, 8);
}

TEST_F(BitmapFile, ReplacesAnExistingFile) {
    const std::string path = PathOf("Lumaro.bmp");
    WriteFile(path, std::string(10000, 'x'));
    TBitmapData bitmap;
    bitmap.Width = 3;
    bitmap.Height = 2;
    bitmap.BitsPerPixel = 24;
    bitmap.Pixels.assign(24, 7);
    SaveBitmapToFile(bitmap, path);
    const std::string file = ReadFile(path);
    ASSERT_EQ(file.size(), 54u + 24);
    EXPECT_EQ(file.substr(54), std::string(24, '\x07'));
}

TEST_F(BitmapFile, FileThatCannotBeWrittenRaisesEFCreateError) {
    TBitmapData bitmap;
    bitmap.Width = 1;
    bitmap.Height = 1;
    bitmap.BitsPerPixel = 24;
    bitmap.Pixels.assign(4, 0);
    std::vector<std::string> paths = {PathOf("no-such-folder/Lumaro.bmp"), Dir.string()};
#ifndef _WIN32
    paths.push_back("/dev/full"); // created, but every write fails
#endif
    for (const std::string& path : paths) {
        try {
            SaveBitmapToFile(bitmap, path);
            ADD_FAILURE() << path << " written";
        } catch (const EFCreateError& e) {
            const std::string prefix = "Cannot create file \"" + path + "\". ";
            EXPECT_EQ(e.Message.compare(0, prefix.size(), prefix), 0) << e.Message;
            EXPECT_GT(e.Message.size(), prefix.size()) << "no reason given";
            EXPECT_EQ(e.FileName, path);
        }
    }
}

TEST_F(BitmapFile, RefusesBitmapsOfAnotherLayout) {
    TBitmapData valid;
    valid.Width = 2;
    valid.Height = 2;
    valid.BitsPerPixel = 8;
    valid.Colors.resize(2);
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
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
    }
}

} // namespace
