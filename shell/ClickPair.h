// Pairs presses and releases of the tray button: the press decides the direction from what the
// panel is at that moment, the release carries it out. Duplicate, replayed and stale events are
// dropped. Times are seconds of a monotonic clock.
#pragma once

#include <limits>
#include <optional>

namespace brelo {

struct ClickPair {
    enum class Intent { open, close };

    struct Press {
        Intent intent = Intent::open;
        double at = 0;
        bool operator==(const Press&) const = default;
    };

    static constexpr double duplicateWindow = 0.4; // a press this soon after a pending one
    static constexpr double stampWindow = 0.005;   // a press this soon after the last adopted one
    static constexpr double staleWindow = 5.0;     // a release later than this is dropped

    std::optional<Press> pending;
    double lastAdopted = std::numeric_limits<double>::lowest();

    // The intent a press takes from the panel's visibility.
    static Intent intentFor(bool visible) { return visible ? Intent::close : Intent::open; }

    // True when the press is adopted, false when it is a duplicate (nothing changes).
    bool press(double at, bool visible);
    // The pending intent, or none without a pending press or when it is stale; either way the
    // pending press is used up.
    std::optional<Intent> release(double at);

    bool operator==(const ClickPair&) const = default;
};

const char* intentName(ClickPair::Intent intent);

} // namespace brelo
