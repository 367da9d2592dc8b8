// Heat and health alert rules: a per-drive heat state machine, notice spacing and health
// episodes. Pure: the caller passes the drives, the switches and the time.
#pragma once

#include "Drive.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace brelo {

class NotificationService;

// Heat state of one drive.
struct HeatWatch {
    int streak = 0;         // consecutive readings at or above the threshold, capped at 3
    bool confirmed = false; // in a confirmed hot episode

    bool operator==(const HeatWatch&) const = default;
};

// A confirmed hot drive is released only below this many degrees under the threshold.
constexpr int64_t heatReleaseBandC = 3;
// Readings at or above the threshold needed to confirm a hot drive.
constexpr int heatConfirmStreak = 3;
// Minimum spacing of heat and cool-down notices of one drive, in seconds.
constexpr double hotNoticeCooldown = 300.0;

// The next heat state of a drive after a reading with the given peak.
HeatWatch nextHeatWatch(const HeatWatch& old, int64_t peakC, int64_t thresholdC);

// A point in time on a clock that only runs forward: the spacing of notices is elapsed time,
// which a wall clock set back or forward must not change.
using MonotonicTime = std::chrono::steady_clock::time_point;

// Alert state, keyed by drive id.
struct AlertState {
    QHash<QString, HeatWatch> heatWatches;
    QSet<QString> healthAlerted;
    QHash<QString, MonotonicTime> lastHotNotice;
};

struct AlertSwitches {
    int64_t thresholdC = 75;
    TempUnit unit = TempUnit::celsius;
    bool notifyHigh = true;
    bool notifyRecover = true;
    bool notifyHealth = true;
};

enum class DriveNoticeKind { heat, coolDown, health };

// One notice to post, with its texts already filled in.
struct DriveNotice {
    DriveNoticeKind kind = DriveNoticeKind::heat;
    QString driveID;
    QString title;
    QString body;

    bool operator==(const DriveNotice&) const = default;
};

// Runs the rules over the visible drives (in list order) and returns the notices to post.
// displayName gives a drive's shown name.
QList<DriveNotice> evaluateAlerts(AlertState& state, const QList<Drive>& visibleDrives,
                                  const AlertSwitches& switches, MonotonicTime now,
                                  const std::function<QString(const Drive&)>& displayName);

// Posts one drive notification: title, body, the default sound, the drive id under
// "brelo.drive" when given; a fresh notification each time.
void postDriveNotification(NotificationService* center, const QString& title, const QString& body,
                           const std::optional<QString>& driveID);

} // namespace brelo
