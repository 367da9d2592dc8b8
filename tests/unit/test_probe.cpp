/*
 * Checks the text of the drive probe in three ways. Hand-built devices, a table of canned health
 * readings and a lookup of volume space go through probeLines, and the output is compared line by
 * line. Pairs of memory figures go through leakVerdict to pin its limit and rounding. Finally the
 * built program runs with --probe, and its output is matched against what enumerateDrives returns
 * in the test process, so that test depends on the machine's real drives.
 */
#include "Discovery.h"
#include "Probe.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace brelo;
using namespace brelo::diagnostics;

// Stays outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// which searches QString's own namespace, the global one.
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

class TableReader : public DriveReader {
public:
    QMap<QString, ReadResult> results;
    // A name with no entry reads as not NVMe, which is how a test asks for a SKIP line: leave the
    // disk out of the table.
    ReadResult read(const QString& bsd) override { return results.value(bsd, ReadFailure::notNVMe()); }
};

// Leaves volumeBSD and volumePath unset; a caller that wants them printed assigns them afterwards.
DetectedDevice disk(const char* bsd, const char* protocol, std::optional<QString> volume,
                    uint64_t capacity, bool smart, std::optional<QString> serial, bool internal) {
    DetectedDevice d;
    d.bsd = QString::fromLatin1(bsd);
    d.protocolName = QString::fromLatin1(protocol);
    d.volume = std::move(volume);
    d.capacityBytes = capacity;
    d.smartCapable = smart;
    d.serial = std::move(serial);
    d.isInternal = internal;
    return d;
}

} // namespace

TEST(Probe, Lines) {
    DetectedDevice builtIn =
        disk("nvme0n1", "PCI-Express", "Fedora", 1000204886016ull, true, "S5GX", true);
    builtIn.volumeBSD = "nvme0n1p2";
    builtIn.volumePath = "/";
    // Gets no entry in the reader below, so it is skipped and left out of the panel count.
    const DetectedDevice enclosure =
        disk("sda", "USB", "T7", 1000204886016ull, false, std::nullopt, false);
    const DetectedDevice failing =
        disk("nvme1n1", "PCI-Express", std::nullopt, 0, true, std::nullopt, false);
    DetectedDevice unmounted =
        disk("nvme2n1", "PCI-Express", "Backup", 500107862016ull, true, "X1", false);
    unmounted.volumeBSD = "nvme2n1p1";

    TableReader reader;
    DriveReading r;
    r.model = "Samsung SSD 980 PRO 1TB";
    r.tempC = 41;
    r.sensors = {41, 38};
    r.percentUsed = 3;
    r.powerOnHours = 1234;
    // NVMe counts data units of 512,000 bytes: 24414063 × 512,000 is about 12.5 × 10^12, printed
    // as 12.50 TB.
    r.unitsWritten = 24414063;
    reader.results.insert("nvme0n1", r);
    // The code is printed as unsigned 32-bit hex, so -4 becomes 0xFFFFFFFC. A failed read still
    // counts as a panel row, unlike a skipped drive.
    reader.results.insert("nvme1n1", ReadFailure::ioError(-4));
    DriveReading cool = r;
    cool.sensors = {};
    // Zero units print as a dash, not as 0.00 TB.
    cool.unitsWritten = 0;
    reader.results.insert("nvme2n1", cool);

    const QMap<QString, VolumeUsage> usage = {
        {"nvme0n1", {494300000000ull, 100200000000ull}},
        {"nvme2n1", {500000000000ull, 0}},
    };
    const SpaceLookup space = [&](const DetectedDevice& d) -> std::optional<VolumeUsage> {
        // Without this check, value() would return a default VolumeUsage for an absent disk, and
        // the "space=-" case would go untested.
        if (!usage.contains(d.bsd))
            return std::nullopt;
        return usage.value(d.bsd);
    };

    const struct {
        QList<DetectedDevice> disks;
        QStringList want;
    } cases[] = {
        {{builtIn, enclosure},
         {"detected: 2 disk(s)（内置 1 块）",
          "nvme0n1  PCI-Express  vol=Fedora  1.0 TB  smart=true  sn=S5GX  [built-in]  →  41°C  "
          "sensors=[41, 38]  used=3%  hours=1234  written=12.50 TB  model=Samsung SSD 980 PRO 1TB"
          "  vol_bsd=nvme0n1p2  vol_path=/  space=100 GB/494 GB (20%)",
          "sda  USB  vol=T7  1.0 TB  smart=false  sn=-  →  SKIP（读不到 NVMe 健康日志，不列入面板）",
          "panel: 1 行（内置 1 块；跳过 1 块）"}},
        {{failing, unmounted},
         {"detected: 2 disk(s)（内置 0 块）",
          "nvme1n1  PCI-Express  vol=-  —  smart=true  sn=-  →  FAIL Failed to read the NVMe log "
          "page (error 0xFFFFFFFC).  vol_bsd=-  vol_path=-  space=-",
          "nvme2n1  PCI-Express  vol=Backup  500 GB  smart=true  sn=X1  →  41°C  sensors=[]  "
          "used=3%  hours=1234  written=—  model=Samsung SSD 980 PRO 1TB  vol_bsd=nvme2n1p1  "
          "vol_path=-  space=—/500 GB (0%)",
          "panel: 2 行（内置 0 块；跳过 0 块）"}},
        {{}, {"detected: 0 disk(s)（内置 0 块）", "panel: 0 行（内置 0 块；跳过 0 块）"}},
    };
    for (const auto& c : cases) {
        const QStringList got = probeLines(c.disks, reader, space);
        // Stops here on a size mismatch, since the loop indexes both lists.
        ASSERT_EQ(got.size(), c.want.size()) << got.join('\n').toStdString();
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.want[i]);
    }
}

