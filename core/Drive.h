// Plain value types of drive monitoring: what discovery finds, what a read gives, the listed drive.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>

namespace brelo {

// One whole physical disk found by discovery.
struct DetectedDevice {
    QString bsd;                       // kernel name of the whole disk ("nvme0n1"); never empty
    QString model;                     // empty when none is reported
    std::optional<QString> volume;     // largest named volume
    std::optional<QString> volumeBSD;  // that volume's block device name ("nvme0n1p2")
    std::optional<QString> volumePath; // its mount path
    uint64_t capacityBytes = 0;
    QString protocolName;              // "PCI-Express", "USB", ... or the localised "Unknown"
    bool smartCapable = false;
    std::optional<QString> serial;
    bool isInternal = true;
    // A built-in disk other than the one the system runs from (see markSystemDrive).
    bool isSecondaryInternal = false;

    bool operator==(const DetectedDevice&) const = default;
};

// One successful read of a drive's SMART / Health log.
struct DriveReading {
    QString model;
    int64_t tempC = 0;             // always 1...120
    QList<int64_t> sensors;        // kept sensors, each 1...120
    int64_t criticalWarning = 0;
    int64_t availableSpare = 0;
    int64_t percentUsed = 0;
    uint64_t unitsWritten = 0;     // one unit = 512000 bytes
    uint64_t powerOnHours = 0;
    uint64_t mediaErrors = 0;

    // The higher of tempC and the hottest sensor.
    int64_t peak() const;

    bool operator==(const DriveReading&) const = default;
};

// Why a read gave no reading.
struct ReadFailure {
    enum class Kind { ioError, notNVMe, noTemperature };
    Kind kind = Kind::ioError;
    int32_t code = 0; // reader status, for ioError

    static ReadFailure ioError(int32_t status) { return {Kind::ioError, status}; }
    static ReadFailure notNVMe() { return {Kind::notNVMe, 0}; }
    static ReadFailure noTemperature() { return {Kind::noTemperature, 0}; }

    // The user text in the current language.
    QString message() const;

    bool operator==(const ReadFailure&) const = default;
};

using ReadResult = std::variant<DriveReading, ReadFailure>;

// Space of the volume on a disk.
struct VolumeUsage {
    uint64_t totalBytes = 0;
    uint64_t usedBytes = 0;
    bool operator==(const VolumeUsage&) const = default;
};

// One drive as the store lists it.
struct Drive {
    QString id;
    QString model;
    std::optional<QString> volume;
    uint64_t capacityBytes = 0;
    std::optional<uint64_t> usedBytes;
    std::optional<uint64_t> usedTotalBytes;
    QString protocolName;
    std::optional<DriveReading> reading;
    std::optional<QString> failure;
    bool enabled = true;
    std::optional<QString> serial;
    std::optional<QString> disambiguation;
    bool isInternal = false;
    // A built-in drive other than the one the system runs from: it keeps a key of its own.
    bool isSecondaryInternal = false;

    // Persistent key for aliases, switches and the pinned drive: "internal" for the built-in
    // drive the system runs from; "sn:" + serial, else "md:" + model + "#" + capacity, for
    // any other drive, with "internal:" before it for another built-in drive.
    QString settingsKey() const;
    // The built-in drive the system runs from, the one whose key is "internal".
    bool isSystemDrive() const { return isInternal && !isSecondaryInternal; }
    // Peak temperature of the reading, none without one.
    std::optional<int64_t> peak() const;
    // The secondary line of the drive's name: volume or model, size, built-in mark, twin
    // label, unreadable mark, joined with " · " (made in Texts.cpp).
    QString subtitle(const QLocale& locale = QLocale()) const;
    // The same line in its parts, in order (the name part first when there is one).
    QStringList subtitleParts(const QLocale& locale = QLocale()) const;
    // The part of the line that names the drive (its volume or model), empty when it has none.
    QString subtitleName() const;

    bool operator==(const Drive&) const = default;
};

// The reading interface.
class DriveReader {
public:
    virtual ~DriveReader() = default;
    virtual ReadResult read(const QString& bsdName) = 0;
};

// Display-choice enumerations, stored by their raw texts.
enum class TempUnit { celsius, fahrenheit };
enum class MenubarMode { hottest, pinned };
enum class MenubarStyle { iconAndTemp, onlyWhenAbnormal, iconOnly };
enum class ListSort { stable, byTemperature };

template <typename E> struct EnumInfo;

template <> struct EnumInfo<TempUnit> {
    static constexpr TempUnit all[] = {TempUnit::celsius, TempUnit::fahrenheit};
};
template <> struct EnumInfo<MenubarMode> {
    static constexpr MenubarMode all[] = {MenubarMode::hottest, MenubarMode::pinned};
};
template <> struct EnumInfo<MenubarStyle> {
    static constexpr MenubarStyle all[] = {MenubarStyle::iconAndTemp,
                                           MenubarStyle::onlyWhenAbnormal, MenubarStyle::iconOnly};
};
template <> struct EnumInfo<ListSort> {
    static constexpr ListSort all[] = {ListSort::stable, ListSort::byTemperature};
};

QString rawValue(TempUnit v);
QString rawValue(MenubarMode v);
QString rawValue(MenubarStyle v);
QString rawValue(ListSort v);

// The case whose raw text equals text exactly; none otherwise.
template <typename E> std::optional<E> fromRaw(const QString& text) {
    for (E e : EnumInfo<E>::all)
        if (rawValue(e) == text)
            return e;
    return std::nullopt;
}

// Localised labels, looked up each time.
QString label(MenubarMode v);
QString label(MenubarStyle v);
QString label(ListSort v);

} // namespace brelo
