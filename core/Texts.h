// Short display texts of drive monitoring: temperatures, sizes, amounts written, used space.
// Numbers follow the given locale for the decimal separator only; unit letters are fixed.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace brelo {

// Whole degrees in the chosen unit, no unit mark; "—" when missing.
QString temperatureValueText(int64_t celsius, bool missing, bool fahrenheit);

// temperatureValueText followed by "°C" or "°F" (also after the em dash).
QString temperatureText(int64_t celsius, bool missing, bool fahrenheit);

// Disk size: "2.0 TB" from 1000 GB up, else "500 GB" (decimal units).
QString formatCapacity(uint64_t bytes, const QLocale& locale = QLocale());

// Amount of data: "12.35 TB", "1.5 GB", "0 MB"; "—" for nothing.
QString formatBytes(uint64_t bytes, const QLocale& locale = QLocale());

// Used space: the capacity text of used, " · " and the rounded percentage of total
// (at least 1 when anything is used); the capacity text alone when total is 0.
QString formatUsage(uint64_t usedBytes, uint64_t totalBytes, const QLocale& locale = QLocale());

} // namespace brelo
