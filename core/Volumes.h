// Mounted volumes and the space used on them.
#pragma once

#include "Drive.h"
#include "SystemRoots.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct statvfs;

namespace brelo {

// One mounted block device: its kernel name ("nvme0n1p2", "dm-0") and where it is mounted.
struct MountedVolume {
    QString bsd;
    QString path;
    bool operator==(const MountedVolume&) const = default;
};

// The mounted, visible block-device volumes of the mount table, in its order. Pseudo file
// systems and mounts under the system's own folders (/proc, /sys, /dev, /run except
// /run/media, /snap) are left out. Empty when the mount table cannot be read.
QList<MountedVolume> mountedVolumeBSDPaths(const SystemRoots& roots = {});

// The same list from the text of a mount table (/proc/self/mountinfo format).
QList<MountedVolume> parseMountInfo(const QByteArray& mountInfo, const QString& sysfsRoot);

// The mount path of a volume: the known path when there is one, else the list's entry for
// the volume's device name, exactly or as one of its snapshots (name + "s" + digits).
std::optional<QString> resolveVolumePath(const std::optional<QString>& volumeBSD,
                                         const std::optional<QString>& knownPath,
                                         const QList<MountedVolume>& mounts);

// Space of a file system as statvfs reports it; none for a zero block unit or block count.
std::optional<VolumeUsage> usageFromStatvfs(const struct statvfs& st);

// statvfs of a zero-terminated UTF-8 path; none when the call fails.
std::optional<VolumeUsage> statvfsUsage(const char* path);

// None for the empty path, else statvfsUsage of it.
std::optional<VolumeUsage> volumeUsage(const QString& path);

// Usage of each device's largest named volume, keyed by the device's kernel name; devices
// whose volume cannot be found or measured are absent.
QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>& devices,
                                          const SystemRoots& roots = {});

} // namespace brelo
