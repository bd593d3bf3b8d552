/*
 * Works out where Tab goes next by flattening a container's window tree into a list. Walk records
 * windows that are not tab stops as well, so that NextTabStop can start from any of them, then
 * steps round the list to the nearest tab stop. The list is rebuilt on each call, so it follows
 * windows being shown, hidden or enabled.
 */
#include "platform/ui/TabOrder.h"

#include <vector>

namespace {

struct TPlace {
    HWND Window;
    bool TabStop;
};

void Walk(HWND Parent, std::vector<TPlace>& Order) {
    for (HWND child = GetWindow(Parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if ((style & WS_VISIBLE) == 0 || (style & WS_DISABLED) != 0) {
            // Skips everything inside the window too.
            continue;
        }
        Order.push_back({child, (style & WS_TABSTOP) != 0});
        if ((GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0) {
            Walk(child, Order);
        }
    }
}

} // namespace

HWND NextTabStop(HWND Container, HWND From, bool Forward) {
    std::vector<TPlace> order;
    Walk(Container, order);
    const int count = static_cast<int>(order.size());
    // Where `From` stands: its own place, or that of the nearest window around it that has one.
    int at = -1;
    for (HWND window = From; window != nullptr && window != Container && at < 0; window = GetParent(window)) {
        for (int i = 0; i < count; ++i) {
            if (order[static_cast<size_t>(i)].Window == window) {
                at = i;
                break;
            }
        }
    }
    // The last step comes back to the start, so a lone tab stop finds itself.
    for (int step = 1; step <= count; ++step) {
        int i = 0;
        if (at < 0) {
            i = Forward ? step - 1 : count - step;
        } else {
            // Adding count corrects a negative remainder: from place 0 of 4 backwards, -1 becomes
            // 3.
            i = ((at + (Forward ? step : -step)) % count + count) % count;
        }
        if (order[static_cast<size_t>(i)].TabStop) {
            return order[static_cast<size_t>(i)].Window;
        }
    }
    return nullptr;
}

HWND FirstTabStop(HWND Container) {
    return NextTabStop(Container, nullptr, true);
}

void FocusTabStop(HWND Control) {
    SetFocus(Control);
    // Edit controls report DLGC_HASSETSEL; others are not sent EM_SETSEL.
    if ((SendMessageA(Control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessageA(Control, EM_SETSEL, 0, -1);
    }
}
