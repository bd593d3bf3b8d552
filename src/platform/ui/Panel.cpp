/*
 * Paints a plain container window itself: face colour first, then the bevel on top along the edge.
 * Create stores the bevel before the window exists, so the first paint already finds it.
 */
#include "platform/ui/Panel.h"

#include "platform/ui/Dpi.h"

void TPanel::Create(TControl& Parent, const TBounds& Bounds, TBevelCut BevelOuter) {
    // The bevel follows the window's edges, so a change of size must repaint everything, not just
    // the newly exposed strip.
    RegisterOwnClass("TPanel", CS_HREDRAW | CS_VREDRAW);
    FBevelOuter = BevelOuter;
    CreateOwn(&Parent, "TPanel", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
              WS_EX_CONTROLPARENT, Scale(Bounds.Left), Scale(Bounds.Top), Scale(Bounds.Width),
              Scale(Bounds.Height));
}

LRESULT TPanel::WndProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT client{};
        GetClientRect(Handle(), &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        if (FBevelOuter != TBevelCut::bvNone) {
            DrawEdge(dc, &client, FBevelOuter == TBevelCut::bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                     BF_RECT);
        }
        EndPaint(Handle(), &paint);
        return 0;
    }
    return TControl::WndProc(Message, WParam, LParam);
}
