/*
 * Holds a graphic, picks the loader for a file by its extension, and turns raw RGB rows into a
 * bitmap that Windows can draw. Loaders register in one shared map; LoadFromFile looks the
 * extension up there and hands the result to SetGraphic, which tells the owner through OnChange.
 */
#include "platform/ui/Picture.h"

#include <map>
#include <vector>

namespace {

std::map<std::string, TGraphicLoader>& Loaders() {
    // Created at first use, so a format can be registered at any point of start-up.
    static std::map<std::string, TGraphicLoader> Registered;
    return Registered;
}

std::string LowerAscii(std::string Text) {
    for (char& c : Text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return Text;
}

} // namespace

TBitmap::TBitmap(int Width, int Height, const uint8_t* Rgb) : FWidth(Width), FHeight(Height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    // A negative height makes the rows run top-down, the same order as Rgb.
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    FBitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!FBitmap || bits == nullptr) {
        throw Exception("Cannot create a bitmap of " + std::to_string(Width) + " x " +
                        std::to_string(Height));
    }
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of pixels and a
    // stride of 16.
    const size_t stride = (static_cast<size_t>(Width) * 3 + 3) & ~static_cast<size_t>(3);
    auto* rows = static_cast<uint8_t*>(bits);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const uint8_t* from = Rgb + (static_cast<size_t>(y) * Width + x) * 3;
            uint8_t* to = rows + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
            // A 24-bit DIB stores blue first.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
}

void TBitmap::Draw(HDC Dc, int X, int Y) const {
    TUniqueDc memory(CreateCompatibleDC(Dc));
    // Declared after memory, so it is destroyed before the DC is.
    TSelectObject select(memory.Get(), FBitmap.Get());
    BitBlt(Dc, X, Y, FWidth, FHeight, memory.Get(), 0, 0, SRCCOPY);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> Graphic) {
    FGraphic = std::move(Graphic);
    if (OnChange) {
        // Runs with the new graphic in place, also when that is null.
        OnChange();
    }
}

void TPicture::LoadFromFile(const std::string& FileName) {
    const size_t dot = FileName.rfind('.');
    const size_t slash = FileName.find_last_of("\\/");
    std::string extension;
    // A dot in a folder name does not count: "a.b\photo" has no extension, "a.b\Photo.JPG" gives
    // "jpg".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        extension = LowerAscii(FileName.substr(dot + 1));
    }
    auto found = Loaders().find(extension);
    if (found == Loaders().end()) {
        throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
    }
    SetGraphic(found->second(FileName));
}

void TPicture::RegisterFileFormat(const std::string& Extension, TGraphicLoader Loader) {
    // Registering an extension again replaces its loader.
    Loaders()[LowerAscii(Extension)] = std::move(Loader);
}
