#pragma once

// Reads back what a window shows, for a test to measure, and saves it as a PNG file for a person to
// look at.

#include "platform/ui/Handles.h"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace uitest {

namespace png {

inline uint32_t Crc(const uint8_t* Data, size_t Size, uint32_t Crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < Size; ++i) {
        Crc ^= Data[i];
        for (int k = 0; k < 8; ++k) {
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
        }
    }
    return Crc;
}

inline void Put32(std::vector<uint8_t>& Out, uint32_t Value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        Out.push_back(static_cast<uint8_t>(Value >> shift));
    }
}

inline void Chunk(std::vector<uint8_t>& Out, const char* Type, const std::vector<uint8_t>& Data) {
    Put32(Out, static_cast<uint32_t>(Data.size()));
    std::vector<uint8_t> body(Type, Type + 4);
    body.insert(body.end(), Data.begin(), Data.end());
    Out.insert(Out.end(), body.begin(), body.end());
    Put32(Out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// RGB rows, top first, as a PNG with uncompressed (stored) deflate blocks.
inline std::vector<uint8_t> Encode(int Width, int Height, const std::vector<uint8_t>& Rgb) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < Height; ++y) {
        raw.push_back(0);
        const uint8_t* row = Rgb.data() + static_cast<size_t>(y) * Width * 3;
        raw.insert(raw.end(), row, row + static_cast<size_t>(Width) * 3);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t size = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + size >= raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(size));
        z.push_back(static_cast<uint8_t>(size >> 8));
        z.push_back(static_cast<uint8_t>(~size));
        z.push_back(static_cast<uint8_t>(~size >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + size));
        if (raw.empty()) {
            break;
        }
    }
    Put32(z, (b << 16) | a);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(Width));
    Put32(header, static_cast<uint32_t>(Height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

} // namespace png

// The folder for screenshots in the build tree, as Wine names it; created when missing.
inline std::string ScreenshotFolder() {
    std::string folder = "Z:" LUMARO_SCREENSHOT_DIR;
    for (char& c : folder) {
        if (c == '/') {
            c = '\\';
        }
    }
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// What a window shows, frame included: RGB rows, top first, as Wine's window surface holds them.
struct TWindowPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
    COLORREF At(int X, int Y) const {
        const uint8_t* pixel = Rgb.data() + (static_cast<size_t>(Y) * Width + X) * 3;
        return RGB(pixel[0], pixel[1], pixel[2]);
    }
};

// A 32-bit picture in memory: GDI draws into its DC, and Picture() reads back what was drawn.
class TMemoryPicture {
public:
    TMemoryPicture(int Width, int Height)
        : FWidth(Width), FHeight(Height), FDc(CreateCompatibleDC(nullptr)),
          FBitmap(CreateTopDownDib(FDc.Get(), Width, Height, &FBits)), FSelected(FDc.Get(), FBitmap.Get()) {}
    HDC Dc() const { return FDc.Get(); }
    TWindowPicture Picture() const {
        GdiFlush();
        TWindowPicture picture;
        picture.Width = FWidth;
        picture.Height = FHeight;
        const size_t count = static_cast<size_t>(FWidth) * FHeight;
        picture.Rgb.resize(count * 3);
        const auto* pixels = static_cast<const uint8_t*>(FBits);
        for (size_t i = 0; i < count; ++i) {
            picture.Rgb[i * 3] = pixels[i * 4 + 2];
            picture.Rgb[i * 3 + 1] = pixels[i * 4 + 1];
            picture.Rgb[i * 3 + 2] = pixels[i * 4];
        }
        return picture;
    }

private:
    static HBITMAP CreateTopDownDib(HDC Dc, int Width, int Height, void** Bits) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = -Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        return CreateDIBSection(Dc, &info, DIB_RGB_COLORS, Bits, nullptr, 0);
    }

    int FWidth;
    int FHeight;
    void* FBits = nullptr;
    // In this order, so that the bitmap leaves the DC before either goes.
    TUniqueDc FDc;
    TUniqueBitmap FBitmap;
    TSelectObject FSelected;
};

// Draws the whole window as it is now and reads it back.
inline TWindowPicture CaptureWindow(HWND Window) {
    RedrawWindow(Window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rect{};
    GetWindowRect(Window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    TMemoryPicture memory(width, height);
    HDC source = GetWindowDC(Window);
    BitBlt(memory.Dc(), 0, 0, width, height, source, 0, 0, SRCCOPY);
    ReleaseDC(Window, source);
    return memory.Picture();
}

struct TScreenshot {
    std::string Path;
    int Colours = 0; // distinct colours, so that a blank picture shows
    TWindowPicture Picture;
};

// Draws the whole window (frame included) as it is now and saves it.
inline TScreenshot SaveScreenshot(HWND Window, const std::string& Name) {
    TScreenshot shot;
    shot.Picture = CaptureWindow(Window);
    const TWindowPicture& picture = shot.Picture;
    const std::vector<uint8_t> file = png::Encode(picture.Width, picture.Height, picture.Rgb);
    shot.Path = ScreenshotFolder() + "\\" + Name + ".png";
    std::ofstream(shot.Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < picture.Rgb.size(); i += 3) {
        colours.insert((uint32_t{picture.Rgb[i]} << 16) | (uint32_t{picture.Rgb[i + 1]} << 8) |
                       picture.Rgb[i + 2]);
    }
    shot.Colours = static_cast<int>(colours.size());
    return shot;
}

} // namespace uitest
