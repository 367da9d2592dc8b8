// The temperature levels at which the views and the tray title turn amber and red.
#pragma once

#include <algorithm>

namespace brelo {

// Amber from ten degrees under the alert threshold, kept within 40...70 °C.
constexpr int amberLevel(int thresholdC) {
    return std::min(std::max(thresholdC - 10, 40), 70);
}

// Red at the alert threshold itself.
constexpr int redLevel(int thresholdC) {
    return thresholdC;
}

} // namespace brelo
