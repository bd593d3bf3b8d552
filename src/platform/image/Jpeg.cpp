#include "platform/image/Jpeg.h"

#include "platform/FileErrors.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports an error by calling error_exit, which must not return. A C++ exception must not pass
// through libjpeg's C frames, so error_exit jumps back to the setjmp of the call that entered libjpeg
// (TDecoder::Run) and the exception is raised there. Only the lambdas given to Run stand between the two,
// and they hold nothing that needs destroying.

namespace {

constexpr int QuantizedColours = 236;

struct TErrorManager {
    jpeg_error_mgr Pub; // first, so that libjpeg's pointer converts back
    std::jmp_buf Jump;
    int Code;
};

void OnError(j_common_ptr cinfo) {
    TErrorManager* err = reinterpret_cast<TErrorManager*>(cinfo->err);
    err->Code = err->Pub.msg_code;
    std::longjmp(err->Jump, 1);
}

// Warnings (level -1) and trace messages alike: a damaged or truncated stream goes on decoding.
void OnMessage(j_common_ptr, int) {}

void OnOutput(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > JpegMaxScans) {
        ERREXIT(cinfo, JERR_IMAGE_TOO_BIG);
    }
}

template <typename F> bool Guarded(TErrorManager& err, F& body) {
    if (setjmp(err.Jump) != 0) {
        return false;
    }
    body();
    return true;
}

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

class TDecoder {
public:
    TDecoder() {
        FHolder.Info.err = jpeg_std_error(&FErr.Pub);
        FErr.Pub.error_exit = OnError;
        FErr.Pub.emit_message = OnMessage;
        FErr.Pub.output_message = OnOutput;
        Run([this] { jpeg_create_decompress(&FHolder.Info); });
        FProgress.progress_monitor = OnProgress;
        FHolder.Info.progress = &FProgress;
    }
    TDecoder(const TDecoder&) = delete;
    TDecoder& operator=(const TDecoder&) = delete;

    jpeg_decompress_struct& Info() { return FHolder.Info; }

    // Runs libjpeg calls; an error inside them raises EJPEG here.
    template <typename F> void Run(F body) {
        if (!Guarded(FErr, body)) {
            throw EJPEG(FErr.Code);
        }
    }

    TBitmapData Decode(bool quantizeColour, int64_t maxPixels);

private:
    // Destroying a struct that was never created, or that an error left half made, is safe.
    struct THolder {
        jpeg_decompress_struct Info{};
        THolder() = default;
        THolder(const THolder&) = delete;
        THolder& operator=(const THolder&) = delete;
        ~THolder() { jpeg_destroy_decompress(&Info); }
    };

    TErrorManager FErr{};
    jpeg_progress_mgr FProgress{};
    THolder FHolder; // last: destroyed before the managers it points to
};

