// Preparing the drive list for display: twin labels and the display order.
#pragma once

#include "Drive.h"

#include <QList>

namespace brelo {

// Gives drives of the same model and size ("twins") the label "SN " + the last four
// characters of their serial (when it has more than three); clears every other label.
void assignDisambiguation(QList<Drive>& drives);

// The drives in display order: the built-in drive first, then by drive key (stable) or
// hottest peak first, unread drives last, ties by drive key (byTemperature). Stable sort.
QList<Drive> sortedDrives(const QList<Drive>& drives, ListSort sort);

} // namespace brelo
