// "--probe": what discovery, the SMART reader and the volume lookup make of every disk.
// "--leaktest": repeated discovery and reads must not grow the resident size.
#include "Discovery.h"
#include "Modes.h"
#include "NVMeReader.h"
#include "Probe.h"
#include "SelfCheck.h"
#include "Texts.h"
#include "Volumes.h"

#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace brelo::diagnostics {

namespace {

// Zero stands for an unknown size here, so it becomes a dash instead of a formatted zero.
QString capacityOrDash(uint64_t bytes) {
    return bytes == 0 ? QStringLiteral("—") : formatCapacity(bytes);
}

QString orDash(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("-");
}

// Sensors 56 and 51 give "[56, 51]", and an empty list gives "[]".
QString sensorList(const QList<int64_t>& sensors) {
    QStringList parts;
    for (int64_t s : sensors)
        parts.append(QString::number(s));
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

// The failure case has to be handled first, because std::get would throw if the result held no
// reading. Written units are turned into bytes at 512000 each: 1000 units are 512,000,000 bytes.
QString readingText(const ReadResult& result) {
    if (const auto* failure = std::get_if<ReadFailure>(&result))
        return QStringLiteral("  →  FAIL ") + failure->message();
    const auto& r = std::get<DriveReading>(result);
    return QStringLiteral("  →  ") + QString::number(r.tempC) + QStringLiteral("°C  sensors=") +
           sensorList(r.sensors) + QStringLiteral("  used=") + QString::number(r.percentUsed) +
           QStringLiteral("%  hours=") + QString::number(r.powerOnHours) +
           QStringLiteral("  written=") + formatBytes(r.unitsWritten * 512000u) +
           QStringLiteral("  model=") + r.model;
}

QString spaceText(const std::optional<VolumeUsage>& usage) {
    if (!usage)
        return QStringLiteral("  space=-");
    // Adding 0.5 before the cut rounds to the nearest whole percent: 2 of 3 bytes is 66.67, then
    // 67.17, then 67. The zero test avoids dividing by zero, whose result can't be converted to an
    // integer.
    const int64_t percent =
        usage->totalBytes == 0
            ? 0
            : int64_t(double(usage->usedBytes) / double(usage->totalBytes) * 100 + 0.5);
    return QStringLiteral("  space=") + capacityOrDash(usage->usedBytes) + QLatin1Char('/') +
           capacityOrDash(usage->totalBytes) + QStringLiteral(" (") + QString::number(percent) +
           QStringLiteral("%)");
}

// Resident size in MB from /proc/self/statm (its second field, in pages); -1 on failure.
double residentMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1.0;
    // simplified() strips the trailing newline and reduces runs of blanks to one space, so field 1
    // is the second number. If it is missing, ok stays false and the result is -1. With 4096-byte
    // pages, 2560 pages give 10 MB.
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    bool ok = false;
    const double pages = fields.size() > 1 ? fields[1].toDouble(&ok) : 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!ok || pageSize <= 0)
        return -1.0;
    return pages * double(pageSize) / 1048576.0;
}

} // namespace

