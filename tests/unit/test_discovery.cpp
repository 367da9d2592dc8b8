/*
 * Checks how a Linux machine's disks are found, ordered and matched to their volumes, and how full
 * those volumes are. The listing code takes a SystemRoots, a set of paths replacing the system's
 * own sysfs, mount table, udev data and label links, so a test can point it at the recorded
 * fixture machine or at a tree it builds in a temporary folder. The resulting DetectedDevice list
 * is what the read pass, the sorting, the system drive mark and the usage lookup work on, and
 * tests of those steps also build such lists by hand. Usage is the exception: it is asked of real
 * filesystems, so those tests compare relations and totals instead of fixed figures.
 */
#include "Discovery.h"
#include "ReadPass.h"
#include "Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/statvfs.h>

using namespace brelo;

// Stands outside the unnamed namespace because gtest finds PrintTo through argument-dependent
// lookup, which for a QString searches the global namespace. It makes failed comparisons show
// readable text, also for strings inside lists and optionals.
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

// BRELO_TEST_DATA has to be a string literal, since it is joined to the folder name at compile
// time.
const QString fixture = QStringLiteral(BRELO_TEST_DATA "/discovery");

// Gives a fresh set of paths on each call, so a test can redirect a single one, such as the mount
// table, without disturbing the others.
SystemRoots fixtureRoots() {
    SystemRoots r;
    r.sysfs = fixture + "/sys";
    r.mountInfo = fixture + "/mountinfo";
    r.udevData = fixture + "/udev";
    r.byLabel = fixture + "/by-label";
    return r;
}

// Tells a missing value from a present but empty string, which would both print as nothing
// otherwise.
std::string show(const std::optional<QString>& s) {
    return s ? s->toStdString() : std::string("<none>");
}

} // namespace

// The fixture machine: a built-in NVMe SSD (plain layout, three partitions), a
// Thunderbolt-attached NVMe (multipath subsystem, with its hidden path device), an NVMe
// in a USB enclosure (sda), a SATA disk with an LVM volume on its second partition, an
// eMMC with its boot areas, a loop device, zram and the device-mapper node itself.
TEST(Discovery, FixtureMachine) {
    // The result order is part of the check: rows are compared by position, not looked up by name.
    const QList<DetectedDevice> got = enumerateDrives(fixtureRoots());

    // The optional fields tell "not known" from an empty string. The model is a plain string, so
    // the eMMC's missing model is the empty string.
    struct Want {
        const char* bsd;
        const char* model;
        const char* protocol;
        uint64_t capacity;
        bool internal;
        std::optional<QString> volume, volumeBSD, volumePath;
        bool smart;
        std::optional<QString> serial;
    };
    // Built-in disks come first, then lower disk numbers: mmcblk0 and sdb (both 0) stand before
    // nvme10n1 (10), and the external sda (0) before nvme2n1 (2). Sizes written as a product are
    // counts of 512-byte sectors. The volume of sdb belongs to dm-0, the LVM device above its
    // partition, and nvme2n1 has a named volume without a path. The loop, zram and device-mapper
    // nodes have no row, so listing one fails the size check.
    const Want want[] = {
        {"mmcblk0", "", "Secure Digital", 122142720ull * 512, true, std::nullopt, std::nullopt,
         std::nullopt, false, std::nullopt},
        {"sdb", "WDC WD40EFRX-68N", "SATA", 7814037168ull * 512, true, "Archive", "dm-0",
         "/srv/archive", false, std::nullopt},
        {"nvme10n1", "Samsung SSD 980 PRO 1TB", "PCI-Express", 1000204886016ull, true,
         "Data Disk", "nvme10n1p3", "/mnt/data disk", true, "S5GXNF0R123456"},
        {"sda", "Samsung PSSD T7", "USB", 1953525168ull * 512, false, "T7", "sda1",
         "/run/media/user/T7", false, std::nullopt},
        {"nvme2n1", "WD_BLACK SN850X 2000GB", "PCI-Express", 3907029168ull * 512, false,
         "Backup 2024", "nvme2n1p1", std::nullopt, true, "23184M801234"},
    };
    // Must stop the test on a mismatch, because the loop indexes the result by the expected rows
    // and would run past the end of a shorter list.
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const Want& w = want[i];
        const DetectedDevice& d = got[qsizetype(i)];
        // Adds the disk's name to each failure below, which would otherwise show only the
        // differing values.
        SCOPED_TRACE(w.bsd);
        EXPECT_EQ(d.bsd, QString::fromLatin1(w.bsd));
        EXPECT_EQ(d.model, QString::fromLatin1(w.model));
        EXPECT_EQ(d.protocolName, QString::fromLatin1(w.protocol));
        EXPECT_EQ(d.capacityBytes, w.capacity);
        EXPECT_EQ(d.isInternal, w.internal);
        EXPECT_EQ(d.volume, w.volume) << show(d.volume);
        EXPECT_EQ(d.volumeBSD, w.volumeBSD) << show(d.volumeBSD);
        EXPECT_EQ(d.volumePath, w.volumePath) << show(d.volumePath);
        EXPECT_EQ(d.smartCapable, w.smart);
        EXPECT_EQ(d.serial, w.serial) << show(d.serial);
    }
}