TBitmapData TDecoder::Decode(bool quantizeColour, int64_t maxPixels) {
    jpeg_decompress_struct& d = FHolder.Info;
    Run([&d] { jpeg_read_header(&d, TRUE); });

    const bool grey = d.num_components == 1 && d.jpeg_color_space == JCS_GRAYSCALE;
    const bool colour =
        d.num_components == 3 && (d.jpeg_color_space == JCS_YCbCr || d.jpeg_color_space == JCS_RGB);
    if (!grey && !colour) {
        throw EJPEG(JERR_CONVERSION_NOTIMPL);
    }
    if (static_cast<int64_t>(d.image_width) * static_cast<int64_t>(d.image_height) > maxPixels) {
        throw EJPEG(JERR_IMAGE_TOO_BIG);
    }

    d.scale_num = 1;
    d.scale_denom = 1;
    d.dct_method = JDCT_FLOAT;
    d.do_fancy_upsampling = TRUE;
    d.do_block_smoothing = TRUE;
    d.buffered_image = FALSE;
    if (grey) {
        // One component: libjpeg uses its one-pass quantiser, 236 evenly spaced grey levels.
        d.out_color_space = JCS_GRAYSCALE;
        d.quantize_colors = TRUE;
        d.desired_number_of_colors = QuantizedColours;
        d.dither_mode = JDITHER_FS;
    } else {
        d.out_color_space = JCS_RGB;
        if (quantizeColour) {
            d.quantize_colors = TRUE;
            d.two_pass_quantize = TRUE;
            d.desired_number_of_colors = QuantizedColours;
            d.dither_mode = JDITHER_FS;
        }
    }
    Run([&d] { jpeg_calc_output_dimensions(&d); });

    TBitmapData bitmap;
    bitmap.Width = static_cast<int32_t>(d.output_width);
    bitmap.Height = static_cast<int32_t>(d.output_height);
    bitmap.BitsPerPixel = d.output_components == 1 ? 8 : 24;
    std::vector<JSAMPROW> rows;
    try {
        bitmap.Pixels.resize(bitmap.Stride() * static_cast<size_t>(bitmap.Height));
        rows.resize(static_cast<size_t>(bitmap.Height));
    } catch (const std::bad_alloc&) {
        throw EJPEG(JERR_OUT_OF_MEMORY);
    }
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        rows[static_cast<size_t>(y)] = bitmap.Row(y);
    }

    JSAMPROW* const rowData = rows.data();
    Run([&d, rowData] {
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            if (jpeg_read_scanlines(&d, rowData + d.output_scanline, d.output_height - d.output_scanline) ==
                0) {
                break; // cannot happen with a source that never suspends; the rest would stay black
            }
        }
    });

    if (bitmap.BitsPerPixel == 8) {
        const int count = d.actual_number_of_colors;
        if (d.colormap == nullptr || count < 1 || count > 256) {
            throw EJPEG(JERR_QUANT_COMPONENTS);
        }
        bitmap.Colors.resize(static_cast<size_t>(count));
        const bool rgb = d.out_color_components == 3;
        for (int i = 0; i < count; ++i) {
            TBitmapColor& c = bitmap.Colors[static_cast<size_t>(i)];
            c.Red = d.colormap[0][i];
            c.Green = rgb ? d.colormap[1][i] : c.Red;
            c.Blue = rgb ? d.colormap[2][i] : c.Red;
        }
    } else {
        // libjpeg gives red, green, blue; a bitmap stores blue first.
        const size_t rowBytes = static_cast<size_t>(bitmap.Width) * 3;
        const size_t stride = bitmap.Stride();
        uint8_t* row = bitmap.Pixels.data();
        for (int32_t y = 0; y < bitmap.Height; ++y, row += stride) {
            for (uint8_t *p = row, *end = row + rowBytes; p != end; p += 3) {
                const uint8_t red = p[0];
                p[0] = p[2];
                p[2] = red;
            }
        }
    }
    return bitmap;
}

} // namespace

EJPEG::EJPEG(int code) : Exception("JPEG error #" + std::to_string(code)), Code(code) {}

EJPEG::~EJPEG() = default;

TBitmapData DecodeJpeg(const std::string& bytes, bool quantizeColour, int64_t maxPixels) {
    TDecoder decoder;
    jpeg_decompress_struct& d = decoder.Info();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned long size = static_cast<unsigned long>(bytes.size());
    decoder.Run([&d, data, size] { jpeg_mem_src(&d, data, size); }); // an empty stream fails here
    return decoder.Decode(quantizeColour, maxPixels);
}

TBitmapData DecodeJpegFile(const std::string& path, bool quantizeColour, int64_t maxPixels) {
    errno = 0;
    TFilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw EFOpenError(path, errno != 0 ? std::strerror(errno) : "Cannot open");
    }
    TDecoder decoder; // after the file: released before it is closed
    jpeg_decompress_struct& d = decoder.Info();
    std::FILE* const source = file.get();
    decoder.Run([&d, source] { jpeg_stdio_src(&d, source); });
    return decoder.Decode(quantizeColour, maxPixels);
}
