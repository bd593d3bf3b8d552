/*
 * Shows a picture in its own child window. FPicture reports a change through OnChange, which
 * invalidates the window, and the WM_PAINT that follows draws the current graphic.
 */
#include "platform/ui/Image.h"

#include "platform/ui/Dpi.h"

void TImage::Create(TControl& Parent, const TBounds& Bounds) {
    RegisterOwnClass("TImage", 0);
    CreateOwn(&Parent, "TImage", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, Scale(Bounds.Left),
              Scale(Bounds.Top), Scale(Bounds.Width), Scale(Bounds.Height));
    // Set after CreateOwn, so Handle() is ready. TRUE erases the background too, or a smaller new
    // picture would leave parts of the old.
    FPicture.OnChange = [this] { InvalidateRect(Handle(), nullptr, TRUE); };
}

LRESULT TImage::WndProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        if (const TGraphic* graphic = FPicture.Graphic(); graphic != nullptr) {
            graphic->Draw(dc, 0, 0);
        }
        EndPaint(Handle(), &paint);
        return 0;
    }
    return TControl::WndProc(Message, WParam, LParam);
}