// A read pass over the fixture machine lists the drives whose health log can be read: the
// built-in NVMe disk and the Thunderbolt one; not the built-in SATA disk, the NVMe behind a
// USB bridge or the eMMC.
TEST(Discovery, ReadPassListsOnlyNVMeDisks) {
    // One object plays both parts that readDrives asks for, finding the disks and reading them,
    // which is why it is passed twice.
    class FixtureMachine : public DriveDiscovery, public DriveReader {
    public:
        QList<DetectedDevice> enumerate() override { return enumerateDrives(fixtureRoots()); }
        // No usage is supplied; the listing checked here must not depend on it.
        QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>&) override {
            return {};
        }
        // Succeeds for whatever disk it is asked about, so a disk absent from the result was left
        // out by the pass and not by a failed read.
        ReadResult read(const QString& bsd) override {
            DriveReading r;
            r.model = bsd;
            r.tempC = 40;
            return r;
        }
    } machine;
    // Both settings must give the same list: with showInternal false the built-in drive is still
    // returned, carrying its isInternal flag.
    for (bool showInternal : {true, false}) {
        ReadPassInput input;
        input.full = true;
        input.showInternal = showInternal;
        QStringList listed;
        QList<bool> internal;
        // The loop runs over a member of the returned temporary, which keeps the whole result
        // alive until the loop ends.
        for (const Drive& d : readDrives(input, machine, machine).drives) {
            listed.append(d.id);
            internal.append(d.isInternal);
        }
        EXPECT_EQ(listed, (QStringList{"nvme10n1", "nvme2n1"})) << showInternal;
        EXPECT_EQ(internal, (QList<bool>{true, false}));
    }
}

// Only the sysfs path is wrong here. The mount table and udev data still describe disks, and they
// alone must not produce an entry.
TEST(Discovery, MissingSysfsGivesNothing) {
    SystemRoots r = fixtureRoots();
    r.sysfs = fixture + "/no-such-folder";
    EXPECT_TRUE(enumerateDrives(r).isEmpty());
}

