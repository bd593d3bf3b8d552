#pragma once

#include <cstdint>

// How a window shows itself: the state that forms start in and that shortcuts store for their target.
enum TWindowState : uint8_t {
    wsNormal,
    wsMinimized,
    wsMaximized,
};
