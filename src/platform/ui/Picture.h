#pragma once

// The picture holder of an image control: one graphic or none, loaded from a file by a loader chosen
// by the file's extension.

#include "platform/Exception.h"
#include "platform/ui/Handles.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A file whose extension no loader is registered for.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws the graphic at its own size with its top-left corner at X, Y.
    virtual void Draw(HDC Dc, int X, int Y) const = 0;
};

// A device-independent 24-bit bitmap.
class TBitmap : public TGraphic {
public:
    // `Rgb`: Height rows of Width pixels, top row first, three bytes (red, green, blue) a pixel.
    TBitmap(int Width, int Height, const uint8_t* Rgb);
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void Draw(HDC Dc, int X, int Y) const override;
    HBITMAP Handle() const { return FBitmap.Get(); }

private:
    int FWidth;
    int FHeight;
    TUniqueBitmap FBitmap;
};

using TGraphicLoader = std::function<std::unique_ptr<TGraphic>(const std::string& FileName)>;

class TPicture {
public:
    const TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> Graphic);
    void Clear() { SetGraphic(nullptr); }
    // Loads the file with the loader registered for its extension (letter case ignored);
    // EInvalidGraphic when there is none. What the loader raises passes through, and the picture
    // then keeps what it held.
    void LoadFromFile(const std::string& FileName);

    // The extension point for image formats: `Extension` without its dot ("jpg").
    static void RegisterFileFormat(const std::string& Extension, TGraphicLoader Loader);

    std::function<void()> OnChange;

private:
    std::unique_ptr<TGraphic> FGraphic;
};
