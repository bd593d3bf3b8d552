/*
 * Drives DecodeJpeg and DecodeJpegFile with synthetic pictures that are encoded to JPEG in memory,
 * then compares the bitmap's size, depth, stride, colour table and pixels with the source picture.
 * Damaged or oversized input comes from editing the encoded bytes: some of it must still give a
 * bitmap of full size, the rest must raise EJPEG with a given libjpeg code. The quantise flag
 * selects between 24-bit output and an 8-bit indexed bitmap for colour pictures, so expectations
 * differ by flag there but not for greyscale or for errors. The file tests use a temporary folder
 * per test and check that content, not the file name, decides the result.
 */
#include "ImageTestSupport.h"
#include "TestJpeg.h"
#include "platform/FileErrors.h"
#include "platform/image/Jpeg.h"

#include <gtest/gtest.h>

#include <jerror.h>

#include <set>

namespace {

// N counts the literal's closing zero, so N - 1 keeps the zero bytes inside the text, where a
// plain const char* conversion would stop. "GIF89a\x01\0\x01\0" gives 10 bytes instead of 7.
template <size_t N> std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// Raises EJPEG with `code` and its message.
template <typename F> void ExpectJpegError(F decode, int code, const std::string& what) {
    // Only EJPEG is caught; another exception type leaves this helper and GoogleTest reports it as
    // a failure of the running test.
    try {
        decode();
        // Records the failure without returning from the test, so the remaining cases of a loop
        // still run.
        ADD_FAILURE() << what << ": decoded";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Code, code) << what;
        EXPECT_EQ(e.Message, "JPEG error #" + std::to_string(code)) << what;
    }
}

// For 8-bit bitmaps only, as it reads one byte per pixel. Padding bytes are not looked at.
// ASSERT_LT leaves this helper at the first bad index, but the calling test goes on.
void ExpectAllIndicesInTable(const TBitmapData& b) {
    for (int y = 0; y < b.Height; ++y) {
        for (int x = 0; x < b.Width; ++x) {
            ASSERT_LT(b.Row(y)[x], b.Colors.size()) << "x=" << x << " y=" << y;
        }
    }
}

struct TColourCase {
    const char* Name;
    TJpegOptions Options;
};

// Options that are not named keep their defaults, so the first case is quality 95, sequential,
// without restart markers and stored as YCbCr.
const TColourCase ColourCases[] = {
    {"baseline", {}},
    {"progressive", {.Progressive = true}},
    {"arithmetic with restart markers", {.Arithmetic = true, .RestartRows = 1}},
    {"stored as RGB", {.StoreAsRgb = true}},
};

TEST(DecodeJpeg, ColourGivesTrueColourBitmap) {
    const TTestPicture picture = QuadrantPicture(37, 21); // odd width: each row carries one byte of padding
    for (const auto& c : ColourCases) {
        SCOPED_TRACE(c.Name);
        const TBitmapData b = DecodeJpeg(EncodeJpeg(picture, c.Options), false);
        EXPECT_EQ(b.Width, 37);
        EXPECT_EQ(b.Height, 21);
        EXPECT_EQ(b.BitsPerPixel, 24);
        EXPECT_TRUE(b.Colors.empty());
        // 37 pixels of 3 bytes make 111, rounded up to a multiple of 4: 112.
        EXPECT_EQ(b.Stride(), 112u);
        // Stops the test on a wrong size, because the checks below read rows of 112 bytes.
        ASSERT_EQ(b.Pixels.size(), 112u * 21);
        EXPECT_LE(QuadrantError(b, picture), 12);
        for (int y = 0; y < b.Height; ++y) {
            EXPECT_EQ(b.Row(y)[111], 0) << "padding of row " << y;
        }
    }
}

