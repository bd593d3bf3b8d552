#pragma once

// Shared checks of the image tests.

#include "TestJpeg.h"
#include "platform/image/Bitmap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The colour of a decoded pixel as red, green, blue, whatever the bitmap's depth.
inline void PixelRgb(const TBitmapData& b, int x, int y, int rgb[3]) {
    const uint8_t* row = b.Row(y);
    if (b.BitsPerPixel == 24) {
        rgb[0] = row[x * 3 + 2];
        rgb[1] = row[x * 3 + 1];
        rgb[2] = row[x * 3];
    } else {
        const TBitmapColor& c = b.Colors.at(row[x]);
        rgb[0] = c.Red;
        rgb[1] = c.Green;
        rgb[2] = c.Blue;
    }
}

// The largest channel difference between the bitmap and the quadrant picture it was decoded from, over
// the pixels at least 3 away from the quadrant borders, where JPEG's blur does not reach.
inline int QuadrantError(const TBitmapData& b, const TTestPicture& p) {
    int worst = 0;
    int compared = 0;
    for (int y = 0; y < p.Height; ++y) {
        for (int x = 0; x < p.Width; ++x) {
            if (std::abs(x - p.Width / 2) < 3 || std::abs(y - p.Height / 2) < 3) {
                continue;
            }
            int rgb[3];
            PixelRgb(b, x, y, rgb);
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(rgb[c] - p.At(x, y)[c]));
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    return worst;
}

// A folder of its own for one test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir = std::filesystem::temp_directory_path() /
              (std::string("lumaro-image-") + info->name() + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

    std::string PathOf(const std::string& name) const { return (Dir / name).string(); }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path Dir;
};
