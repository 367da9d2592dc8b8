/*
 * Works out which heat, cool-down and health notices a set of drive readings calls for, and
 * separately hands a single notice to a notification service. evaluateAlerts first forgets drives
 * that are no longer candidates, then moves each remaining drive's heat watch one step with
 * nextHeatWatch and compares the old watch with the new. Notices come from changes between calls,
 * so the caller must pass the same AlertState each time. The returned notices are not posted here;
 * that takes a call to postDriveNotification.
 */
#include "Alerts.h"

#include "Localization.h"
#include "Notifications.h"
#include "OutsideText.h"
#include "Texts.h"

#include <algorithm>

namespace brelo {

HeatWatch nextHeatWatch(const HeatWatch& old, int64_t peakC, int64_t thresholdC)
{
    if (peakC >= thresholdC) {
        // Capped so that a long hot spell cannot grow the streak without end. Were
        // heatConfirmStreak 3, four hot readings would give 1, 2, 3, 3, confirmed from the third
        // on.
        const int streak = std::min(old.streak + 1, heatConfirmStreak);
        return {streak, old.confirmed || streak == heatConfirmStreak};
    }
    if (peakC >= thresholdC - heatReleaseBandC)
        return old; // inside the band: neither adds to the streak nor ends the episode
    // Below the band an unfinished streak is lost too, so the drive has to build it anew.
    return {};
}

namespace {

QString degrees(int64_t celsius, TempUnit unit)
{
    return temperatureText(celsius, false, unit == TempUnit::fahrenheit);
}

bool spacedEnough(const AlertState& state, const QString& id, MonotonicTime now)
{
    const auto last = state.lastHotNotice.constFind(id);
    if (last == state.lastHotNotice.constEnd())
        return true;
    return now - *last >= std::chrono::duration<double>(hotNoticeCooldown);
}

} // namespace

QList<DriveNotice> evaluateAlerts(AlertState& state, const QList<Drive>& visibleDrives,
                                  const AlertSwitches& switches, MonotonicTime now,
                                  const std::function<QString(const Drive&)>& displayName)
{
    QList<const Drive*> candidates;
    QSet<QString> ids;
    for (const Drive& drive : visibleDrives) {
        if (drive.enabled && drive.reading && !drive.isInternal) {
            candidates.append(&drive);
            ids.insert(drive.id);
        }
    }

    // A drive that left the candidates starts afresh when it comes back.
    state.heatWatches.removeIf([&](auto it) { return !ids.contains(it.key()); });
    // A single call in which the drive is disabled or has no reading is enough to drop its
    // cooldown along with its streak.
    state.lastHotNotice.removeIf([&](auto it) { return !ids.contains(it.key()); });
    state.healthAlerted.removeIf([&](const QString& id) { return !ids.contains(id); });

    QList<DriveNotice> notices;
    const int64_t threshold = switches.thresholdC;
    for (const Drive* drive : candidates) {
        // The name is outside text: one line, bounded, so the title stays a title.
        const QString name = boundedText(shownText(displayName(*drive)), shownNameLimit);
        const DriveReading& reading = *drive->reading;
        const int64_t peak = reading.peak();

        const HeatWatch old = state.heatWatches.value(drive->id);
        const HeatWatch next = nextHeatWatch(old, peak, threshold);
        // Stored whatever the switches say: a confirmation reached while heat notices are off is
        // not announced when they are turned on later.
        state.heatWatches.insert(drive->id, next);

        // Heat and cool-down notices share one timestamp per drive. A change that comes too soon
        // after the last notice is dropped, not delayed, because the next call no longer sees it
        // as a change.
        const bool spaced = spacedEnough(state, drive->id, now);
        if (next.confirmed && !old.confirmed) {
            if (switches.notifyHigh && spaced) {
                notices.append({DriveNoticeKind::heat, drive->id,
                                localizedFormat("%@ is running hot", {name}),
                                localizedFormat("Currently %@, above the %@ threshold.",
                                                {degrees(peak, switches.unit),
                                                 degrees(threshold, switches.unit)})});
                state.lastHotNotice.insert(drive->id, now);
            }
        } else if (old.confirmed && !next.confirmed) {
            if (switches.notifyRecover && spaced) {
                notices.append({DriveNoticeKind::coolDown, drive->id,
                                localizedFormat("%@ has cooled down", {name}),
                                localizedFormat("Currently %@.", {degrees(peak, switches.unit)})});
                state.lastHotNotice.insert(drive->id, now);
            }
        }

        // With the switch off the marks stay as they are, so a drive already reported and still
        // failing is not reported again when it is turned back on.
        if (switches.notifyHealth) {
            if (reading.criticalWarning != 0 || reading.mediaErrors != 0) {
                if (!state.healthAlerted.contains(drive->id)) {
                    notices.append({DriveNoticeKind::health, drive->id,
                                    localizedFormat("%@ health warning", {name}),
                                    localized("SMART reported a warning bit or a data integrity error.")});
                    state.healthAlerted.insert(drive->id);
                }
            } else {
                // A reading without either sign re-arms the notice for the next time one appears.
                state.healthAlerted.remove(drive->id);
            }
        }
    }
    return notices;
}

void postDriveNotification(NotificationService* center, const QString& title, const QString& body,
                           const std::optional<QString>& driveID)
{
    if (!center)
        return;
    NotificationRequest request;
    request.title = title;
    request.body = body;
    request.sound = true;
    if (driveID)
        request.userInfo.insert(QStringLiteral("brelo.drive"), *driveID);
    center->post(request);
}

} // namespace brelo