TEST(DecodeJpeg, QuantizedColourUsesAtMost236Colours) {
    // Red has 64 steps and green 48, so no two pixels share a colour and the table cannot hold
    // them all.
    const TTestPicture gradient = GradientPicture(64, 48); // 3072 colours
    const TTestPicture quadrants = QuadrantPicture(37, 21);
    for (const auto& c : ColourCases) {
        SCOPED_TRACE(c.Name);
        const TBitmapData b = DecodeJpeg(EncodeJpeg(gradient, c.Options), true);
        EXPECT_EQ(b.BitsPerPixel, 8);
        EXPECT_EQ(b.Stride(), 64u);
        EXPECT_LE(b.Colors.size(), 236u);
        // The lower bound catches a decoder that stays under the limit by using a needlessly
        // coarse table.
        EXPECT_GT(b.Colors.size(), 200u);
        ExpectAllIndicesInTable(b);
        // Dithered, so single pixels stray; the mean stays close to the picture.
        long total = 0;
        for (int y = 0; y < b.Height; ++y) {
            for (int x = 0; x < b.Width; ++x) {
                int rgb[3];
                PixelRgb(b, x, y, rgb);
                for (int k = 0; k < 3; ++k) {
                    total += std::abs(rgb[k] - gradient.At(x, y)[k]);
                }
            }
        }
        // The sum runs over 64 * 48 * 3 = 9216 channel values, so it has to stay below 55296.
        EXPECT_LT(double(total) / (64 * 48 * 3), 6.0);

        // Flat areas keep their colour, channel for channel.
        const TBitmapData q = DecodeJpeg(EncodeJpeg(quadrants, c.Options), true);
        EXPECT_EQ(q.BitsPerPixel, 8);
        // 37 one-byte pixels, padded to 40.
        EXPECT_EQ(q.Stride(), 40u);
        ExpectAllIndicesInTable(q);
        // Wider than the 12 allowed for true colour, since rounding to a table entry adds to the
        // JPEG loss.
        EXPECT_LE(QuadrantError(q, quadrants), 16);
    }
}

TEST(DecodeJpeg, GreyscaleGivesAtMost236GreyLevels) {
    const TTestPicture picture = GreyPicture(33, 17);
    for (const bool progressive : {false, true}) {
        // A greyscale picture must come out indexed either way, so the expectations below do not
        // depend on this flag.
        for (const bool quantizeColour : {false, true}) {
            SCOPED_TRACE(std::string(progressive ? "progressive" : "baseline") +
                         (quantizeColour ? ", quantised colour" : ""));
            const TBitmapData b =
                DecodeJpeg(EncodeJpeg(picture, {.Progressive = progressive}), quantizeColour);
            EXPECT_EQ(b.Width, 33);
            EXPECT_EQ(b.Height, 17);
            EXPECT_EQ(b.BitsPerPixel, 8);
            EXPECT_EQ(b.Stride(), 36u);
            ASSERT_EQ(b.Pixels.size(), 36u * 17);
            ASSERT_GE(b.Colors.size(), 2u);
            EXPECT_LE(b.Colors.size(), 236u);
            for (const TBitmapColor& c : b.Colors) {
                EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue && c.Reserved == 0);
            }
            ExpectAllIndicesInTable(b);
            int worst = 0;
            for (int y = 0; y < b.Height; ++y) {
                for (int x = 0; x < b.Width; ++x) {
                    // The check above requires equal channels, so Red stands for the grey level;
                    // At points at the picture's single sample.
                    worst = std::max(worst, std::abs(b.Colors[b.Row(y)[x]].Red - *picture.At(x, y)));
                }
            }
            // At most 236 levels cover 256 possible values, so some neighbouring greys share an
            // entry; the tolerance covers that as well as the JPEG loss.
            EXPECT_LE(worst, 8);
        }
    }
}

