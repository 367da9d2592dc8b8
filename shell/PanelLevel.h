// Which level the panel shows when it opens: a lone visible drive goes straight to its detail.
#pragma once

#include "Drive.h"

#include <optional>

namespace brelo {

// The id to open when the panel shows: the only visible drive's, when nothing is opened yet.
// None means the opened drive stays as it is (also when it names a drive that is gone).
std::optional<QString> loneDriveToOpen(const QList<Drive>& visible,
                                       const std::optional<QString>& openedID);

} // namespace brelo
