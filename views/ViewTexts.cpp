/*
 * Turns raw values into the localized strings that views display. Each function works from its
 * arguments alone and keeps nothing between calls. The update-check texts rest on one day count,
 * and the overloads with fewer arguments add the current clock or the compiled-in build values
 * before handing over to the full forms.
 */
#include "ViewTexts.h"

#include "BuildInfo.h"
#include "Localization.h"
#include "Theme.h"

#include <QStringList>

namespace brelo {

QString healthSummaryText(const DriveReading& reading, bool showSpare, const QLocale& locale) {
    QStringList parts;
    if (reading.criticalWarning > 0)
        parts << localized("Critical warning");
    if (reading.mediaErrors != 0)
        parts << localizedFormat("%@ media errors",
                                 {Theme::groupedNumber(reading.mediaErrors, locale)});
    // This test comes before the spare part is added, so a drive without problems reads "Normal ·
    // Spare 100%" rather than the spare alone.
    if (parts.isEmpty())
        parts << localized("Normal");
    if (showSpare)
        parts << localizedFormat("Spare %@",
                                 {QString::number(reading.availableSpare) + QLatin1Char('%')});
    return parts.join(QStringLiteral(" · "));
}

QString powerOnHoursText(uint64_t hours, const QLocale& locale) {
    if (hours == 0)
        return QStringLiteral("—");
    return localizedFormat("%@ h", {Theme::groupedNumber(hours, locale)});
}

int64_t wholeDaysBetween(const QDateTime& date, const QDateTime& now) {
    const QDateTime from = date.toLocalTime();
    const QDateTime to = now.toLocalTime();
    // Past this point from is earlier than to, so daysTo below cannot be negative.
    if (!from.isValid() || !to.isValid() || from >= to)
        return 0;
    // Counting midnights would call a check three hours ago, before midnight, "yesterday":
    // count the whole days that fit instead.
    int64_t days = from.date().daysTo(to.date());
    // From Monday 22:00 to Wednesday 09:00 daysTo gives 2, but two days on is Wednesday 22:00,
    // past now, so the result is 1, "yesterday".
    while (days > 0 && from.addDays(days) > to)
        --days;
    return days;
}

QString lastCheckedText(const QDateTime& date, const QDateTime& now) {
    const int64_t days = wholeDaysBetween(date, now);
    if (days < 1)
        return localized("today");
    if (days == 1)
        return localized("yesterday");
    return localizedFormat("%lld days ago", {qlonglong(days)});
}

QString lastCheckedText(const QDateTime& date) {
    return lastCheckedText(date, QDateTime::currentDateTime());
}

QString appVersionText(const std::optional<QString>& shortVersion,
                       const std::optional<QString>& build) {
    const QString shortText = shortVersion.value_or(QStringLiteral("—"));
    const QString buildText = build.value_or(QString());
    // A missing build and an empty one both end here, leaving the short version without
    // parentheses.
    if (buildText.isEmpty())
        return shortText;
    return shortText + QStringLiteral(" (") + buildText + QLatin1Char(')');
}

QString appVersionText() {
    return appVersionText(QString::fromUtf8(build::version),
                          QString::fromUtf8(build::buildNumber));
}

QString appCopyrightText() { return QString::fromUtf8(build::copyright); }

} // namespace brelo
