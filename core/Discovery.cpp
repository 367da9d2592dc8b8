/*
 * Builds the list of physical disks from a sysfs tree, with each one's bus, model, size, serial,
 * place inside or outside the machine and largest labelled volume. enumerateDrives runs the scan:
 * it makes one VolumeLookup for the whole pass, resolves each entry under block to its real
 * folders and fills a DetectedDevice from them. The list is then sorted, and last the drive
 * holding "/" is told apart from the other internal ones. Paths start at the caller's SystemRoots,
 * and an attribute that reads as empty counts as absent. Apart from compiled patterns, nothing is
 * kept between scans.
 */
#include "Discovery.h"

#include "Localization.h"
#include "SysfsText.h"
#include "brelo_nvme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace brelo {

namespace {

using sysfs::readAttribute;

// The anchoring makes a pattern cover the full text: "nvme[0-9]+n[0-9]+" accepts "nvme0n1" but not
// "nvme0n1p2".
bool matchesWhole(const QString& text, const char* pattern) {
    // Each pattern is compiled once per thread, not at every call of a scan (that compiling
    // was most of a scan's work).
    thread_local QHash<const char*, QRegularExpression> compiled;
    // The key is the pattern's address, not its characters. Pass string literals only: a buffer
    // refilled with another pattern would find the expression compiled for the old one.
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(
                                          QLatin1String(pattern))));
    return it->match(text).hasMatch();
}

// Kernel names of block devices that are never a whole physical disk: virtual devices, and
// the hardware boot areas of an eMMC, which the kernel lists beside the eMMC itself.
bool isNotPhysicalDiskName(const QString& name) {
    // The test looks at the start of the name, so "ram" does not cover "zram0" and both need an
    // entry.
    for (const char* prefix : {"loop", "ram", "zram", "dm-"})
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    // Drops "mmcblk0boot0" and keeps "mmcblk0", the disk itself.
    return matchesWhole(name, "mmcblk[0-9]+boot[0-9]+");
}

// The number after a fixed prefix ("nvme12" -> 12), -1 when the name is not prefix+digits.
int64_t numberAfter(const QString& name, QLatin1String prefix) {
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return -1;
    bool ok = false;
    const int64_t n = name.mid(prefix.size()).toLongLong(&ok);
    // toLongLong also accepts a sign or surrounding spaces, so the digits are checked separately:
    // "nvme+1" gives -1. So do "nvme0n1" and a number too large for 64 bits.
    return ok && matchesWhole(name.mid(prefix.size()), "[0-9]+") ? n : -1;
}

// The NVMe controller folder behind a namespace's device link: the controller itself, or,
// for a multipath subsystem, its lowest-numbered controller that has a transport.
QString nvmeControllerDir(const QString& deviceDir) {
    const QString base = QFileInfo(deviceDir).fileName();
    // "nvme-subsys0" gives -1 here, because "-subsys0" is not all digits, and so goes on to the
    // subsystem check. A controller without a transport gives an empty path, and the scan then
    // uses the plain device folder.
    if (numberAfter(base, QLatin1String("nvme")) >= 0)
        return QFileInfo::exists(deviceDir + QLatin1String("/transport")) ? deviceDir : QString();
    if (numberAfter(base, QLatin1String("nvme-subsys")) < 0)
        return {};
    QString best;
    int64_t bestNumber = -1;
    const QStringList entries =
        QDir(deviceDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        const int64_t n = numberAfter(e, QLatin1String("nvme"));
        // Compares numbers, not names, so nvme2 comes before nvme10. Namespace entries such as
        // "nvme0n1" have the number -1 and are passed over.
        if (n < 0 || (bestNumber >= 0 && n >= bestNumber))
            continue;
        const QString dir = QFileInfo(deviceDir + QLatin1Char('/') + e).canonicalFilePath();
        if (!dir.isEmpty() && QFileInfo::exists(dir + QLatin1String("/transport"))) {
            // The number is recorded only together with a usable folder. If nvme0 has no transport
            // and nvme2 has one, nvme0 does not block nvme2.
            best = dir;
            bestNumber = n;
        }
    }
    return best;
}

