#include "DeviceWatcher.h"

#include "DeviceEventFilter.h"

#include <QSocketNotifier>

#include <libudev.h>
#include <unistd.h>

namespace brelo {

namespace {

// udevd re-broadcasts the kernel's events once it has processed them; without it (a
// container, a minimal system) the kernel's own broadcast is the only source.
const char* eventSource()
{
    return ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
}

// "nvme" + digits + "n" + digits (a namespace), optionally + "p" + digits (its partition).
// Hidden multipath paths ("nvme0c1n1") are not listed; their namespace head has events of its
// own.
bool isNamespaceOrPartitionName(const QByteArray& name)
{
    auto digits = [&](qsizetype& at) {
        const qsizetype start = at;
        while (at < name.size() && name[at] >= '0' && name[at] <= '9')
            ++at;
        return at > start;
    };
    qsizetype at = 4;
    if (!name.startsWith("nvme") || !digits(at) || at >= name.size() || name[at++] != 'n'
        || !digits(at))
        return false;
    if (at == name.size())
        return true;
    return name[at++] == 'p' && digits(at) && at == name.size();
}

QByteArray text(const char* value)
{
    return value ? QByteArray(value) : QByteArray();
}

} // namespace

bool DeviceWatcher::countsAsDriveChange(const DeviceEvent& event)
{
    // A controller arriving or leaving; its other events (asynchronous notices, fabrics
    // reconnects) leave the namespaces as they are.
    if (event.subsystem == "nvme")
        return event.action == "add" || event.action == "remove";
    return event.subsystem == "block" && isNamespaceOrPartitionName(event.name);
}

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent)
{
    m_udev = udev_new();
    if (!m_udev)
        return;
    const char* source = eventSource();
    m_monitor = udev_monitor_new_from_netlink(m_udev, source);
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "block", nullptr) < 0
        || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "nvme", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return;
    }
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0)
        return;
    // Without the drop the watcher still works; it only wakes for events it then ignores.
    m_kernelDrop = installVirtualBlockDrop(fd);
    m_source = QString::fromLatin1(source);
    // The monitor's socket is non-blocking, so draining it never stalls the main thread.
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceWatcher::handleEvents);
}

DeviceWatcher::~DeviceWatcher()
{
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

void DeviceWatcher::handleEvents()
{
    if (!m_monitor)
        return;
    ++m_wakeups;
    int counted = 0;
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        ++m_eventsRead;
        const DeviceEvent event{text(udev_device_get_action(device)),
                                text(udev_device_get_subsystem(device)),
                                text(udev_device_get_sysname(device))};
        if (countsAsDriveChange(event))
            ++counted;
        udev_device_unref(device);
    }
    if (counted > 0 && onChange)
        onChange();
}

} // namespace brelo