TEST(Discovery, OrderAndDiskNumber) {
    // The number is the first run of digits in the name: nvme10n1 gives 10, not 1 or 101. A name
    // without digits gives 0, and so does a run too long for int64_t.
    const struct {
        const char* name;
        int64_t number;
    } numbers[] = {{"nvme10n1", 10}, {"sda", 0}, {"nvme0n1", 0}, {"mmcblk1", 1}, {"disk4", 4},
                   {"vda", 0},       {"", 0},    {"sd99999999999999999999", 0}};
    for (const auto& n : numbers)
        EXPECT_EQ(diskNumber(QString::fromLatin1(n.name)), n.number) << n.name;

    // Sets just the two fields the order depends on and keeps the disks in the order given, which
    // matters for ties.
    auto make = [](std::initializer_list<std::pair<const char*, bool>> disks) {
        QList<DetectedDevice> list;
        for (const auto& [bsd, internal] : disks) {
            DetectedDevice d;
            d.bsd = QString::fromLatin1(bsd);
            d.isInternal = internal;
            list.append(d);
        }
        return list;
    };
    auto names = [](const QList<DetectedDevice>& list) {
        QStringList out;
        for (const auto& d : list)
            out.append(d.bsd);
        return out.join(' ');
    };
    // The second case tells numeric from text order: 4, 6, 10, where text would put nvme10n1
    // first. In the third, sdb leads as the built-in disk, sdc and sda both count as 0 and so keep
    // their input order, and nvme1n1 (1) follows.
    const struct {
        QList<DetectedDevice> in;
        const char* out;
    } cases[] = {
        {make({{"nvme2n1", false}, {"nvme10n1", true}}), "nvme10n1 nvme2n1"},
        {make({{"nvme4n1", false}, {"nvme10n1", false}, {"nvme6n1", false}}),
         "nvme4n1 nvme6n1 nvme10n1"},
        {make({{"sdc", false}, {"sda", false}, {"nvme1n1", false}, {"sdb", true}}),
         "sdb sdc sda nvme1n1"},
    };
    for (const auto& c : cases) {
        // Sorting works in place and the cases are const, so each one is sorted as a copy.
        QList<DetectedDevice> list = c.in;
        sortDetectedDevices(list);
        EXPECT_EQ(names(list), QString::fromLatin1(c.out));
    }
}

// The disks under "/", on a small sysfs tree: two NVMe disks with a partition each, a
// device-mapper device on the second one's partition and an md array over both partitions.
TEST(Discovery, RootDisks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sys = dir.filePath("sys");
    // Creates the folders on the way and ends the text with a newline, as sysfs files do. A failed
    // ASSERT leaves only this lambda; the test itself goes on.
    auto write = [](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text + "\n");
    };
    // Takes the target first and the place of the link second, the order of QFile::link. Linking
    // fails if the path already exists, so each link may be made only once.
    auto link = [](const QString& target, const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    };
    // A partition's folder lies inside its disk's folder, as in the real sysfs, so the disk can be
    // told from the partition's path. The dev column is the major:minor number that mount lines
    // use.
    const struct {
        const char* name;
        const char* dir; // below sys/devices
        const char* dev;
        bool partition;
    } nodes[] = {
        {"nvme0n1", "pci/nvme/nvme0/nvme0n1", "259:0", false},
        {"nvme0n1p1", "pci/nvme/nvme0/nvme0n1/nvme0n1p1", "259:1", true},
        {"nvme1n1", "pci/nvme/nvme1/nvme1n1", "259:2", false},
        {"nvme1n1p1", "pci/nvme/nvme1/nvme1n1/nvme1n1p1", "259:3", true},
        {"dm-0", "virtual/block/dm-0", "253:0", false},
        {"md0", "virtual/block/md0", "9:0", false},
    };
    for (const auto& n : nodes) {
        const QString at = sys + "/devices/" + n.dir;
        write(at + "/dev", n.dev);
        if (n.partition)
            write(at + "/partition", "1");
        // Each node can be reached by name and by number. A mount line with 259:3 leads through
        // dev/block to nvme1n1p1, while the 0:35 of the btrfs line has no node here and only the
        // source name leads on.
        link(at, sys + "/class/block/" + n.name);
        link(at, sys + "/dev/block/" + n.dev);
    }
    const QString p0 = sys + "/devices/pci/nvme/nvme0/nvme0n1/nvme0n1p1";
    const QString p1 = sys + "/devices/pci/nvme/nvme1/nvme1n1/nvme1n1p1";
    // The slaves links point from a stacked device down to what it lies on: dm-0 (253:0) ends at
    // nvme1n1, md0 (9:0) at both disks.
    link(p1, sys + "/devices/virtual/block/dm-0/slaves/nvme1n1p1");
    link(p0, sys + "/devices/virtual/block/md0/slaves/nvme0n1p1");
    link(p1, sys + "/devices/virtual/block/md0/slaves/nvme1n1p1");

    // The "/" in this line is the root inside the mounted filesystem; the mount point is the next
    // field, /proc. Reading the wrong field would take it for the root mount.
    const QByteArray proc = "22 1 0:21 / /proc rw - proc proc rw\n";
    // The initramfs line is mounted at "/" too, but its 0:2 belongs to no disk, so alone it gives
    // an empty list. When a second "/" line follows, the later mount covers the earlier one and
    // decides: 259:1 gives nvme0n1.
    const struct {
        const char* name;
        QByteArray mountInfo;
        QStringList want;
    } cases[] = {
        {"a partition", proc + "1 0 259:3 / / rw - ext4 /dev/nvme1n1p1 rw", {"nvme1n1"}},
        {"a whole disk", proc + "1 0 259:2 / / rw - ext4 /dev/nvme1n1 rw", {"nvme1n1"}},
        {"btrfs, by its source", proc + "1 0 0:35 /@ / rw - btrfs /dev/nvme0n1p1 rw",
         {"nvme0n1"}},
        {"encrypted or LVM", proc + "1 0 253:0 / / rw - ext4 /dev/mapper/root rw", {"nvme1n1"}},
        {"an array over both", "1 0 9:0 / / rw - ext4 /dev/md0 rw", {"nvme0n1", "nvme1n1"}},
        {"the initramfs", "1 1 0:2 / / rw - rootfs rootfs rw\n" + proc, {}},
        {"a disk mounted over the initramfs",
         "1 1 0:2 / / rw - rootfs rootfs rw\n2 1 259:1 / / rw - ext4 /dev/nvme0n1p1 rw",
         {"nvme0n1"}},
        {"no root line", proc, {}},
    };
    SystemRoots roots;
    roots.sysfs = sys;
    roots.mountInfo = dir.filePath("mountinfo");
    for (const auto& c : cases) {
        // Opening for writing empties the file first, so no line of the previous case is left
        // over.
        write(roots.mountInfo, c.mountInfo);
        EXPECT_EQ(rootDisks(roots), c.want) << c.name;
    }
    // An unreadable mount table gives the same empty list as one without a root line.
    roots.mountInfo = dir.filePath("no-such-mountinfo");
    EXPECT_TRUE(rootDisks(roots).isEmpty());
}