// Path elements of a device folder below <sysfs>/devices, nearest the root first.
QStringList deviceComponents(const QString& dir, const QString& devicesRoot) {
    // The slash keeps a sibling folder whose name merely begins like the root from matching. A
    // folder outside the root gives an empty list, which callers take as no known parents.
    if (!dir.startsWith(devicesRoot + QLatin1Char('/')))
        return {};
    return dir.mid(devicesRoot.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString nvmeProtocol(const QString& transport) {
    if (transport == QLatin1String("pcie"))
        return QStringLiteral("PCI-Express");
    if (transport == QLatin1String("fc"))
        return QStringLiteral("Fibre Channel Interface");
    if (transport == QLatin1String("tcp"))
        return QStringLiteral("TCP");
    if (transport == QLatin1String("rdma"))
        return QStringLiteral("RDMA");
    if (transport == QLatin1String("loop"))
        return QStringLiteral("Virtual Interface");
    return localized("Unknown");
}

// The rows are the outer loop, so an earlier row wins wherever its element stands in the path. A
// card reader with both "usb1" and "mmc0" above the disk is reported as USB.
QString busProtocol(const QStringList& components) {
    static const struct {
        const char* pattern;
        const char* protocol;
    } table[] = {
        {"usb[0-9]+", "USB"},           {"ata[0-9]+", "SATA"},
        {"virtio[0-9]+", "Virtio"},     {"end_device-.*", "SAS"},
        {"mmc[0-9]+", "Secure Digital"},
    };
    for (const auto& row : table)
        for (const QString& c : components)
            if (matchesWhole(c, row.pattern))
                return QString::fromLatin1(row.protocol);
    return localized("Unknown");
}

// External when the disk is removable, or any device above it is removable, a USB device,
// or sits behind a port the kernel marks removable (Thunderbolt / USB4 tunnels).
bool isExternal(const QString& diskDir, const QString& hardwareDir, const QString& devicesRoot) {
    if (readAttribute(diskDir + QLatin1String("/removable")) == QLatin1String("1"))
        return true;
    QStringList components = deviceComponents(hardwareDir, devicesRoot);
    for (const QString& c : components)
        if (matchesWhole(c, "usb[0-9]+"))
            return true;
    // Climbs from the device towards the root: for a/b/c it reads a/b/c, then a/b, then a.
    // Dropping the last element each round ends the loop, and the devices root itself is not read.
    while (!components.isEmpty()) {
        const QString dir = devicesRoot + QLatin1Char('/') + components.join(QLatin1Char('/'));
        const QString removable = readAttribute(dir + QLatin1String("/removable"));
        if (removable == QLatin1String("removable") || removable == QLatin1String("1"))
            return true;
        components.removeLast();
    }
    return false;
}

QString scsiModel(const QString& deviceDir) {
    const QString model = readAttribute(deviceDir + QLatin1String("/model"));
    if (model.isEmpty())
        return {};
    // "ATA" is the SCSI layer's stand-in for a SATA disk, not a maker's name
    const QString vendor = readAttribute(deviceDir + QLatin1String("/vendor"));
    // A model that already begins with the vendor is left alone, so vendor "Acme" with model "Acme
    // X1" does not become "Acme Acme X1".
    if (vendor.isEmpty() || vendor == QLatin1String("ATA") || model.startsWith(vendor))
        return model;
    return vendor + QLatin1Char(' ') + model;
}

uint64_t sizeBytes(const QString& dir) {
    // The kernel gives this size in 512-byte units whatever the disk's own sector size, so 2048
    // means 1048576 bytes. Text that is not a number gives 0.
    return readAttribute(dir + QLatin1String("/size")).toULongLong() * 512u;
}

// The block devices one level below a device folder: partitions in partition order, then
// the devices holding it.
QStringList childDevices(const QString& dir) {
    QList<std::pair<int64_t, QString>> partitions;
    const QStringList entries = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries) {
        const QString sub = dir + QLatin1Char('/') + e;
        // Only partition folders have this attribute; other subfolders of a disk, such as its
        // queue settings, are skipped by it.
        const QString number = readAttribute(sub + QLatin1String("/partition"));
        if (!number.isEmpty())
            partitions.append({number.toLongLong(), sub});
    }
    // Sorts by number because name order would put sda10 before sda2.
    std::stable_sort(partitions.begin(), partitions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& p : partitions)
        out.append(p.second);
    const QString holders = dir + QLatin1String("/holders");
    const QStringList held = QDir(holders).entryList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Holders are links to devices built on this one, such as an encrypted volume's dm-0.
    // Following them lets the search reach labels that the partition itself does not carry.
    for (const QString& h : held) {
        const QString target = QFileInfo(holders + QLatin1Char('/') + h).canonicalFilePath();
        if (!target.isEmpty())
            out.append(target);
    }
    return out;
}

// Adds the whole disks below a block device: a partition's disk, a disk itself, or the disks
// below the devices a device-mapper or md device is built on.
void addWholeDisks(const QString& sysfsRoot, const QString& name, QStringList& disks, int depth) {
    constexpr int maxDepth = 8; // device stacks are a few levels deep
    // Bounds the recursion even if the links were to form a circle.
    if (depth > maxDepth)
        return;
    const QString dir =
        QFileInfo(sysfsRoot + QLatin1String("/class/block/") + name).canonicalFilePath();
    if (dir.isEmpty())
        return;
    const QStringList slaves = QDir(dir + QLatin1String("/slaves"))
                                   .entryList(QDir::AllEntries | QDir::System |
                                                  QDir::NoDotAndDotDot, QDir::Name);
    // A stacked device is never added itself, only what it rests on: a dm-0 built on sda3 and sdb1
    // adds sda and sdb.
    if (!slaves.isEmpty()) {
        for (const QString& slave : slaves)
            addWholeDisks(sysfsRoot, slave, disks, depth + 1);
        return;
    }
    const bool partition = !readAttribute(dir + QLatin1String("/partition")).isEmpty();
    // A partition's folder lies inside its disk's folder, so .../sda/sda2 gives the parent name
    // sda.
    const QString disk = partition ? QFileInfo(QFileInfo(dir).path()).fileName()
                                   : QFileInfo(dir).fileName();
    // Two partitions of one disk can carry the same stacked device; the disk is still listed once.
    if (!disks.contains(disk))
        disks.append(disk);
}

} // namespace

