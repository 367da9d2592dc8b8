/*
 * Builds one Drive for each SMART-capable device, mixing fresh measurements with values carried
 * from the previous list. The pass settles the device list first, then volume usage, then each
 * drive's switch, reading and name. Devices that cannot be read stay in the result's device list
 * but get no Drive.
 */
#include "ReadPass.h"

#include "Localization.h"
#include "Settings.h"

namespace brelo {

ReadPassResult readDrives(const ReadPassInput& input, DriveReader& reader, DriveDiscovery& discovery)
{
    ReadPassResult result;
    result.listSort = input.listSort;
    result.full = input.full;
    result.generation = input.generation;
    result.devices = input.devices ? *input.devices : discovery.enumerate();

    QList<DetectedDevice> readable;
    for (const DetectedDevice& device : result.devices)
        if (device.smartCapable)
            readable.append(device);

    const QMap<QString, VolumeUsage> usage =
        input.full ? discovery.usedCapacities(readable) : QMap<QString, VolumeUsage>();

    for (const DetectedDevice& device : readable) {
        Drive drive;
        drive.id = device.bsd;
        drive.model = device.model;
        drive.volume = device.volume;
        drive.capacityBytes = device.capacityBytes;
        drive.protocolName = device.protocolName;
        drive.serial = device.serial;
        drive.isInternal = device.isInternal;
        drive.isSecondaryInternal = device.isSecondaryInternal;

        const auto carried = input.carryOver.constFind(drive.id);
        const bool hasCarry = carried != input.carryOver.constEnd();
        // A fresh measurement wins. Without one, as in a pass that is not full, the carried usage
        // stands, so the figure does not vanish between full scans.
        if (const auto measured = usage.constFind(device.bsd); measured != usage.constEnd()) {
            drive.usedBytes = measured->usedBytes;
            drive.usedTotalBytes = measured->totalBytes;
        } else if (hasCarry) {
            drive.usedBytes = carried->usedBytes;
            drive.usedTotalBytes = carried->usedTotalBytes;
        }

        // Comes after the identifying fields are filled in, because an external drive's switch is
        // looked up by its settingsKey().
        drive.enabled = isDriveEnabled(drive, input.showInternal, input.enabled);

        const bool due = !input.singleID || *input.singleID == drive.id;
        if (drive.enabled && due) {
            // A read sets either the reading or the failure and takes nothing from the carried
            // pair, so an old reading does not outlive a failed read.
            const ReadResult read = reader.read(device.bsd);
            if (const auto* reading = std::get_if<DriveReading>(&read)) {
                drive.reading = *reading;
                if (drive.model.isEmpty())
                    drive.model = reading->model;
            } else {
                drive.failure = std::get<ReadFailure>(read).message();
            }
        } else if (hasCarry) {
            drive.reading = carried->reading;
            drive.failure = carried->failure;
        }

        if (drive.model.isEmpty())
            drive.model = localized("External drive");
        result.drives.append(drive);
    }
    return result;
}

} // namespace brelo
