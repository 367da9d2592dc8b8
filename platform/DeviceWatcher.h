// Reports, on the main thread, the device events that can change the drive list: NVMe
// controllers and namespaces coming or going, and any event of a namespace or of its partitions
// (size, partition table, volume label). One change call per batch of such events, none for the
// devices present at start. Events of virtual block devices (loop, device-mapper, zram, md, ram)
// are dropped by the kernel before they wake the process; other disks' events are read and
// ignored.
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace brelo {

// One device event, from the udev daemon or straight from the kernel.
struct DeviceEvent {
    QByteArray action;    // "add", "remove", "change", "bind", ...
    QByteArray subsystem; // "block", "nvme", ...
    QByteArray name;      // the kernel's name: "nvme0n1", "nvme0n1p2", "nvme0", "loop3"
};

class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    // Starts watching at once. Inert (never calls onChange) when no monitor can be had.
    explicit DeviceWatcher(QObject* parent = nullptr);
    ~DeviceWatcher() override;
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // Called once per batch of events that count; set by the owner after construction.
    std::function<void()> onChange;

    // Whether an event can change the drive list (the drives listed are NVMe namespaces).
    static bool countsAsDriveChange(const DeviceEvent& event);

    // True when a monitor is listening.
    bool isActive() const { return m_notifier != nullptr; }
    // "udev" when the device manager's events are watched, "kernel" when the kernel's
    // own events are (no udevd running), empty when inert.
    QString source() const { return m_source; }
    // True when the kernel drops virtual block devices' events for this watcher.
    bool dropsVirtualDevices() const { return m_kernelDrop; }

    // Takes every queued event and calls onChange once when any of them counts.
    void handleEvents();

    // What reached the process so far: how often the watcher was woken to read, and the
    // block and NVMe events it read (counted or not).
    int wakeups() const { return m_wakeups; }
    int eventsRead() const { return m_eventsRead; }

private:
    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QString m_source;
    bool m_kernelDrop = false;
    int m_wakeups = 0;
    int m_eventsRead = 0;
};

} // namespace brelo