QStringList probeLines(const QList<DetectedDevice>& disks, DriveReader& reader,
                       const SpaceLookup& space) {
    QStringList lines;
    const qsizetype builtIn =
        std::count_if(disks.begin(), disks.end(), [](const auto& d) { return d.isInternal; });
    lines.append(QStringLiteral("detected: ") + QString::number(disks.size()) +
                 QStringLiteral(" disk(s)（内置 ") + QString::number(builtIn) +
                 QStringLiteral(" 块）"));

    qsizetype smart = 0;
    qsizetype smartBuiltIn = 0;
    for (const DetectedDevice& d : disks) {
        QString line = d.bsd + QStringLiteral("  ") + d.protocolName + QStringLiteral("  vol=") +
                       orDash(d.volume) + QStringLiteral("  ") + capacityOrDash(d.capacityBytes) +
                       QStringLiteral("  smart=") +
                       (d.smartCapable ? QStringLiteral("true") : QStringLiteral("false")) +
                       QStringLiteral("  sn=") + orDash(d.serial);
        if (d.isInternal)
            line += QStringLiteral("  [built-in]");
        // Neither reader nor space is called for such a disk; its line ends here and it stays out
        // of both counters below.
        if (!d.smartCapable) {
            lines.append(line + QStringLiteral("  →  SKIP（读不到 NVMe 健康日志，不列入面板）"));
            continue;
        }
        // Counted before the read, so a disk whose read fails still counts as a panel row. With
        // three disks, one of them not capable, the summary says 2 rows and 1 skipped.
        ++smart;
        if (d.isInternal)
            ++smartBuiltIn;
        line += readingText(reader.read(d.bsd));
        line += QStringLiteral("  vol_bsd=") + orDash(d.volumeBSD) + QStringLiteral("  vol_path=") +
                orDash(d.volumePath) + spaceText(space(d));
        lines.append(line);
    }
    lines.append(QStringLiteral("panel: ") + QString::number(smart) + QStringLiteral(" 行（内置 ") +
                 QString::number(smartBuiltIn) + QStringLiteral(" 块；跳过 ") +
                 QString::number(disks.size() - smart) + QStringLiteral(" 块）"));
    return lines;
}

std::pair<QStringList, bool> leakVerdict(int passes, double baselineMB, double finalMB) {
    // From 80.0 to 90.5 MB the growth is 10.5 and passes; a growth of exactly 15 does not. The
    // comparison uses the full values, while the printed ones are rounded to one decimal.
    const double growth = finalMB - baselineMB;
    QStringList lines{QStringLiteral("扫描 %1 轮：RSS %2 → %3 MB（增长 %4 MB）")
                          .arg(passes)
                          .arg(QString::number(baselineMB, 'f', 1),
                               QString::number(finalMB, 'f', 1), QString::number(growth, 'f', 1))};
    const bool stable = growth < 15.0; // false for NaN too
    lines.append(stable ? QStringLiteral("  → 内存稳定")
                        : QStringLiteral("  → 疑似泄漏，增长超出预期"));
    return {lines, stable};
}

int runProbe() {
    NVMeReader reader;
    // The mounts are listed once and serve all disks in the report. The lookup below holds them by
    // reference, so it must not outlive this function.
    const QList<MountedVolume> mounts = mountedVolumeBSDPaths();
    const SpaceLookup space = [&mounts](const DetectedDevice& d) -> std::optional<VolumeUsage> {
        // An unresolved path gives no usage, which the report prints as "space=-".
        const auto path = resolveVolumePath(d.volumeBSD, d.volumePath, mounts);
        return path ? volumeUsage(*path) : std::nullopt;
    };
    for (const QString& line : probeLines(enumerateDrives(), reader, space))
        printLine(line);
    return 0;
}

int runLeakTest() {
    constexpr int passes = 300;
    NVMeReader reader;
    double baseline = -1.0;
    for (int pass = 1; pass <= passes; ++pass) {
        // Discovery runs again in each pass, so its own allocations are tested along with those of
        // the reader, which is one object kept for the whole run. The readings are dropped.
        for (const DetectedDevice& d : enumerateDrives())
            if (d.smartCapable)
                (void)reader.read(d.bsd);
        // The baseline waits for ten passes, so memory that is allocated once and then kept, such
        // as caches, isn't taken for growth. The remaining 290 passes are what the verdict
        // compares.
        if (pass == 10)
            baseline = residentMB();
    }
    const auto [lines, stable] = leakVerdict(passes, baseline, residentMB());
    for (const QString& line : lines)
        printLine(line);
    // The verdict is also the exit status, so a script can use it without parsing the text.
    return stable ? 0 : 1;
}

} // namespace brelo::diagnostics
