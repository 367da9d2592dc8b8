// The probe's report and the memory-growth verdict, apart from the machine they run on.
#pragma once

#include "Drive.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace brelo::diagnostics {

// Space of a disk's largest named volume, none when it cannot be measured.
using SpaceLookup = std::function<std::optional<VolumeUsage>(const DetectedDevice&)>;

// The probe's lines for the disks in discovery order: the count, one line per disk (the
// SMART-capable ones read with reader and measured with space), and the panel summary.
QStringList probeLines(const QList<DetectedDevice>& disks, DriveReader& reader,
                       const SpaceLookup& space);

// The memory-growth check's lines for two resident sizes in MB; true when the growth is
// below the limit.
std::pair<QStringList, bool> leakVerdict(int passes, double baselineMB, double finalMB);

} // namespace brelo::diagnostics
