#include "AppStore.h"

#include "DeviceWatcher.h"
#include "FreedesktopNotifications.h"
#include "NVMeReader.h"
#include "Ordering.h"
#include "PanelNavigation.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace brelo {

namespace {

qsizetype countEnabled(const QList<Drive>& drives)
{
    return std::count_if(drives.cbegin(), drives.cend(), [](const Drive& d) { return d.enabled; });
}

} // namespace

AppStore::AppStore(Settings& settings, bool live, QObject* parent)
    : AppStore(settings, live, Parts{}, parent)
{
}

AppStore::AppStore(Settings& settings, bool live, Parts parts, QObject* parent)
    : QObject(parent), m_settings(settings), m_parts(std::move(parts))
{
    if (!m_parts.reader)
        m_parts.reader = std::make_shared<NVMeReader>();
    if (!m_parts.discovery)
        m_parts.discovery = systemDiscovery();
    if (!m_parts.clock)
        m_parts.clock = [] { return QDateTime::currentDateTime(); };
    if (!m_parts.monotonicClock)
        m_parts.monotonicClock = [] { return std::chrono::steady_clock::now(); };
    m_updated = now();

    // One read thread with an event loop of its own, kept for the store's life: passes run
    // one at a time, in order, and a pass wakes it once (a thread pool's hand-over wakes its
    // worker twice or three times).
    m_reader = new QThread(this);
    m_reader->setObjectName(QStringLiteral("Drive reads"));
    m_readerContext = std::make_unique<QObject>();
    m_readerContext->moveToThread(m_reader);
    m_reader->start(QThread::HighPriority);

    m_hotplugDebounce = new QTimer(this);
    m_hotplugDebounce->setSingleShot(true);
    m_hotplugDebounce->setTimerType(Qt::PreciseTimer);
    m_hotplugDebounce->setInterval(hotplugDebounceMs);
    connect(m_hotplugDebounce, &QTimer::timeout, this, [this] { refresh(false); });

    if (!live)
        return;

    // The new interval arrives with the notice, so the timer restarts with it at once.
    connect(&m_settings, &Settings::intervalChanged, this,
            [this](int interval) { startTimerWith(interval); });
    // Switch and order changes are applied on the next turn, when the settings hold them.
    connect(&m_settings, &Settings::enabledChanged, this, &AppStore::applyEnabledFlags,
            Qt::QueuedConnection);
    connect(&m_settings, &Settings::showInternalChanged, this, &AppStore::applyEnabledFlags,
            Qt::QueuedConnection);
    connect(&m_settings, &Settings::listSortChanged, this, &AppStore::resortDrives,
            Qt::QueuedConnection);

    if (m_parts.watchDevices) {
        m_watcher = new DeviceWatcher(this);
        m_watcher->onChange = [store = QPointer<AppStore>(this)] {
            if (store)
                store->deviceChanged();
        };
    }
    startTimer();
    refresh(false);
}

AppStore::~AppStore()
{
    // A pass still running finishes here; its result then finds no store and vanishes.
    m_reader->quit();
    m_reader->wait();
}

QDateTime AppStore::now() const
{
    return m_parts.clock();
}

void AppStore::setDrives(const QList<Drive>& drives)
{
    m_drives = drives;
    emit drivesChanged(m_drives);
}

void AppStore::setOpenedID(const QString& id)
{
    if (m_openedID == id)
        return;
    m_openedID = id;
    emit openedIDChanged(m_openedID);
}

// The detail shown must be of a visible drive; otherwise the panel returns to the list.
void AppStore::closeDetailOfHiddenDrive()
{
    if (m_openedID.isEmpty())
        return;
    const QList<Drive> visible = visibleDrives();
    if (std::none_of(visible.cbegin(), visible.cend(),
                     [&](const Drive& d) { return d.id == m_openedID; }))
        setOpenedID({});
}

void AppStore::setUpdated(const QDateTime& when)
{
    m_updated = when;
    emit updatedChanged(m_updated);
}

