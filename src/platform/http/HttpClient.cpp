// What every HTTP component shares, whatever its transport.
#include "platform/http/HttpClient.h"

namespace {

HttpTimeouts NewComponentTimeouts = StandardHttpTimeouts;

} // namespace

HttpTimeouts DefaultHttpTimeouts() {
    return NewComponentTimeouts;
}

void SetDefaultHttpTimeouts(const HttpTimeouts& Timeouts) {
    NewComponentTimeouts = Timeouts;
}
