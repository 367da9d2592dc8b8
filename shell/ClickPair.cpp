/*
 * A press stores its direction and time in pending, and the next release uses them up.
 */
#include "ClickPair.h"

namespace brelo {

bool ClickPair::press(double at, bool visible) {
    if (at - lastAdopted < stampWindow)
        return false;
    if (pending && at - pending->at < duplicateWindow)
        return false;
    pending = Press{intentFor(visible), at};
    lastAdopted = at;
    return true;
}

std::optional<ClickPair::Intent> ClickPair::release(double at) {
    if (!pending)
        return std::nullopt;
    const Press p = *pending;
    pending.reset();
    // A press at 10.0 released at 15.0 still counts; at 15.1 it is dropped, already used up.
    if (at - p.at > staleWindow)
        return std::nullopt;
    return p.intent;
}

const char* intentName(ClickPair::Intent intent) {
    return intent == ClickPair::Intent::open ? "open" : "close";
}

} // namespace brelo