TEST(DecodeJpeg, StreamThatEndsEarlyStillDecodesAtFullSize) {
    const TTestPicture picture = QuadrantPicture(64, 48);
    for (const bool progressive : {false, true}) {
        for (const bool quantizeColour : {false, true}) {
            SCOPED_TRACE(std::string(progressive ? "progressive" : "baseline") +
                         (quantizeColour ? ", quantised colour" : ""));
            const std::string jpeg = EncodeJpeg(picture, {.Progressive = progressive});
            const TBitmapData b = DecodeJpeg(CutInFirstScan(jpeg), quantizeColour);
            EXPECT_EQ(b.Width, 64);
            EXPECT_EQ(b.Height, 48);
            EXPECT_EQ(b.BitsPerPixel, quantizeColour ? 8 : 24);
            // Pixel values are checked only for sequential true colour. The first scan of a
            // progressive stream holds just a coarse version of the whole picture, and quantised
            // output is dithered.
            if (!progressive && !quantizeColour) {
                // The top rows were received whole.
                for (int y = 0; y < 8; ++y) {
                    // Both columns lie 28 pixels from the vertical border at 32, one in each upper
                    // quadrant, so blur from the border does not reach them.
                    for (const int x : {4, 60}) {
                        int rgb[3];
                        PixelRgb(b, x, y, rgb);
                        for (int k = 0; k < 3; ++k) {
                            EXPECT_NEAR(rgb[k], picture.At(x, y)[k], 12) << "x=" << x << " y=" << y;
                        }
                    }
                }
            }
        }
    }
}

