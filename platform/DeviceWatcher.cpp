#include "DeviceWatcher.h"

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

} // namespace

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent)
{
    m_udev = udev_new();
    if (!m_udev)
        return;
    const char* source = eventSource();
    m_monitor = udev_monitor_new_from_netlink(m_udev, source);
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "block", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return;
    }
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0)
        return;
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
    int events = 0;
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        udev_device_unref(device);
        ++events;
    }
    if (events > 0 && onChange)
        onChange();
}

} // namespace brelo
