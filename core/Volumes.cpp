/*
 * Finds where each drive's volume is mounted and measures the space used there. The mount table is
 * parsed into pairs of kernel name and mount path, a device's volume name is matched against them,
 * and the path found goes to statvfs. Table order matters, because the first matching entry wins.
 * Nothing is kept between calls.
 */
#include "Volumes.h"

#include "SysfsText.h"

#include <QFile>

#include <sys/statvfs.h>

namespace brelo {

namespace {

// Mount points of the system's own file systems, never a user's volume.
bool isHiddenMountPoint(const QString& path) {
    // Must come before the loop, whose "/run" prefix would otherwise hide these mounts too.
    if (path.startsWith(QLatin1String("/run/media/")))
        return false;
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/snap", "/var/lib/snapd"}) {
        const QLatin1String p(prefix);
        // Comparing with the slash added keeps a folder such as "/devices" from counting as
        // "/dev".
        if (path == p || path.startsWith(p + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Kernel name of the block device behind a mount: by device number through sysfs, else the
// source's own name when it sits directly in /dev (file systems such as btrfs report an
// anonymous device number).
QString blockDeviceName(const QByteArray& devNumber, const QString& source,
                        const QString& sysfsRoot) {
    // For "259:2" this reads the link <sysfs>/dev/block/259:2, whose target ends in the kernel
    // name.
    const QString byNumber = sysfs::linkTargetName(sysfsRoot + QLatin1String("/dev/block/") +
                                                   QString::fromLatin1(devNumber));
    if (!byNumber.isEmpty())
        return byNumber;
    // Relies on the caller having checked the "/dev/" prefix. A source in a subfolder, such as
    // /dev/mapper/x, yields no name here and its mount is dropped.
    const QString rest = source.mid(5); // after "/dev/"
    if (!rest.isEmpty() && !rest.contains(QLatin1Char('/')))
        return rest;
    return {};
}

// No value means the table could not be opened, which usedCapacities must tell apart from an empty
// table in order to try again.
std::optional<QList<MountedVolume>> readMountTable(const SystemRoots& roots) {
    QFile f(roots.mountInfo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseMountInfo(f.readAll(), roots.sysfs);
}

} // namespace

QList<MountedVolume> parseMountInfo(const QByteArray& mountInfo, const QString& sysfsRoot) {
    QList<MountedVolume> out;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // id parent major:minor root mount-point options [optional...] - fstype source super
        const QList<QByteArray> f = line.split(' ');
        // The optional fields vary in number, so the lone "-" that ends them is searched from
        // index 6, the first place it can stand.
        const qsizetype dash = f.indexOf(QByteArray("-"), 6);
        if (f.size() < 6 || dash < 0 || dash + 2 >= f.size())
            continue;
        const QString source = sysfs::decodeOctalEscapes(f[dash + 2]);
        if (!source.startsWith(QLatin1String("/dev/")))
            continue; // pseudo file systems
        // Escapes are decoded only after the split, so a mount point written as "My\040Disk" stays
        // one field.
        const QString path = sysfs::decodeOctalEscapes(f[4]);
        if (isHiddenMountPoint(path))
            continue;
        const QString name = blockDeviceName(f[2], source, sysfsRoot);
        if (!name.isEmpty())
            out.append({name, path});
    }
    return out;
}

QList<MountedVolume> mountedVolumeBSDPaths(const SystemRoots& roots) {
    return readMountTable(roots).value_or(QList<MountedVolume>{});
}

std::optional<QString> resolveVolumePath(const std::optional<QString>& volumeBSD,
                                         const std::optional<QString>& knownPath,
                                         const QList<MountedVolume>& mounts) {
    if (knownPath && !knownPath->isEmpty())
        return knownPath;
    if (!volumeBSD || volumeBSD->isEmpty())
        return std::nullopt;
    // The whole list is searched for the exact name first, so an exact entry wins even when a
    // snapshot is listed before it.
    for (const MountedVolume& m : mounts)
        if (m.bsd == *volumeBSD)
            return m.path;
    for (const MountedVolume& m : mounts) {
        if (m.bsd.size() <= volumeBSD->size() || !m.bsd.startsWith(*volumeBSD))
            continue;
        // For the volume "disk3s1", the entry "disk3s1s1" leaves "s1" and matches, while
        // "disk3s10" leaves "0" and does not.
        const QStringView rest = QStringView(m.bsd).mid(volumeBSD->size());
        if (rest.size() < 2 || rest[0] != QLatin1Char('s'))
            continue;
        bool allDigits = true;
        for (QChar c : rest.mid(1))
            allDigits = allDigits && c.isDigit();
        if (allDigits)
            return m.path;
    }
    return std::nullopt;
}

std::optional<VolumeUsage> usageFromStatvfs(const struct statvfs& st) {
    // Block counts are in units of f_frsize; f_bsize stands in only when that is zero.
    const uint64_t unit = st.f_frsize != 0 ? st.f_frsize : st.f_bsize;
    if (unit == 0 || st.f_blocks == 0)
        return std::nullopt;
    const uint64_t total = unit * uint64_t(st.f_blocks);
    const uint64_t free = unit * uint64_t(st.f_bfree);
    // The numbers are unsigned, so more free than total space would wrap to a huge value; it
    // counts as nothing used. With 4096-byte units, 1000 blocks and 250 free, 3,072,000 bytes are
    // used.
    return VolumeUsage{total, free > total ? 0 : total - free};
}

std::optional<VolumeUsage> statvfsUsage(const char* path) {
    struct statvfs st {};
    if (!path || ::statvfs(path, &st) != 0)
        return std::nullopt;
    return usageFromStatvfs(st);
}

std::optional<VolumeUsage> volumeUsage(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid throughout the call.
    return statvfsUsage(path.toUtf8().constData());
}

QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>& devices,
                                          const SystemRoots& roots) {
    QMap<QString, VolumeUsage> out;
    std::optional<QList<MountedVolume>> mounts; // read at most once per call
    for (const DetectedDevice& d : devices) {
        // A device with a known path needs no lookup, so the table is not read at all when every
        // device has one.
        const bool knownPath = d.volumePath && !d.volumePath->isEmpty();
        // an unreadable mount table counts as empty for this device and is tried again
        if (!knownPath && !mounts)
            mounts = readMountTable(roots);
        const std::optional<QString> path =
            resolveVolumePath(d.volumeBSD, d.volumePath, mounts.value_or(QList<MountedVolume>{}));
        if (!path)
            continue;
        // A failed measurement leaves the device out instead of reporting zero use. If two devices
        // share a kernel name, the later result replaces the earlier one.
        if (const auto usage = volumeUsage(*path))
            out.insert(d.bsd, *usage);
    }
    return out;
}

} // namespace brelo
