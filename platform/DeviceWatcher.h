// Reports arrivals and removals of block devices (disks, partitions, loop devices, card
// readers, USB sticks) on the main thread: one change call per batch of events, none for the
// devices present at start.
#pragma once

#include <QObject>

#include <functional>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace brelo {

class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    // Starts watching at once. Inert (never calls onChange) when no monitor can be had.
    explicit DeviceWatcher(QObject* parent = nullptr);
    ~DeviceWatcher() override;
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // Called once per batch of device events; set by the owner after construction.
    std::function<void()> onChange;

    // True when a monitor is listening.
    bool isActive() const { return m_notifier != nullptr; }
    // "udev" when the device manager's events are watched, "kernel" when the kernel's
    // own events are (no udevd running), empty when inert.
    QString source() const { return m_source; }

    // Takes every queued event and calls onChange once when there was any.
    void handleEvents();

private:
    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QString m_source;
};

} // namespace brelo
