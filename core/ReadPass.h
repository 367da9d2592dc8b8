// The read pass: turns a device list into drives on the store's worker thread, reading the
// SMART log of the drives that are due and carrying every other value over.
#pragma once

#include "Drive.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace brelo {

// Values of one drive carried from the current list into a pass.
struct DriveCarryOver {
    std::optional<DriveReading> reading;
    std::optional<QString> failure;
    std::optional<uint64_t> usedBytes;
    std::optional<uint64_t> usedTotalBytes;

    bool operator==(const DriveCarryOver&) const = default;
};

// Finding the disks and measuring their volumes (used from the worker thread only).
class DriveDiscovery {
public:
    virtual ~DriveDiscovery() = default;
    virtual QList<DetectedDevice> enumerate() = 0;
    // By the device's kernel name; devices without a measurable volume are absent.
    virtual QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>& devices) = 0;
};

// The system's discovery and volume measurement.
std::shared_ptr<DriveDiscovery> systemDiscovery();

// What a pass is given, captured on the main thread.
struct ReadPassInput {
    std::optional<QList<DetectedDevice>> devices; // none: discover anew (full scan)
    bool full = false;
    QHash<QString, DriveCarryOver> carryOver;     // by Drive::id
    bool showInternal = true;
    QMap<QString, bool> enabled;                  // drive key -> switched on
    std::optional<QString> singleID;              // the only drive to read
    ListSort listSort = ListSort::stable;
    int generation = 0;
};

// What a pass hands back to the main thread.
struct ReadPassResult {
    QList<Drive> drives;
    ListSort listSort = ListSort::stable;
    bool full = false;
    QList<DetectedDevice> devices; // every device of the pass, readable or not
    int generation = 0;
};

// Runs one pass. Touches nothing but its arguments.
ReadPassResult readDrives(const ReadPassInput& input, DriveReader& reader, DriveDiscovery& discovery);

} // namespace brelo
