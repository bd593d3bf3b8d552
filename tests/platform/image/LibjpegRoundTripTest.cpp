// Proves that the libjpeg this tree links really encodes and decodes: a broken dependency build fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// This size puts the quadrant borders at x = 24 and y = 16.
constexpr int kWidth = 48;
constexpr int kHeight = 32;

// The two halves overlap to form four colours: the top left pixel is 220, 200, 60 and the bottom
// right one 20, 30, 60.
std::vector<unsigned char> MakePicture() {
    std::vector<unsigned char> rgb(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &rgb[(y * kWidth + x) * 3];
            p[0] = x < kWidth / 2 ? 220 : 20;  // left half red
            p[1] = y < kHeight / 2 ? 200 : 30; // top half green
            p[2] = 60;
        }
    }
    return rgb;
}

std::vector<unsigned char> Encode(const std::vector<unsigned char>& rgb) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // Must be set before the compressor is created, which can itself report errors. The standard
    // handler exits the process, so a libjpeg error ends the test run.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory, and the caller has to free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so the input fields come first and the quality
    // after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, but the compressor only reads the samples.
        JSAMPROW row = const_cast<unsigned char*>(&rgb[cinfo.next_scanline * kWidth * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // buffer and size are final only once jpeg_finish_compress has run; the bytes are copied
    // before the buffer is freed.
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TEST(Libjpeg, EncodesAndDecodesBack) {
    const auto original = MakePicture();
    const auto jpeg = Encode(original);
    ASSERT_GT(jpeg.size(), 100u);
    // FF D8 is the start-of-image marker.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);

    jpeg_decompress_struct dinfo{};
    jpeg_error_mgr jerr{};
    dinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&dinfo);
    jpeg_mem_src(&dinfo, jpeg.data(), jpeg.size());
    ASSERT_EQ(jpeg_read_header(&dinfo, TRUE), JPEG_HEADER_OK);
    // jpeg_read_header fills in default decoding settings, so an override belongs between it and
    // jpeg_start_decompress.
    dinfo.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&dinfo);
    // The buffer below is sized from the constants, so a different output size must stop the test
    // before any row is written.
    ASSERT_EQ(int(dinfo.output_width), kWidth);
    ASSERT_EQ(int(dinfo.output_height), kHeight);
    ASSERT_EQ(dinfo.output_components, 3);
    std::vector<unsigned char> decoded(kWidth * kHeight * 3);
    while (dinfo.output_scanline < dinfo.output_height) {
        JSAMPROW row = &decoded[dinfo.output_scanline * kWidth * 3];
        jpeg_read_scanlines(&dinfo, &row, 1);
    }
    jpeg_finish_decompress(&dinfo);
    jpeg_destroy_decompress(&dinfo);

    // Lossy, but every pixel well inside a quadrant comes back close to its colour.
    for (int y = 2; y < kHeight - 2; ++y) {
        for (int x = 2; x < kWidth - 2; ++x) {
            // Skips columns 22 to 26 and rows 14 to 18, where compression blurs neighbouring
            // colours into each other.
            if (std::abs(x - kWidth / 2) < 3 || std::abs(y - kHeight / 2) < 3) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const int i = (y * kWidth + x) * 3 + c;
                ASSERT_NEAR(decoded[i], original[i], 12) << "x=" << x << " y=" << y << " c=" << c;
            }
        }
    }
}

} // namespace
