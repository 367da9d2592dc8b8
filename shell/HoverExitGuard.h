// Closes a hover-opened panel once the pointer has stayed away from the tray button and the
// panel for `tolerance` checks in a row; one check inside starts the count again.
#pragma once

namespace brelo {

struct HoverExitGuard {
    int tolerance = 3;
    int misses = 0;

    HoverExitGuard() = default;
    explicit HoverExitGuard(int tol) : tolerance(tol) {}

    // One check: true when the panel must close now.
    bool tick(bool inside) {
        if (inside) {
            misses = 0;
            return false;
        }
        ++misses;
        if (misses >= tolerance) {
            misses = 0;
            return true;
        }
        return false;
    }

    bool operator==(const HoverExitGuard&) const = default;
};

} // namespace brelo