TEST(Discovery, SystemDrive) {
    auto disk = [](const char* bsd, bool internal, bool smart) {
        DetectedDevice d;
        d.bsd = QString::fromLatin1(bsd);
        d.isInternal = internal;
        d.smartCapable = smart;
        d.isSecondaryInternal = true; // a stale mark is cleared
        return d;
    };
    // Only the first two can be the system drive: sda is built in but not readable, nvme2n1 is
    // readable but external.
    const QList<DetectedDevice> machine = {
        disk("nvme0n1", true, true), disk("nvme1n1", true, true),
        disk("sda", true, false),    disk("nvme2n1", false, true)};
    // A root disk decides only when it is the single one and a readable built-in disk; otherwise
    // the lowest disk number does. With "/" on nvme1n1 and nvme0n1 the result is nvme0n1, although
    // it is listed second. The last case compares 2 with 10, where text order would choose
    // nvme10n1.
    const struct {
        const char* name;
        QList<DetectedDevice> devices;
        QStringList rootDisks;
        const char* system; // the readable built-in disk left unmarked
    } cases[] = {
        {"none holds \"/\": the lowest number", machine, {}, "nvme0n1"},
        {"the one holding \"/\"", machine, {"nvme1n1"}, "nvme1n1"},
        {"\"/\" on a disk that cannot be read", machine, {"sda"}, "nvme0n1"},
        {"\"/\" on an external disk", machine, {"nvme2n1"}, "nvme0n1"},
        {"\"/\" over two disks", machine, {"nvme1n1", "nvme0n1"}, "nvme0n1"},
        {"by number, not by name",
         {disk("nvme10n1", true, true), disk("nvme2n1", true, true)}, {}, "nvme2n1"},
    };
    for (const auto& c : cases) {
        QList<DetectedDevice> devices = c.devices;
        markSystemDrive(devices, c.rootDisks);
        for (const DetectedDevice& d : devices) {
            // The mark is expected on the other readable built-in disks only. For root disk sda
            // that is nvme1n1 alone, while sda and nvme2n1 must lose the mark they were created
            // with.
            const bool secondary = d.isInternal && d.smartCapable && d.bsd != c.system;
            EXPECT_EQ(d.isSecondaryInternal, secondary) << c.name << ": " << d.bsd.toStdString();
        }
    }
}

