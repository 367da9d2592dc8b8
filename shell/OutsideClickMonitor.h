// Presses anywhere on the desktop while the panel shows. Installed from a successful show to
// the next will-close notice; being installed is the monitor's token.
#pragma once

#include <functional>

namespace brelo {

// The button of a press, where the monitor can tell.
enum class PressButton { left, right, unknown };

class OutsideClickMonitor {
public:
    virtual ~OutsideClickMonitor() = default;
    // Starts reporting left and right presses to onPress; false when it cannot.
    virtual bool install(std::function<void(PressButton)> onPress) = 0;
    virtual void remove() = 0;
    virtual bool installed() const = 0;
};

} // namespace brelo
