// Navigation rules of the panel that the store applies when the set of visible drives changes.
#pragma once

#include <QtGlobal>

namespace brelo {

// A detail opened because its drive was the only one gives way to the list once a second
// drive becomes visible.
constexpr bool returnsToList(qsizetype visibleBefore, qsizetype visibleAfter) {
    return visibleBefore < 2 && visibleAfter > 1;
}

} // namespace brelo