TEST(Discovery, SerialCleaning) {
    // Blanks go from both ends but stay inside. A serial made up of zeros and F's only, in either
    // case and even mixed, counts as none. The invalid byte 0xff becomes the replacement
    // character, three bytes in UTF-8. The literals are split there because a hex escape would
    // otherwise take in the following C and D.
    const struct {
        const char* raw;
        std::optional<QString> want;
    } cases[] = {
        {"S5GXNF0R123456", "S5GXNF0R123456"},
        {"  S5GX NF0R \n", "S5GX NF0R"},
        {"0000000000000000", std::nullopt},
        {"FFFFFFFF", std::nullopt},
        {"ffff", std::nullopt},
        {" 0F0f ", std::nullopt},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {"AB\xff" "CD", QString::fromUtf8("AB\xef\xbf\xbd" "CD")},
    };
    for (const auto& c : cases) {
        // The buffer starts zeroed and at most 63 bytes are copied, so a terminating zero always
        // remains, and the zeros after it must not become part of the serial.
        char buf[64] = {};
        std::strncpy(buf, c.raw, sizeof buf - 1);
        EXPECT_EQ(cleanNVMeSerial(buf, sizeof buf), c.want) << c.raw;
    }
    // a buffer without a terminating zero is read to its end, no further
    char full[8];
    std::memcpy(full, "SN123456", 8);
    EXPECT_EQ(cleanNVMeSerial(full, sizeof full), QStringLiteral("SN123456"));
}

// Builds a chain disk -> partition -> dm-2 -> dm-3 ... with `levels` devices below the disk;
// labels[i] (when not empty) names the device at level i+1, sizes[i] its size in sectors.
class VolumeChain {
public:
    // Sizes may be a shorter list than labels; a device without one gets 1000 sectors.
    VolumeChain(const QStringList& labels, const QList<uint64_t>& sizes) {
        const QString virt = dir.filePath("sys/devices/virtual/block");
        disk = dir.filePath("sys/devices/pci/disk0");
        QDir().mkpath(disk);
        QDir().mkpath(dir.filePath("udev"));
        QString parent = disk;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // Names follow the index, which starts at 0: the second label belongs to dm-1 and the
            // sixth to dm-5.
            const QString name = i == 0 ? QStringLiteral("disk0p1") : QStringLiteral("dm-%1").arg(i);
            const QString node = i == 0 ? disk + "/" + name : virt + "/" + name;
            QDir().mkpath(node);
            const QString dev = QStringLiteral("9:%1").arg(i + 1);
            write(node + "/dev", dev);
            write(node + "/size", QString::number(sizes.value(i, 1000)));
            if (i == 0)
                write(node + "/partition", "1");
            else {
                // A partition is found inside its disk's folder, but a stacked device is tied to
                // the one below only by this holders link. Without it the chain would end at the
                // parent.
                QDir().mkpath(parent + "/holders");
                QFile::link(node, parent + "/holders/" + name);
            }
            // The label file is named after the device number, b9:1 for the partition. A device
            // with an empty label gets no file at all.
            if (!labels[i].isEmpty())
                write(dir.filePath("udev/b" + dev), "E:ID_FS_LABEL=" + labels[i] + "\n");
            parent = node;
        }
        // Neither the mount table nor the label folder is created, so names can come only from the
        // udev files and no volume has a path.
        roots.sysfs = dir.filePath("sys");
        roots.mountInfo = dir.filePath("mountinfo");
        roots.udevData = dir.filePath("udev");
        roots.byLabel = dir.filePath("by-label");
    }
    // Deletes the whole tree when the chain is destroyed, so the chain has to live as long as
    // anything that reads through roots.
    QTemporaryDir dir;
    QString disk;
    SystemRoots roots;

