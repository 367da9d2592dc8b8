// "--probe": what discovery, the SMART reader and the volume lookup make of every disk.
// "--leaktest": repeated discovery and reads must not grow the resident size.
#include "Discovery.h"
#include "Modes.h"
#include "NVMeReader.h"
#include "Volumes.h"

#include <QFile>
#include <QLocale>

#include <cstdio>
#include <unistd.h>

namespace brelo::diagnostics {

namespace {

void printLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A fixed-point number with the current locale's decimal separator and no grouping.
QString fixed(double x, int decimals) {
    QString s = QString::number(x, 'f', decimals);
    return s.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Disk capacity in decimal units: "2.0 TB", "500 GB".
QString capacityText(uint64_t bytes) {
    const double gb = double(bytes) / 1e9;
    if (gb >= 1000)
        return fixed(gb / 1000, 1) + QLatin1String(" TB");
    return fixed(gb, 0) + QLatin1String(" GB");
}

// Amount of data written: "—", "12.35 TB", "1.5 GB", "800 MB".
QString bytesText(uint64_t bytes) {
    if (bytes == 0)
        return QStringLiteral("—");
    const double gb = double(bytes) / 1e9;
    if (gb >= 1000)
        return fixed(gb / 1000, 2) + QLatin1String(" TB");
    if (gb >= 1)
        return fixed(gb, 1) + QLatin1String(" GB");
    return fixed(gb * 1000, 0) + QLatin1String(" MB");
}

QString capacityOrDash(uint64_t bytes) {
    return bytes == 0 ? QStringLiteral("—") : capacityText(bytes);
}

QString orDash(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("-");
}

QString sensorList(const QList<int64_t>& sensors) {
    QStringList parts;
    for (int64_t s : sensors)
        parts.append(QString::number(s));
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString readingText(const ReadResult& result) {
    if (const auto* failure = std::get_if<ReadFailure>(&result))
        return QStringLiteral("  →  FAIL ") + failure->message();
    const auto& r = std::get<DriveReading>(result);
    return QStringLiteral("  →  ") + QString::number(r.tempC) + QStringLiteral("°C  sensors=") +
           sensorList(r.sensors) + QStringLiteral("  used=") + QString::number(r.percentUsed) +
           QStringLiteral("%  hours=") + QString::number(r.powerOnHours) +
           QStringLiteral("  written=") + bytesText(r.unitsWritten * 512000u) +
           QStringLiteral("  model=") + r.model;
}

QString spaceText(const std::optional<VolumeUsage>& usage) {
    if (!usage)
        return QStringLiteral("  space=-");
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
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    bool ok = false;
    const double pages = fields.size() > 1 ? fields[1].toDouble(&ok) : 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!ok || pageSize <= 0)
        return -1.0;
    return pages * double(pageSize) / 1048576.0;
}

} // namespace

int runProbe() {
    const QList<DetectedDevice> disks = enumerateDrives();
    const qsizetype builtIn =
        std::count_if(disks.begin(), disks.end(), [](const auto& d) { return d.isInternal; });
    printLine(QStringLiteral("detected: ") + QString::number(disks.size()) +
              QStringLiteral(" disk(s)（内置 ") + QString::number(builtIn) +
              QStringLiteral(" 块）"));

    NVMeReader reader;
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
        if (!d.smartCapable) {
            printLine(line + QStringLiteral("  →  SKIP（读不到 NVMe 健康日志，不列入面板）"));
            continue;
        }
        ++smart;
        if (d.isInternal)
            ++smartBuiltIn;
        line += readingText(reader.read(d.bsd));

        const auto path = resolveVolumePath(d.volumeBSD, d.volumePath, mountedVolumeBSDPaths());
        const auto usage = path ? volumeUsage(*path) : std::nullopt;
        line += QStringLiteral("  vol_bsd=") + orDash(d.volumeBSD) + QStringLiteral("  vol_path=") +
                orDash(d.volumePath) + spaceText(usage);
        printLine(line);
    }
    printLine(QStringLiteral("panel: ") + QString::number(smart) + QStringLiteral(" 行（内置 ") +
              QString::number(smartBuiltIn) + QStringLiteral(" 块；跳过 ") +
              QString::number(disks.size() - smart) + QStringLiteral(" 块）"));
    return 0;
}

int runLeakTest() {
    constexpr int passes = 300;
    NVMeReader reader;
    double baseline = -1.0;
    for (int pass = 1; pass <= passes; ++pass) {
        for (const DetectedDevice& d : enumerateDrives())
            if (d.smartCapable)
                (void)reader.read(d.bsd);
        if (pass == 10)
            baseline = residentMB();
    }
    const double finalMB = residentMB();
    const double growth = finalMB - baseline;
    printLine(QStringLiteral("扫描 %1 轮：RSS %2 → %3 MB（增长 %4 MB）")
                  .arg(passes)
                  .arg(QString::number(baseline, 'f', 1), QString::number(finalMB, 'f', 1),
                       QString::number(growth, 'f', 1)));
    if (growth < 15.0) {
        printLine(QStringLiteral("  → 内存稳定"));
        return 0;
    }
    printLine(QStringLiteral("  → 疑似泄漏，增长超出预期"));
    return 1;
}

} // namespace brelo::diagnostics