// Labels and mounts are read once here and serve every disk of the scan, so a lookup shows the
// state at its construction and must be made anew for each scan.
VolumeLookup::VolumeLookup(const SystemRoots& roots)
    : udevData_(roots.udevData), mounts_(mountedVolumeBSDPaths(roots)) {
    const QStringList links = QDir(roots.byLabel).entryList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& link : links) {
        const QString target = sysfs::linkTargetName(roots.byLabel + QLatin1Char('/') + link);
        // When several links lead to one device, the first in name order is kept.
        if (!target.isEmpty() && !byLabel_.contains(target))
            byLabel_.insert(target, sysfs::decodeHexEscapes(link));
    }
}

// Tries the udev record first, its encoded label before its plain one, and falls back to the
// by-label links when the record cannot be opened or has no label.
QString VolumeLookup::label(const QString& name, const QString& devNumber) const {
    if (!devNumber.isEmpty()) {
        QFile f(udevData_ + QLatin1String("/b") + devNumber);
        if (f.open(QIODevice::ReadOnly)) {
            QString plain;
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith("E:ID_FS_LABEL_ENC=")) {
                    const QString encoded = QString::fromUtf8(line.mid(18)).trimmed();
                    if (!encoded.isEmpty())
                        return sysfs::decodeHexEscapes(encoded);
                } else if (line.startsWith("E:ID_FS_LABEL=")) {
                    // Only remembered, not returned, because the encoded label may still follow on
                    // a later line. The 14 is the length of the matched prefix, as 18 is above.
                    plain = QString::fromUtf8(line.mid(14)).trimmed();
                }
            }
            if (!plain.isEmpty())
                return plain;
        }
    }
    return byLabel_.value(name);
}

