#pragma once

// Layout is given in pixels at 96 dots per inch; these scale it to the screen's real resolution.

int ScreenDpi();
// `Value` pixels at 96 DPI in screen pixels, rounded as MulDiv rounds.
int Scale(int Value);
