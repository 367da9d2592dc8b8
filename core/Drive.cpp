/*
 * Turns drive values into what the rest of the program shows or stores: peak temperatures, failure
 * messages, persistent keys, and the names of the display choices. User texts go through
 * localized() at each call and so follow a change of language. Keys and raw texts are fixed, since
 * saved settings are found by them.
 */
#include "Drive.h"

#include "Localization.h"

#include <algorithm>

namespace brelo {

// Starting from tempC lets an empty sensor list give tempC itself; 40 with sensors 38 and 47 gives
// 47.
int64_t DriveReading::peak() const {
    int64_t p = tempC;
    for (int64_t s : sensors)
        p = std::max(p, s);
    return p;
}

QString ReadFailure::message() const {
    switch (kind) {
    case Kind::ioError:
        // The unsigned cast shows a negative status as its 32-bit pattern: -5 becomes FFFFFFFB. A
        // translation has to keep %X, the spot replaced here.
        return localized("Failed to read the NVMe log page (error 0x%X).")
            .replace(QStringLiteral("%X"),
                     QString::number(static_cast<uint32_t>(code), 16).toUpper());
    case Kind::notNVMe:
        return localized("This drive is connected through a USB bridge, which doesn't pass "
                         "through NVMe health logs.");
    case Kind::noTemperature:
        return localized("The drive reported no valid temperature.");
    }
    return {};
}

QString Drive::settingsKey() const {
    if (isSystemDrive())
        return QStringLiteral("internal");
    // An empty serial counts as none: model "A" with 500 bytes gives "md:A#500", and
    // "internal:md:A#500" on a secondary built-in drive.
    const QString own = serial && !serial->isEmpty()
                            ? QStringLiteral("sn:") + *serial
                            : QStringLiteral("md:") + model + QLatin1Char('#') +
                                  QString::number(capacityBytes);
    return isInternal ? QStringLiteral("internal:") + own : own;
}

std::optional<int64_t> Drive::peak() const {
    if (!reading)
        return std::nullopt;
    return reading->peak();
}

// fromRaw matches these texts exactly, so a changed text no longer matches a value stored under
// the old one.
QString rawValue(TempUnit v) {
    return v == TempUnit::celsius ? QStringLiteral("celsius") : QStringLiteral("fahrenheit");
}
QString rawValue(MenubarMode v) {
    return v == MenubarMode::hottest ? QStringLiteral("hottest") : QStringLiteral("pinned");
}
QString rawValue(MenubarStyle v) {
    switch (v) {
    case MenubarStyle::iconAndTemp:
        return QStringLiteral("iconAndTemp");
    case MenubarStyle::onlyWhenAbnormal:
        return QStringLiteral("onlyWhenAbnormal");
    case MenubarStyle::iconOnly:
        return QStringLiteral("iconOnly");
    }
    return {};
}
QString rawValue(ListSort v) {
    return v == ListSort::stable ? QStringLiteral("stable") : QStringLiteral("byTemperature");
}

QString label(MenubarMode v) {
    return v == MenubarMode::hottest ? localized("Hottest drive") : localized("Choose a drive");
}
QString label(MenubarStyle v) {
    switch (v) {
    case MenubarStyle::iconAndTemp:
        return localized("Icon + temperature");
    case MenubarStyle::onlyWhenAbnormal:
        return localized("Only when abnormal");
    case MenubarStyle::iconOnly:
        return localized("Icon only");
    }
    return {};
}
QString label(ListSort v) {
    return v == ListSort::stable ? localized("Stable order") : localized("By temperature");
}

} // namespace brelo