void AppStore::setScanning(bool on)
{
    if (m_scanning == on)
        return;
    m_scanning = on;
    emit scanningChanged(on);
}

void AppStore::setRefreshing(bool on)
{
    if (m_refreshing == on)
        return;
    m_refreshing = on;
    emit refreshingChanged(on);
}

int AppStore::timerPeriod(int interval)
{
    return std::max(interval, 3);
}

void AppStore::startTimer()
{
    startTimerWith(m_settings.interval());
}

void AppStore::startTimerWith(int interval)
{
    delete m_timer;
    m_timer = new QTimer(this);
    // A coarse timer may fire a little late, which lets the system batch wake-ups.
    m_timer->setTimerType(Qt::CoarseTimer);
    // In 64 bits: a long stored interval must not wrap around; QTimer takes an int.
    const qint64 periodMs = qint64(timerPeriod(interval)) * 1000;
    m_timer->setInterval(int(std::min<qint64>(periodMs, std::numeric_limits<int>::max())));
    connect(m_timer, &QTimer::timeout, this, [this] { refresh(false); });
    m_timer->start();
}

void AppStore::refresh(bool manual)
{
    // While a hot-plug burst settles, its refresh is due when the quiet period ends; a timer
    // pass now would scan a half-changed device set and give the burst a second scan. The
    // burst's refresh comes within one period (deviceChanged), so this pass is late by at
    // most that. The panel opening reads at once: someone is looking.
    if (!manual && !panelVisible && m_hotplugDebounce->isActive())
        return;
    if (m_busy) {
        m_pendingRefresh = true;
        if (manual) {
            m_pendingManual = true;
            setRefreshing(true);
        }
        return;
    }
    m_busy = true;
    if (manual)
        setRefreshing(true);

    ReadPassInput input;
    input.enabled = m_settings.enabled();
    input.showInternal = m_settings.showInternal();
    input.listSort = m_settings.listSort();
    input.full = manual || panelVisible || m_needsRescan || m_knownDevices.isEmpty()
                 || m_ticksSinceRescan >= rescanBackstopTicks;
    input.generation = m_deviceGeneration;
    if (!input.full) {
        input.devices = m_knownDevices;
        if (!m_settings.notifyHigh() && !m_settings.notifyHealth() && !m_settings.notifyRecover()
            && !panelVisible && m_settings.menubarMode() == MenubarMode::pinned) {
            if (const std::optional<Drive> shown = menubarDrive())
                input.singleID = shown->id;
        }
    }
    for (const Drive& drive : m_drives)
        input.carryOver.insert(drive.id, {drive.reading, drive.failure, drive.usedBytes,
                                          drive.usedTotalBytes});

    emit passStarted(input.full, input.singleID.value_or(QString()));

    auto pass = [input = std::move(input), reader = m_parts.reader, discovery = m_parts.discovery,
                 store = QPointer<AppStore>(this)]() {
        ReadPassResult result = readDrives(input, *reader, *discovery);
        // The application object outlives every store; the store itself may be gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [store, result = std::move(result)]() mutable {
                if (store)
                    store->applyResults(std::move(result));
            },
            Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(m_readerContext.get(), std::move(pass), Qt::QueuedConnection);
}

void AppStore::applyResults(ReadPassResult result)
{
    const qsizetype before = countEnabled(m_drives);

    m_settings.migrateKeysV2(result.drives);
    QList<Drive> drives = std::move(result.drives);
    for (Drive& drive : drives)
        drive.enabled = m_settings.isEnabled(drive);
    assignDisambiguation(drives);
    drives = sortedDrives(drives, result.listSort);
    const qsizetype after = countEnabled(drives);

    setDrives(drives);
    setUpdated(now());
    setScanning(false);
    setRefreshing(false);
    m_busy = false;

    if (result.full) {
        m_knownDevices = std::move(result.devices);
        if (result.generation == m_deviceGeneration)
            m_needsRescan = false;
        m_ticksSinceRescan = 0;
    } else {
        ++m_ticksSinceRescan;
    }

    if (returnsToList(before, after))
        setOpenedID({});
    closeDetailOfHiddenDrive();

    evaluateAlerts();

    if (m_pendingRefresh) {
        const bool manual = m_pendingManual;
        m_pendingRefresh = false;
        m_pendingManual = false;
        QMetaObject::invokeMethod(this, [this, manual] { refresh(manual); }, Qt::QueuedConnection);
    }
}

