// The observable monitoring state: the drive list, the panel's navigation state and the
// machinery that decides when and how widely to refresh. Everything here lives on the main
// thread; only the read pass runs on the store's worker thread, on values captured for it.
#pragma once

#include "Alerts.h"
#include "Drive.h"
#include "ReadPass.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThread;
class QTimer;

namespace brelo {

class DeviceWatcher;
class NotificationService;
class Settings;

class AppStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<brelo::Drive> drives READ drives NOTIFY drivesChanged)
    Q_PROPERTY(QString openedID READ openedID WRITE setOpenedID NOTIFY openedIDChanged)
    Q_PROPERTY(QDateTime updated READ updated NOTIFY updatedChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    using Clock = std::function<QDateTime()>;
    using MonotonicClock = std::function<MonotonicTime()>;

    // What a store works with; the live store uses the system's parts.
    struct Parts {
        std::shared_ptr<DriveReader> reader;          // default: the NVMe reader
        std::shared_ptr<DriveDiscovery> discovery;    // default: the system's discovery
        NotificationService* notifications = nullptr; // default: the desktop's notification server
        Clock clock;                                  // default: the current time
        MonotonicClock monotonicClock;                // default: the steady clock; spaces notices
        bool watchDevices = true;                     // live only: install the hot-plug watcher
    };

    // live: subscribe to the settings, watch for devices, start the timer and refresh at once.
    // Otherwise only the initial values (fixtures fill it with replaceDrives).
    AppStore(Settings& settings, bool live, QObject* parent = nullptr);
    AppStore(Settings& settings, bool live, Parts parts, QObject* parent = nullptr);
    ~AppStore() override;

    // Published state.
    const QList<Drive>& drives() const { return m_drives; }
    // Id of the drive whose detail the panel shows; empty = the list.
    QString openedID() const { return m_openedID; }
    void setOpenedID(const QString& id);
    QDateTime updated() const { return m_updated; }
    bool scanning() const { return m_scanning; }
    bool refreshing() const { return m_refreshing; }

    // Set by the shell: true while the panel is shown.
    bool panelVisible = false;

    // Asks for a refresh; manual for the menu's and the panel's refresh commands.
    void refresh(bool manual);
    // The switched-on drives, in list order.
    QList<Drive> visibleDrives() const;
    // The drive the menu bar shows.
    std::optional<Drive> menubarDrive() const;
    // Re-sorts by the current list order; publishes nothing when the order stands.
    void resortDrives();
    // Recomputes every drive's on/off flag from the current settings.
    void applyEnabledFlags();
    // Puts a given list in place (fixtures and tests).
    void replaceDrives(const QList<Drive>& drives, const QString& openedID = {});
    // (Re)starts the refresh timer with the current interval.
    void startTimer();
    // Runs the heat and health rules over the visible drives and posts their notices.
    void evaluateAlerts();
    // Called on each device change: marks the known devices stale and refreshes after a
    // short quiet period, or one timer period after the burst began, whichever is first.
    void deviceChanged();

    // Refresh period for an interval setting, in seconds: never below 3.
    static int timerPeriod(int interval);
    // Quiet period after the last device change before the refresh, in milliseconds.
    static constexpr int hotplugDebounceMs = 400;
    // A full scan is forced once this many passes were applied since the last one.
    static constexpr int rescanBackstopTicks = 10;

    // Inspection (tests, diagnostics).
    const QTimer* refreshTimer() const { return m_timer; }
    bool hotplugDebouncePending() const;
    const DeviceWatcher* watcher() const { return m_watcher; }
    const QList<DetectedDevice>& knownDevices() const { return m_knownDevices; }
    bool needsRescan() const { return m_needsRescan; }
    int ticksSinceRescan() const { return m_ticksSinceRescan; }
    bool busy() const { return m_busy; }
    const AlertState& alertState() const { return m_alerts; }
    Settings& settings() const { return m_settings; }

signals:
    void drivesChanged(const QList<brelo::Drive>& drives);
    void openedIDChanged(const QString& openedID);
    void updatedChanged(const QDateTime& updated);
    void scanningChanged(bool scanning);
    void refreshingChanged(bool refreshing);
    // A pass was submitted to the worker (full: a full scan; singleID: the one drive read).
    void passStarted(bool full, const QString& singleID);

private:
    void setDrives(const QList<Drive>& drives);
    void setUpdated(const QDateTime& when);
    void closeDetailOfHiddenDrive();
    void setScanning(bool on);
    void setRefreshing(bool on);
    QDateTime now() const;
    void applyResults(ReadPassResult result);
    void startTimerWith(int interval);
    bool enabledFlag(const Drive& drive) const;

    Settings& m_settings;
    Parts m_parts;

    QList<Drive> m_drives;
    QString m_openedID;
    QDateTime m_updated;
    bool m_scanning = true;
    bool m_refreshing = false;

    // The read thread and an object living on it that runs each pass.
    QThread* m_reader = nullptr;
    std::unique_ptr<QObject> m_readerContext;
    QTimer* m_timer = nullptr;
    bool m_busy = false;
    AlertState m_alerts;
    DeviceWatcher* m_watcher = nullptr;
    QTimer* m_hotplugDebounce = nullptr;
    QElapsedTimer m_burstStarted; // first change of the burst the debounce waits out
    QList<DetectedDevice> m_knownDevices;
    bool m_needsRescan = true;
    int m_deviceGeneration = 0;
    int m_ticksSinceRescan = 0;
    bool m_pendingRefresh = false;
    bool m_pendingManual = false;
};

} // namespace brelo