TEST(Probe, LeakVerdict) {
    // The limit lies between 14.9 (stable) and 15.0 (leak). Growth comes from the unrounded
    // figures: 10.04 to 10.06 shows as 10.0 → 10.1 yet grows 0.0. A NaN must count as unstable;
    // its null text skips the first-line check.
    const struct {
        double baseline, final;
        bool stable;
        const char* first;
    } cases[] = {
        {10.04, 10.06, true, "扫描 300 轮：RSS 10.0 → 10.1 MB（增长 0.0 MB）"},
        {10.0, 24.9, true, "扫描 300 轮：RSS 10.0 → 24.9 MB（增长 14.9 MB）"},
        {10.0, 25.0, false, "扫描 300 轮：RSS 10.0 → 25.0 MB（增长 15.0 MB）"},
        {-1.0, 30.0, false, "扫描 300 轮：RSS -1.0 → 30.0 MB（增长 31.0 MB）"},
        {10.0, std::nan(""), false, nullptr},
    };
    for (const auto& c : cases) {
        const auto [lines, stable] = leakVerdict(300, c.baseline, c.final);
        EXPECT_EQ(stable, c.stable) << c.final;
        ASSERT_EQ(lines.size(), 2);
        if (c.first) {
            EXPECT_EQ(lines[0], QString::fromUtf8(c.first));
        }
        EXPECT_EQ(lines[1], stable ? QStringLiteral("  → 内存稳定")
                                   : QStringLiteral("  → 疑似泄漏，增长超出预期"));
    }
}

// The real executable on this machine: every disk discovery finds has its line, skipped
// exactly when its health log cannot be read, and the counts agree.
TEST(Probe, ThisMachine) {
    // The drives must stay the same until the program has done its own scan, or the counts below
    // differ.
    const QList<DetectedDevice> disks = enumerateDrives();
    QProcess p;
    // BRELO_EXE must hold the program's path; if it is unset nothing starts and the wait fails.
    p.start(qEnvironmentVariable("BRELO_EXE"), {"--probe"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QString all = lines.join('\n');
    // Two extra lines: the "detected" header and the "panel" footer.
    ASSERT_EQ(lines.size(), disks.size() + 2) << all.toStdString();
    const qsizetype builtIn =
        std::count_if(disks.begin(), disks.end(), [](const auto& d) { return d.isInternal; });
    EXPECT_EQ(lines.first(), QStringLiteral("detected: %1 disk(s)（内置 %2 块）")
                                 .arg(disks.size())
                                 .arg(builtIn));
    qsizetype listed = 0;
    for (const DetectedDevice& d : disks) {
        SCOPED_TRACE(d.bsd.toStdString());
        // The anchor and the two trailing spaces keep a name such as nvme0n1 from also matching
        // nvme0n10.
        const QStringList mine = lines.filter(QRegularExpression("^" + QRegularExpression::escape(d.bsd) + "  "));
        ASSERT_EQ(mine.size(), 1) << all.toStdString();
        EXPECT_TRUE(mine[0].startsWith(d.bsd + "  " + d.protocolName + "  ")) << mine[0].toStdString();
        EXPECT_TRUE(mine[0].contains(d.smartCapable ? "  smart=true  " : "  smart=false  "));
        // Compares two booleans, so it fails for a missing SKIP as well as an unexpected one; a
        // FAIL line passes for a capable drive.
        EXPECT_EQ(mine[0].endsWith("  →  SKIP（读不到 NVMe 健康日志，不列入面板）"), !d.smartCapable)
            << mine[0].toStdString();
        listed += d.smartCapable ? 1 : 0;
    }
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("panel: %1 行").arg(listed)))
        << lines.last().toStdString();
}
