#pragma once

// Owning wrappers for the GDI and window handles of the user-interface layer: non-copyable, movable,
// released by their destructor only.

#include <windows.h>

#include <utility>

template <typename H, typename Traits> class TUniqueHandle {
public:
    TUniqueHandle() = default;
    explicit TUniqueHandle(H Handle) : FHandle(Handle) {}
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;
    TUniqueHandle(TUniqueHandle&& Other) noexcept : FHandle(std::exchange(Other.FHandle, nullptr)) {}
    TUniqueHandle& operator=(TUniqueHandle&& Other) noexcept {
        if (this != &Other) {
            Reset(std::exchange(Other.FHandle, nullptr));
        }
        return *this;
    }
    ~TUniqueHandle() { Reset(); }

    H Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }
    void Reset(H Handle = nullptr) {
        if (FHandle != nullptr) {
            Traits::Close(FHandle);
        }
        FHandle = Handle;
    }
    // Gives up ownership, for a handle that something else (a destroyed parent) already released.
    H Release() { return std::exchange(FHandle, nullptr); }

private:
    H FHandle = nullptr;
};

struct TGdiObjectTraits {
    static void Close(HGDIOBJ Handle) { DeleteObject(Handle); }
};
struct TIconTraits {
    static void Close(HICON Handle) { DestroyIcon(Handle); }
};
struct TWindowTraits {
    static void Close(HWND Handle) {
        if (IsWindow(Handle)) {
            DestroyWindow(Handle);
        }
    }
};
struct TDcTraits {
    static void Close(HDC Handle) { DeleteDC(Handle); }
};

using TUniqueFont = TUniqueHandle<HFONT, TGdiObjectTraits>;
using TUniqueBitmap = TUniqueHandle<HBITMAP, TGdiObjectTraits>;
using TUniqueIcon = TUniqueHandle<HICON, TIconTraits>;
using TUniqueWindow = TUniqueHandle<HWND, TWindowTraits>;
using TUniqueDc = TUniqueHandle<HDC, TDcTraits>;

// A DC borrowed from a window, given back at the end of the scope.
class TWindowDc {
public:
    explicit TWindowDc(HWND Window) : FWindow(Window), FDc(GetDC(Window)) {}
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    ~TWindowDc() {
        if (FDc != nullptr) {
            ReleaseDC(FWindow, FDc);
        }
    }
    HDC Get() const { return FDc; }

private:
    HWND FWindow;
    HDC FDc;
};

// Selects an object into a DC for the scope.
class TSelectObject {
public:
    TSelectObject(HDC Dc, HGDIOBJ Object) : FDc(Dc), FOld(SelectObject(Dc, Object)) {}
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;
    ~TSelectObject() { SelectObject(FDc, FOld); }

private:
    HDC FDc;
    HGDIOBJ FOld;
};
