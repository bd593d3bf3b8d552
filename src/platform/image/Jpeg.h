#pragma once

#include "platform/Exception.h"
#include "platform/image/Bitmap.h"

#include <cstdint>
#include <string>

// A JPEG that libjpeg cannot decode, or that this decoder refuses: "JPEG error #<code>", the code being
// libjpeg's message code (jerror.h). The decoder's own refusals reuse libjpeg's codes:
// - JERR_CONVERSION_NOTIMPL: neither greyscale (1 component) nor colour (3 components, YCbCr or RGB),
//   e.g. CMYK, YCCK, or a colour space libjpeg does not name;
// - JERR_IMAGE_TOO_BIG: more pixels than the limit, or more scans than JpegMaxScans;
// - JERR_OUT_OF_MEMORY: no room for the decoded bitmap.
class EJPEG : public Exception {
public:
    explicit EJPEG(int code);
    ~EJPEG() override;

    int Code;
};

// Pictures larger than this are refused before any pixel memory is taken: the photos this program shows
// are a few thousand pixels a side, and a hostile header could otherwise claim 65500 x 65500.
constexpr int64_t JpegMaxPixels = 100'000'000;

// A progressive stream may repeat scans without end, each one a pass over the whole picture; real
// encoders write about ten.
constexpr int JpegMaxScans = 500;

// Decodes a whole JPEG stream at full size (floating-point inverse DCT, fancy upsampling, block smoothing)
// into a bitmap: a colour JPEG gives 24 bits per pixel, a greyscale JPEG 8 bits with at most 236 grey
// levels (Floyd-Steinberg dithering). With `quantizeColour` (for displays of 8 bits per pixel or less) a
// colour JPEG is reduced to at most 236 colours too, by libjpeg's two-pass quantiser, into 8 bits.
// libjpeg's warnings are ignored: a stream that ends early decodes, the decoder making up the rest.
// Raises EJPEG on every failure.
TBitmapData DecodeJpeg(const std::string& bytes, bool quantizeColour, int64_t maxPixels = JpegMaxPixels);

// The same for the JPEG file `path`, whatever its extension. Raises EFOpenError when the file cannot be
// opened, EJPEG otherwise (an empty file: JERR_INPUT_EMPTY).
TBitmapData DecodeJpegFile(const std::string& path, bool quantizeColour, int64_t maxPixels = JpegMaxPixels);