TEST(DecodeJpeg, WhatIsNoJpegRaisesEJPEG) {
    const std::string jpeg = EncodeJpeg(QuadrantPicture(37, 21));
    std::string noise(300, '\0');
    // A fixed seed gives the same bytes on every run. Unsigned overflow wraps by definition, and
    // the shift takes the higher bits because the low bits of such a generator repeat quickly.
    unsigned state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    // A first byte other than FF guarantees that the noise cannot begin with a start-of-image
    // marker.
    noise[0] = 0x12;
    // The codes follow how far reading gets: no bytes at all, a wrong start, a start with nothing
    // after it, a frame without a scan, and a frame without area.
    const struct {
        const char* Name;
        std::string Bytes;
        int Code;
    } cases[] = {
        {"empty", "", JERR_INPUT_EMPTY},
        {"PNG", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0"), JERR_NO_SOI},
        {"GIF", Bytes("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\x04\x01\0\0\0\0,"), JERR_NO_SOI},
        {"random bytes", noise, JERR_NO_SOI},
        {"start-of-image marker only", "\xFF\xD8", JERR_NO_IMAGE},
        {"headers without a scan", jpeg.substr(0, FirstScanOffset(jpeg)), JERR_SOF_NO_SOS},
        {"frame of width 0", WithFrameSize(jpeg, 0, 21), JERR_EMPTY_IMAGE},
    };
    for (const auto& c : cases) {
        for (const bool quantizeColour : {false, true}) {
            ExpectJpegError([&] { DecodeJpeg(c.Bytes, quantizeColour); }, c.Code, c.Name);
        }
    }
}

TEST(DecodeJpeg, OtherColourSpacesAreNotConverted) {
    const struct {
        const char* Name;
        TTestPicture Picture;
    } cases[] = {
        {"CMYK", OtherPicture(16, 16, 4, JCS_CMYK)},
        {"YCCK", OtherPicture(16, 16, 4, JCS_YCCK)},
        {"two components", OtherPicture(16, 16, 2, JCS_UNKNOWN)},
    };
    for (const auto& c : cases) {
        const std::string jpeg = EncodeJpeg(c.Picture);
        for (const bool quantizeColour : {false, true}) {
            // These streams are well formed; the expected code is libjpeg's for a colour
            // conversion it does not offer.
            ExpectJpegError([&] { DecodeJpeg(jpeg, quantizeColour); }, JERR_CONVERSION_NOTIMPL, c.Name);
        }
    }
}

TEST(DecodeJpeg, RefusesPicturesTooCostlyToDecode) {
    const std::string jpeg = EncodeJpeg(QuadrantPicture(40, 25)); // 1000 pixels

    // 10001 * 10000 is 100,010,000 pixels. Only the header claims this size, the coded data is
    // still that of 40 x 25, so the refusal has to rest on the claimed size.
    ExpectJpegError([&] { DecodeJpeg(WithFrameSize(jpeg, 10001, 10000), false); }, JERR_IMAGE_TOO_BIG,
                    "just over 100 megapixels");
    // 65500 * 65500 is 4,290,250,000, more than a signed 32-bit integer holds, so this also
    // catches a pixel count that overflows.
    ExpectJpegError([&] { DecodeJpeg(WithFrameSize(jpeg, 65500, 65500), true); }, JERR_IMAGE_TOO_BIG,
                    "largest frame");
    // The limit is inclusive: 1000 pixels pass with a limit of 1000 and fail with 999.
    EXPECT_EQ(DecodeJpeg(jpeg, false, 1000).Width, 40);
    ExpectJpegError([&] { DecodeJpeg(jpeg, false, 999); }, JERR_IMAGE_TOO_BIG, "limit of 999 pixels");

    // A progressive stream with ten scans, then a scan repeated.
    const std::string progressive = EncodeJpeg(QuadrantPicture(16, 16), {.Progressive = true});
    // Ten scans and 20 copies make 30, which must still be accepted.
    EXPECT_EQ(DecodeJpeg(WithRepeatedLastScan(progressive, 20), false).Width, 16);
    // The copies come on top of the scans already there, so the total exceeds JpegMaxScans
    // whatever its value.
    ExpectJpegError([&] { DecodeJpeg(WithRepeatedLastScan(progressive, JpegMaxScans), false); },
                    JERR_IMAGE_TOO_BIG, "endless scans");
}

class JpegFile : public TempDirTest {};

TEST_F(JpegFile, DecodesLikeTheSameBytesWhateverTheName) {
    const std::string jpeg = EncodeJpeg(QuadrantPicture(37, 21));
    // The .png ending is deliberately at odds with the content.
    const std::string path = PathOf("LumaroDownload.png");
    WriteFile(path, jpeg);
    for (const bool quantizeColour : {false, true}) {
        const TBitmapData fromFile = DecodeJpegFile(path, quantizeColour);
        const TBitmapData fromBytes = DecodeJpeg(jpeg, quantizeColour);
        EXPECT_EQ(fromFile.Width, 37);
        EXPECT_EQ(fromFile.Height, 21);
        EXPECT_EQ(fromFile.BitsPerPixel, fromBytes.BitsPerPixel);
        // Both calls decode identical bytes, so the pixels must match exactly, with no tolerance.
        EXPECT_TRUE(fromFile.Pixels == fromBytes.Pixels);
        EXPECT_EQ(fromFile.Colors.size(), fromBytes.Colors.size());
    }

    // Opening the file for writing truncates it, so nothing of the longer stream remains behind
    // the cut one.
    WriteFile(path, CutInFirstScan(jpeg));
    const TBitmapData partial = DecodeJpegFile(path, false);
    EXPECT_EQ(partial.Width, 37);
    EXPECT_EQ(partial.Height, 21);
}

TEST_F(JpegFile, FilesThatDoNotDecodeRaise) {
    const std::string missing = PathOf("missing.jpg");
    try {
        DecodeJpegFile(missing, false);
        ADD_FAILURE() << "missing file decoded";
    } catch (const EFOpenError& e) {
        const std::string prefix = "Cannot open file \"" + missing + "\". ";
        // Only the beginning is fixed, as the reason after it depends on the system. compare copes
        // with a message shorter than the prefix and reports a difference.
        EXPECT_EQ(e.Message.compare(0, prefix.size(), prefix), 0) << e.Message;
        EXPECT_GT(e.Message.size(), prefix.size()) << "no reason given";
        EXPECT_EQ(e.FileName, missing);
    }

    // An empty file opens without trouble, so the error must come from decoding and not be
    // EFOpenError.
    const std::string empty = PathOf("empty.jpg");
    WriteFile(empty, "");
    ExpectJpegError([&] { DecodeJpegFile(empty, false); }, JERR_INPUT_EMPTY, "empty file");

    const std::string gif = PathOf("photo.jpg");
    WriteFile(gif, Bytes("GIF89a\x01\0\x01\0"));
    ExpectJpegError([&] { DecodeJpegFile(gif, true); }, JERR_NO_SOI, "GIF file");
}

} // namespace
