// Finding the whole physical disks, their largest named volume and their serial number.
#pragma once

#include "Drive.h"
#include "SystemRoots.h"
#include "Volumes.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace brelo {

// Every whole physical disk: built-in disks first, then by disk number, otherwise in the
// order of the system's block list. Empty when the block list cannot be read.
QList<DetectedDevice> enumerateDrives(const SystemRoots& roots = {});

// The largest named volume below a disk, with its device name and mount path.
struct NamedVolume {
    std::optional<QString> name;
    std::optional<QString> bsd;
    std::optional<QString> path;
    bool operator==(const NamedVolume&) const = default;
};

// What the volume walk needs to name and place a volume: labels and mounts.
class VolumeLookup {
public:
    explicit VolumeLookup(const SystemRoots& roots = {});
    // The file-system label of a block device (kernel name, "major:minor"); empty if none.
    QString label(const QString& name, const QString& devNumber) const;
    // The first mount path of a block device; none when it is not mounted.
    std::optional<QString> mountPath(const QString& name) const;

private:
    QString udevData_;
    QHash<QString, QString> byLabel_; // device name -> label
    QList<MountedVolume> mounts_;
};

// Walks at most 6 levels below the disk's sysfs folder (partitions, then the devices that
// hold them: device-mapper, crypt, LVM) and gives the largest volume with a label; of
// equal sizes the first found.
NamedVolume largestNamedVolume(const QString& diskSysfsDir, const VolumeLookup& lookup);

// The controller's serial number, cleaned; none when it cannot be read or is a filler.
std::optional<QString> readNVMeSerial(const QString& bsd,
                                      const QString& sysfsRoot = QStringLiteral("/sys"));

// The cleaning rule of readNVMeSerial on a raw buffer of len bytes.
std::optional<QString> cleanNVMeSerial(const char* buf, size_t len);

// The number in a disk's name: its first run of decimal digits ("nvme10n1" -> 10, "sda" -> 0).
int64_t diskNumber(const QString& bsd);

// Built-in disks first, then by disk number; a stable sort.
void sortDetectedDevices(QList<DetectedDevice>& devices);

// The whole disks that hold the root file system, by kernel name: the disk of the block
// device last mounted at "/", followed through device-mapper and md devices to the disks
// they are built on. Empty when "/" is on no block device or the mount table is unreadable.
QStringList rootDisks(const SystemRoots& roots = {});

// Of the readable built-in disks, the one the system runs from is the first that holds the
// root file system, else the one with the lowest disk number (an NVMe disk is numbered after
// its controller); every other readable built-in disk is marked secondary.
void markSystemDrive(QList<DetectedDevice>& devices, const QStringList& rootDisks);

} // namespace brelo
