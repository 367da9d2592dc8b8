// Texts that several views show: a drive's health summary, its power-on hours, how long ago the
// last update check was, and the program's version and copyright lines. Each takes its inputs
// as arguments; the short forms use the current locale, clock and build values.
#pragma once

#include "Drive.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace brelo {

// "Critical warning" and/or "%@ media errors", else "Normal"; then "Spare %@" when showSpare;
// joined with " · ".
QString healthSummaryText(const DriveReading& reading, bool showSpare,
                          const QLocale& locale = QLocale());

// "—" for 0, else "%@ h" with the grouped number.
QString powerOnHoursText(uint64_t hours, const QLocale& locale = QLocale());

// Whole calendar days from date to now in local time: "today" (also for the future),
// "yesterday", "%lld days ago".
QString lastCheckedText(const QDateTime& date, const QDateTime& now);
QString lastCheckedText(const QDateTime& date);
// The number of whole days lastCheckedText counts (0 for a date in the future).
int64_t wholeDaysBetween(const QDateTime& date, const QDateTime& now);

// "1.4.0 (140)"; the short version "—" when missing; no parentheses without a build.
QString appVersionText(const std::optional<QString>& shortVersion,
                       const std::optional<QString>& build);
QString appVersionText();
// The copyright line compiled into the program (may be empty).
QString appCopyrightText();

} // namespace brelo
