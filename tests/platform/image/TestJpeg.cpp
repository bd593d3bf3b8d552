/*
 * Builds small synthetic pictures, encodes them with libjpeg into a string, and edits such strings
 * into streams that are cut, lie about their size or carry extra scans. The picture functions
 * share one allocation and addressing scheme, with samples interleaved and the top row first,
 * which EncodeJpeg relies on when it passes rows straight to the library. The editing functions
 * work on the marker bytes of a finished stream and never re-encode, so everything they do not
 * touch stays byte for byte the same. Those that find no marker to work on throw
 * std::runtime_error, except FirstScanOffset, which returns npos.
 */
#include "TestJpeg.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// All samples start at zero. The cast comes first so that the whole product is computed as size_t.
TTestPicture Blank(int width, int height, int components, J_COLOR_SPACE space) {
    TTestPicture p;
    p.Width = width;
    p.Height = height;
    p.Components = components;
    p.ColorSpace = space;
    p.Samples.resize(static_cast<size_t>(width) * height * components);
    return p;
}

uint8_t* Sample(TTestPicture& p, int x, int y) {
    return &p.Samples[(static_cast<size_t>(y) * p.Width + x) * static_cast<size_t>(p.Components)];
}

} // namespace

TTestPicture QuadrantPicture(int width, int height) {
    static const uint8_t colours[4][3] = {{220, 40, 30}, {30, 200, 50}, {40, 60, 210}, {190, 180, 90}};
    TTestPicture p = Blank(width, height, 3, JCS_RGB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bit 0 of the index means right, bit 1 bottom. For 37 x 21 the halves are 18 and 10,
            // so pixel (18, 10) gets index 3: with odd sizes the right and bottom parts are one
            // larger.
            const uint8_t* c = colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
            uint8_t* s = Sample(p, x, y);
            s[0] = c[0];
            s[1] = c[1];
            s[2] = c[2];
        }
    }
    return p;
}

TTestPicture GradientPicture(int width, int height) {
    TTestPicture p = Blank(width, height, 3, JCS_RGB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* s = Sample(p, x, y);
            // Dividing by width - 1 makes the last column exactly 255, so width and height must be
            // at least 2. At width 64, x = 32 gives 8160 / 63 = 129.
            s[0] = static_cast<uint8_t>(x * 255 / (width - 1));
            s[1] = static_cast<uint8_t>(y * 255 / (height - 1));
            s[2] = 96;
        }
    }
    return p;
}

TTestPicture GreyPicture(int width, int height) {
    // The same ramp as the gradient's red channel, so width must be at least 2 here too.
    TTestPicture p = Blank(width, height, 1, JCS_GRAYSCALE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            *Sample(p, x, y) = static_cast<uint8_t>(x * 255 / (width - 1));
        }
    }
    return p;
}

TTestPicture OtherPicture(int width, int height, int components, J_COLOR_SPACE space) {
    TTestPicture p = Blank(width, height, components, space);
    for (size_t i = 0; i < p.Samples.size(); ++i) {
        // The cast wraps modulo 256: sample 37 is 259, stored as 3.
        p.Samples[i] = static_cast<uint8_t>(i * 7);
    }
    return p;
}

std::string EncodeJpeg(const TTestPicture& picture, const TJpegOptions& options) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr); // a test picture that does not encode ends the test run
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.Width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.Height);
    cinfo.input_components = picture.Components;
    // YCCK: CMYK samples, stored as YCCK.
    cinfo.in_color_space = picture.ColorSpace == JCS_YCCK ? JCS_CMYK : picture.ColorSpace;
    // Resets the coding parameters, so each option below has to be applied after it.
    jpeg_set_defaults(&cinfo);
    // For RGB input the defaults choose YCbCr storage, which is kept unless StoreAsRgb is set. The
    // other spaces are set explicitly; for YCCK this is what makes CMYK input be stored as YCCK.
    if (picture.ColorSpace != JCS_RGB || options.StoreAsRgb) {
        jpeg_set_colorspace(&cinfo, picture.ColorSpace);
    }
    jpeg_set_quality(&cinfo, options.Quality, TRUE);
    if (options.Progressive) {
        // Builds its scan script from the component count and the stored colour space, so the
        // colour space must be settled by now.
        jpeg_simple_progression(&cinfo);
    }
    cinfo.arith_code = options.Arithmetic ? TRUE : FALSE;
    // Counted in rows of coded blocks, not in pixel rows; 0 writes no restart markers.
    cinfo.restart_in_rows = options.RestartRows;
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(picture.Width) * picture.Components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&picture.Samples[cinfo.next_scanline * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

size_t FirstScanOffset(const std::string& jpeg) {
    return jpeg.find("\xFF\xDA");
}

std::string WithFrameSize(std::string jpeg, uint16_t width, uint16_t height) {
    // SOF0..SOF2: FF C0-C2, length (2), precision (1), height (2), width (2)
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        // Accepts the frame headers from C0 to CA, sequential and progressive, Huffman and
        // arithmetic. C4 marks Huffman tables and C8 is reserved, so neither is a frame.
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
            (marker >= 0xC0 && marker <= 0xCA && marker != 0xC4 && marker != 0xC8)) {
            // Sizes are stored high byte first: a width of 10001 is 0x2711 and becomes 27 11.
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
    }
    throw std::runtime_error("no frame header");
}

std::string WithRepeatedLastScan(const std::string& jpeg, int copies) {
    const size_t scan = jpeg.rfind("\xFF\xDA");
    const size_t end = jpeg.size() - 2; // the end-of-image marker
    // The npos test comes first: with fewer than two bytes, end has wrapped around and compare
    // would throw out_of_range.
    if (scan == std::string::npos || jpeg.compare(end, 2, "\xFF\xD9") != 0) {
        throw std::runtime_error("no scan");
    }
    std::string out = jpeg.substr(0, end);
    for (int i = 0; i < copies; ++i) {
        // Copies from the scan's marker up to the end-of-image marker. Tables defined before the
        // scan are not repeated, as they stay in force for the decoder.
        out.append(jpeg, scan, end - scan);
    }
    return out + "\xFF\xD9";
}

std::string CutInFirstScan(const std::string& jpeg) {
    const size_t scan = FirstScanOffset(jpeg);
    if (scan == std::string::npos) {
        throw std::runtime_error("no scan");
    }
    // The two-byte length counts itself but not the marker. A scan header for three components has
    // length 12, so its coded data begins at scan + 14.
    const size_t data =
        scan + 2 +
        (static_cast<unsigned char>(jpeg[scan + 2]) << 8 | static_cast<unsigned char>(jpeg[scan + 3]));
    size_t end = data;
    // The data ends at the first marker other than a stuffed zero byte or a restart marker.
    while (end + 1 < jpeg.size()) {
        const auto next = static_cast<unsigned char>(jpeg[end + 1]);
        if (static_cast<unsigned char>(jpeg[end]) == 0xFF && next != 0x00 &&
            !(next >= 0xD0 && next <= 0xD7)) {
            break;
        }
        ++end;
    }
    // Keeps the headers and half the coded bytes, 500 of 1000 for example, and adds no
    // end-of-image marker.
    return jpeg.substr(0, data + (end - data) / 2);
}