// A device mounted at several places gives the first path in the mount list.
std::optional<QString> VolumeLookup::mountPath(const QString& name) const {
    for (const MountedVolume& m : mounts_)
        if (m.bsd == name)
            return m.path;
    return std::nullopt;
}

// Searches level by level: the disk's partitions and holders, then what lies on those. With a
// labelled 1 GiB sda1 and an unlabelled sda2 carrying a labelled 400 GiB dm-0, the result is dm-0.
NamedVolume largestNamedVolume(const QString& diskSysfsDir, const VolumeLookup& lookup) {
    constexpr int maxLevels = 6;
    NamedVolume best;
    uint64_t bestSize = 0;
    QStringList level{diskSysfsDir};
    for (int depth = 0; depth < maxLevels && !level.isEmpty(); ++depth) {
        QStringList next;
        for (const QString& entry : level) {
            for (const QString& child : childDevices(entry)) {
                next.append(child);
                const QString name = QFileInfo(child).fileName();
                const QString label =
                    lookup.label(name, readAttribute(child + QLatin1String("/dev")));
                if (label.isEmpty())
                    continue;
                const uint64_t size = sizeBytes(child);
                // The first labelled volume is taken even at size 0. After that only a strictly
                // larger one replaces it, so on a tie, or when a device is reached twice, the
                // earlier find stays.
                if (!best.name || size > bestSize) {
                    best = {label, name, lookup.mountPath(name)};
                    bestSize = size;
                }
            }
        }
        level = next;
    }
    return best;
}

std::optional<QString> cleanNVMeSerial(const char* buf, size_t len) {
    // The length is bounded because the text may fill the buffer without a terminator.
    const size_t n = strnlen(buf, len);
    const QString text = QString::fromUtf8(buf, qsizetype(n)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A serial made only of zeros and Fs identifies nothing: "0000FFFF" is dropped, while "00F1"
    // stays.
    const bool filler = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('F') || c == QLatin1Char('f');
    });
    if (filler)
        return std::nullopt;
    return text;
}

std::optional<QString> readNVMeSerial(const QString& bsd, const QString& sysfsRoot) {
    char buf[64] = {};
    const int32_t status = brelo_nvme_serial_at(QFile::encodeName(sysfsRoot).constData(),
                                                bsd.toUtf8().constData(), buf, sizeof buf);
    if (status != BRELO_NVME_OK)
        return std::nullopt;
    return cleanNVMeSerial(buf, sizeof buf);
}

// Takes the first run of digits: "nvme1n1" gives 1, and "sda", having none, gives 0.
int64_t diskNumber(const QString& bsd) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch m = digits.match(bsd);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int64_t n = m.captured().toLongLong(&ok);
    return ok ? n : 0;
}

// Internal disks come first, then lower numbers. All "sd" disks tie at 0, so the stable sort is
// what keeps sda before sdb as they were listed.
void sortDetectedDevices(QList<DetectedDevice>& devices) {
    std::stable_sort(devices.begin(), devices.end(),
                     [](const DetectedDevice& a, const DetectedDevice& b) {
                         if (a.isInternal != b.isInternal)
                             return a.isInternal;
                         return diskNumber(a.bsd) < diskNumber(b.bsd);
                     });
}

QStringList rootDisks(const SystemRoots& roots) {
    QString rootDevice;
    for (const MountedVolume& m : mountedVolumeBSDPaths(roots))
        if (m.path == QLatin1String("/"))
            rootDevice = m.bsd; // a later mount at "/" hides the earlier ones
    QStringList disks;
    if (!rootDevice.isEmpty())
        addWholeDisks(roots.sysfs, rootDevice, disks, 0);
    return disks;
}

