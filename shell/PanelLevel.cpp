/*
 * Reads only its two arguments; the size test also keeps first() off an empty list.
 */
#include "PanelLevel.h"

namespace brelo {

std::optional<QString> loneDriveToOpen(const QList<Drive>& visible,
                                       const std::optional<QString>& openedID) {
    if (openedID || visible.size() != 1)
        return std::nullopt;
    return visible.first().id;
}

} // namespace brelo