QList<Drive> AppStore::visibleDrives() const
{
    QList<Drive> visible;
    for (const Drive& drive : m_drives)
        if (drive.enabled)
            visible.append(drive);
    return visible;
}

std::optional<Drive> AppStore::menubarDrive() const
{
    QList<Drive> candidates;
    for (const Drive& drive : m_drives)
        if (drive.enabled && drive.reading)
            candidates.append(drive);
    if (candidates.isEmpty())
        return std::nullopt;

    if (m_settings.menubarMode() == MenubarMode::pinned) {
        const QString pinned = m_settings.pinnedDriveID();
        for (const Drive& drive : candidates)
            if (drive.settingsKey() == pinned)
                return drive;
    }

    QList<Drive> pool;
    for (const Drive& drive : candidates)
        if (!drive.isInternal)
            pool.append(drive);
    if (pool.isEmpty())
        pool = candidates;
    const Drive* best = &pool.first();
    for (const Drive& drive : pool)
        if (*drive.peak() > *best->peak())
            best = &drive;
    return *best;
}

void AppStore::resortDrives()
{
    const QList<Drive> sorted = sortedDrives(m_drives, m_settings.listSort());
    if (sorted != m_drives)
        setDrives(sorted);
}

void AppStore::applyEnabledFlags()
{
    QList<Drive> drives = m_drives;
    bool changed = false;
    for (Drive& drive : drives) {
        const bool on = m_settings.isEnabled(drive);
        if (on != drive.enabled) {
            drive.enabled = on;
            changed = true;
        }
    }
    if (!changed)
        return;

    const qsizetype before = countEnabled(m_drives);
    setDrives(drives);
    if (returnsToList(before, countEnabled(m_drives)))
        setOpenedID({});
    closeDetailOfHiddenDrive();
}

void AppStore::replaceDrives(const QList<Drive>& drives, const QString& openedID)
{
    QList<Drive> labelled = drives;
    assignDisambiguation(labelled);
    setDrives(labelled);
    setOpenedID(openedID);
    setUpdated(now());
    setScanning(false);
}

void AppStore::evaluateAlerts()
{
    AlertSwitches switches;
    switches.thresholdC = m_settings.thresholdC();
    switches.unit = m_settings.unit();
    switches.notifyHigh = m_settings.notifyHigh();
    switches.notifyRecover = m_settings.notifyRecover();
    switches.notifyHealth = m_settings.notifyHealth();
    const QList<DriveNotice> notices =
        brelo::evaluateAlerts(m_alerts, visibleDrives(), switches, m_parts.monotonicClock(),
                              [this](const Drive& drive) { return m_settings.displayName(drive); });
    if (notices.isEmpty())
        return;
    NotificationService* center =
        m_parts.notifications ? m_parts.notifications : FreedesktopNotifications::shared();
    for (const DriveNotice& notice : notices)
        postDriveNotification(center, notice.title, notice.body, notice.driveID);
}

void AppStore::deviceChanged()
{
    ++m_deviceGeneration;
    m_needsRescan = true;
    // Every change restarts the quiet period: a burst gives one scan after its last event.
    // A burst that does not end (a flapping link) is scanned one timer period after its first
    // event, and again a period later, so reading goes on at the interval.
    if (!m_hotplugDebounce->isActive())
        m_burstStarted.start();
    const qint64 untilDue = qint64(timerPeriod(m_settings.interval())) * 1000 - m_burstStarted.elapsed();
    m_hotplugDebounce->start(int(std::clamp<qint64>(untilDue, 0, hotplugDebounceMs)));
}

bool AppStore::hotplugDebouncePending() const
{
    return m_hotplugDebounce->isActive();
}

} // namespace brelo
