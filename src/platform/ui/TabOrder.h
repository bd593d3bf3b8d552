#pragma once

// The keyboard's tab order inside a window: its visible, enabled descendants in z-order, depth first.
// Tab stops at each one with WS_TABSTOP and, after it, walks into each one that holds controls of its
// own (WS_EX_CONTROLPARENT). A page control is both: Tab stops at its tabs, then goes on into the
// controls of its active page.

#include <windows.h>

// The tab stop after `From` (or before it), going round; `From` may be any window inside `Container`,
// a tab stop or not, or nullptr for the first (or the last). nullptr when there is no tab stop.
HWND NextTabStop(HWND Container, HWND From, bool Forward);
// The first tab stop inside `Container`, or nullptr.
HWND FirstTabStop(HWND Container);
// Gives a control the focus as Tab does: an entry's text is selected whole.
void FocusTabStop(HWND Control);