private:
    // The ASSERT macros need a function returning void, which a constructor is not. On failure
    // only this helper ends and the constructor carries on.
    static void write(const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

TEST(Discovery, LargestNamedVolumeWalk) {
    // With no sizes given all devices are equally large, so the first three cases turn on names
    // and depth alone. After that the larger volume wins, 3000 over 1000 sectors, wherever it lies
    // in the chain.
    const struct {
        QStringList labels;
        QList<uint64_t> sizes;
        std::optional<QString> name, bsd;
    } cases[] = {
        {{"", "", "", "", "", "Deep"}, {}, "Deep", "dm-5"},                // six levels down
        {{"", "", "", "", "", "", "TooDeep"}, {}, std::nullopt, std::nullopt}, // seven
        {{"", "", ""}, {}, std::nullopt, std::nullopt},                    // nothing named
        {{"Small", "Big"}, {1000, 3000}, "Big", "dm-1"},
        {{"First", "Second"}, {2000, 2000}, "First", "disk0p1"},           // equal: shallower
        {{"Outer", "Inner"}, {2000, 1000}, "Outer", "disk0p1"},
    };
    for (const auto& c : cases) {
        VolumeChain chain(c.labels, c.sizes);
        const NamedVolume v = largestNamedVolume(chain.disk, VolumeLookup(chain.roots));
        EXPECT_EQ(v.name, c.name) << c.labels.join(',').toStdString();
        EXPECT_EQ(v.bsd, c.bsd) << c.labels.join(',').toStdString();
        EXPECT_EQ(v.path, std::nullopt);
    }
}

TEST(Volumes, MountTable) {
    // The rows keep the order of the table, and a device mounted twice appears twice. The space in
    // "/mnt/data disk" is written as an octal escape in a mount table and has to be decoded.
    const QList<MountedVolume> want = {
        {"nvme10n1p2", "/"},
        {"nvme10n1p2", "/home"},
        {"nvme10n1p3", "/mnt/data disk"},
        {"sda1", "/run/media/user/T7"},
        {"dm-0", "/srv/archive"},
    };
    EXPECT_EQ(mountedVolumeBSDPaths(fixtureRoots()), want);

    SystemRoots missing = fixtureRoots();
    missing.mountInfo = fixture + "/no-such-mountinfo";
    EXPECT_TRUE(mountedVolumeBSDPaths(missing).isEmpty());
}

TEST(Volumes, ResolveVolumePath) {
    // disk50s1 is there to catch a plain prefix comparison, which would take it for a part of
    // disk5.
    const QList<MountedVolume> mounts = {
        {"disk3s1s1", "/"}, {"disk5s2", "/Volumes/DataStore"}, {"disk50s1", "/Volumes/Other"}};
    // A known path that is not empty is returned without a look at the table. Next comes an exact
    // name, even when a snapshot of it stands earlier. Last comes a snapshot, the name followed by
    // "s" and digits only: disk3s1 finds disk3s1s1, but not disk3s1s, disk3s1sx1 or disk3s1s1x.
    const struct {
        QList<MountedVolume> mounts;
        std::optional<QString> bsd, known, want;
    } cases[] = {
        {mounts, "disk3s1", std::nullopt, "/"},
        {mounts, "disk5s2", std::nullopt, "/Volumes/DataStore"},
        {mounts, "disk4", std::nullopt, std::nullopt},
        {mounts, "disk5s2", "/Volumes/X", "/Volumes/X"},
        {mounts, "disk5s2", "", "/Volumes/DataStore"},
        {mounts, std::nullopt, std::nullopt, std::nullopt},
        {mounts, "", std::nullopt, std::nullopt},
        {{{"disk50s1", "/x"}}, "disk5", std::nullopt, std::nullopt},
        {{{"disk3s1s2", "/wrong"}, {"disk3s1s1", "/right"}}, "disk3s1s1", std::nullopt, "/right"},
        {{{"disk3s1s1", "/snap"}, {"disk3s1", "/exact"}}, "disk3s1", std::nullopt, "/exact"},
        {{{"disk3s1s", "/a"}, {"disk3s1sx1", "/b"}, {"disk3s1s1x", "/c"}}, "disk3s1", std::nullopt,
         std::nullopt},
        {{{"nvme0n1p2", "/"}}, "nvme0n1p2", std::nullopt, "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveVolumePath(c.bsd, c.known, c.mounts), c.want) << show(c.bsd);
}

TEST(Volumes, StatvfsConversion) {
    auto make = [](unsigned long bsize, unsigned long frsize, fsblkcnt_t blocks, fsblkcnt_t bfree) {
        // The struct keyword is needed because a function of the same name hides the type. The
        // braces zero the fields that are not set below.
        struct statvfs st {};
        st.f_bsize = bsize;
        st.f_frsize = frsize;
        st.f_blocks = blocks;
        st.f_bfree = bfree;
        return st;
    };
    // Total is blocks times block size, used is the blocks that are not free: 1000 * 4096 =
    // 4096000 and 750 * 4096 = 3072000. A zero size or block count gives no result. With 20 free
    // of 10 blocks the used space is 0, where an unsigned subtraction would wrap to a huge number.
    const struct {
        struct statvfs st;
        std::optional<VolumeUsage> want;
    } cases[] = {
        {make(4096, 4096, 1000, 250), VolumeUsage{4096000, 3072000}},
        {make(4096, 0, 1000, 250), VolumeUsage{4096000, 3072000}}, // f_frsize 0: f_bsize
        {make(1048576, 512, 1000, 1000), VolumeUsage{512000, 0}},  // f_frsize wins
        {make(0, 0, 1000, 10), std::nullopt},
        {make(4096, 4096, 0, 0), std::nullopt},
        {make(4096, 4096, 10, 20), VolumeUsage{40960, 0}}, // more free than total
    };
    for (const auto& c : cases)
        EXPECT_EQ(usageFromStatvfs(c.st), c.want);
}

TEST(Volumes, UsageOfRealPaths) {
    EXPECT_EQ(volumeUsage(QString()), std::nullopt);
    EXPECT_EQ(volumeUsage(QStringLiteral("/no/such/mount/point")), std::nullopt);
    // The root filesystem exists on any machine but its size differs, so only the relation between
    // the figures is checked.
    const auto root = volumeUsage(QStringLiteral("/"));
    ASSERT_TRUE(root.has_value());
    EXPECT_GT(root->totalBytes, 0u);
    EXPECT_LE(root->usedBytes, root->totalBytes);
}

TEST(Volumes, UsedCapacities) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a mount table whose only block device is mounted at the temporary folder
    SystemRoots roots = fixtureRoots();
    roots.mountInfo = dir.filePath("mountinfo");
    QFile f(roots.mountInfo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("40 1 0:77 / " + QFile::encodeName(dir.path()) + " rw - ext4 /dev/vol1s1 rw\n");
    // Writes out the buffered line; usedCapacities opens the file by its path and could otherwise
    // find it empty.
    f.close();

    auto device = [](const char* bsd, std::optional<QString> volBSD, std::optional<QString> path) {
        DetectedDevice d;
        d.bsd = QString::fromLatin1(bsd);
        d.volumeBSD = std::move(volBSD);
        d.volumePath = std::move(path);
        return d;
    };
    const QList<DetectedDevice> devices = {
        device("known", std::nullopt, QStringLiteral("/")),      // its own path
        device("snapshot", QStringLiteral("vol1"), std::nullopt), // vol1s1 is mounted
        device("unmounted", QStringLiteral("vol2"), std::nullopt),
        device("nothing", std::nullopt, std::nullopt),
        device("gone", std::nullopt, QStringLiteral("/no/such/mount/point")),
    };
    const QMap<QString, VolumeUsage> got = usedCapacities(devices, roots);
    // The keys are the disks' own names, in the map's sorted order. A disk without a usable mount
    // point has no entry at all, rather than one with zeros.
    EXPECT_EQ(got.keys(), (QStringList{"known", "snapshot"}));
    // Other processes write to these filesystems meanwhile: the sizes must match, the used
    // space only stay within them.
    EXPECT_EQ(got.value("known").totalBytes, volumeUsage("/").value().totalBytes);
    EXPECT_EQ(got.value("snapshot").totalBytes, volumeUsage(dir.path()).value().totalBytes);
    EXPECT_LE(got.value("known").usedBytes, got.value("known").totalBytes);
    EXPECT_GT(got.value("snapshot").usedBytes, 0u);
}
