#pragma once

// Test pictures and an in-memory JPEG encoder for the image tests.

#include <cstdint>
#include <string>
#include <vector>

#include <cstdio>

#include <jpeglib.h>

struct TTestPicture {
    int Width = 0;
    int Height = 0;
    int Components = 3;
    J_COLOR_SPACE ColorSpace = JCS_RGB;
    std::vector<uint8_t> Samples; // top row first, Components samples per pixel

    const uint8_t* At(int x, int y) const {
        return &Samples[(static_cast<size_t>(y) * Width + x) * static_cast<size_t>(Components)];
    }
};

// Four flat quadrants, distinct in every channel: top left red, top right green, bottom left blue,
// bottom right grey-yellow.
TTestPicture QuadrantPicture(int width, int height);

// Red rising to the right, green rising downwards, blue fixed: more colours than a colour table holds.
TTestPicture GradientPicture(int width, int height);

// One component rising from black on the left to white on the right.
TTestPicture GreyPicture(int width, int height);

// `components` samples per pixel in a colour space libjpeg cannot turn into RGB: JCS_CMYK or JCS_YCCK
// (4 components; YCCK means CMYK samples stored as YCCK) or JCS_UNKNOWN (any count).
TTestPicture OtherPicture(int width, int height, int components, J_COLOR_SPACE space);

struct TJpegOptions {
    int Quality = 95;
    bool Progressive = false;
    bool Arithmetic = false;
    int RestartRows = 0;
    bool StoreAsRgb = false; // colour without the YCbCr transform
};

std::string EncodeJpeg(const TTestPicture& picture, const TJpegOptions& options = {});

// Offset of the first start-of-scan marker (FF DA) of `jpeg`, std::string::npos when there is none.
size_t FirstScanOffset(const std::string& jpeg);

// `jpeg` up to the middle of its first scan's coded data: the stream of a transfer that broke off.
std::string CutInFirstScan(const std::string& jpeg);

// A copy of `jpeg` whose frame header claims `width` x `height`.
std::string WithFrameSize(std::string jpeg, uint16_t width, uint16_t height);

// A copy of `jpeg` with its last scan repeated `copies` more times before the end of the image.
std::string WithRepeatedLastScan(const std::string& jpeg, int copies);
