// Presses anywhere on the desktop while the panel shows. Installed from a successful show to
// the next will-close notice; being installed is the monitor's token.
#pragma once

#include <functional>

namespace brelo {

class OutsideClickMonitor {
public:
    virtual ~OutsideClickMonitor() = default;
    // Starts reporting left and right presses to onPress; false when it cannot.
    virtual bool install(std::function<void()> onPress) = 0;
    virtual void remove() = 0;
    virtual bool installed() const = 0;
};

} // namespace brelo