// Leaves at most one internal, SMART-capable drive unmarked and flags the others like it as
// secondary. External drives and those without SMART are set to false.
void markSystemDrive(QList<DetectedDevice>& devices, const QStringList& rootDisks) {
    // Lower ranks first: holding "/" before not, then the disk number.
    auto rank = [&rootDisks](const DetectedDevice& d) {
        // False sorts before true, hence the negation. With "/" on nvme1n1, its rank (false, 1)
        // beats (true, 0) of nvme0n1; if no candidate holds "/", the lowest number wins.
        return std::pair(!rootDisks.contains(d.bsd), diskNumber(d.bsd));
    };
    qsizetype system = -1;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const DetectedDevice& d = devices.at(i);
        if (d.isInternal && d.smartCapable && (system < 0 || rank(d) < rank(devices.at(system))))
            system = i;
    }
    for (qsizetype i = 0; i < devices.size(); ++i) {
        DetectedDevice& d = devices[i];
        d.isSecondaryInternal = d.isInternal && d.smartCapable && i != system;
    }
}

QList<DetectedDevice> enumerateDrives(const SystemRoots& roots) {
    const QString blockRoot = roots.sysfs + QLatin1String("/block");
    QDir blockDir(blockRoot);
    if (!blockDir.exists())
        return {};
    // Resolved because the disk folders below are resolved too; if the root were reached through a
    // link, the prefix test in deviceComponents would fail.
    const QString devicesRoot = QFileInfo(roots.sysfs + QLatin1String("/devices")).canonicalFilePath();
    const QByteArray sysfsRoot = QFile::encodeName(roots.sysfs);
    const VolumeLookup lookup(roots);

    QList<DetectedDevice> out;
    const QStringList names = blockDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (isNotPhysicalDiskName(name))
            continue;
        const QString diskDir = QFileInfo(blockRoot + QLatin1Char('/') + name).canonicalFilePath();
        const QString deviceDir = QFileInfo(diskDir + QLatin1String("/device")).canonicalFilePath();
        if (diskDir.isEmpty() || deviceDir.isEmpty() || !QFileInfo(deviceDir).isDir())
            continue; // no physical device behind it
        if (readAttribute(diskDir + QLatin1String("/hidden")) == QLatin1String("1"))
            continue; // a multipath path device; its namespace head is listed instead

        const QString controller =
            matchesWhole(name, "nvme[0-9]+n[0-9]+") ? nvmeControllerDir(deviceDir) : QString();
        // For a multipath disk the device link leads to the subsystem, so the controller's folder
        // is used to find the ports above the hardware.
        const QString hardwareDir = controller.isEmpty() ? deviceDir : controller;

        DetectedDevice d;
        d.bsd = name;
        d.isInternal = !isExternal(diskDir, hardwareDir, devicesRoot);
        if (!controller.isEmpty()) {
            d.protocolName = nvmeProtocol(readAttribute(controller + QLatin1String("/transport")));
            d.model = readAttribute(controller + QLatin1String("/model"));
            if (d.model.isEmpty())
                d.model = readAttribute(deviceDir + QLatin1String("/model"));
        } else {
            d.protocolName = busProtocol(deviceComponents(hardwareDir, devicesRoot));
            d.model = scsiModel(deviceDir);
        }
        d.capacityBytes = sizeBytes(diskDir);
        const NamedVolume v = largestNamedVolume(diskDir, lookup);
        d.volume = v.name;
        d.volumeBSD = v.bsd;
        d.volumePath = v.path;
        // Only the answer 1 counts as capable; any other result leaves the drive out of the system
        // drive choice.
        d.smartCapable = brelo_is_nvme_at(sysfsRoot.constData(), name.toUtf8().constData()) == 1;
        d.serial = readNVMeSerial(name, roots.sysfs);
        out.append(d);
    }
    // Sorting comes first because markSystemDrive settles equal ranks by list position.
    sortDetectedDevices(out);
    markSystemDrive(out, rootDisks(roots));
    return out;
}

} // namespace brelo
