// Where discovery and the volume lookup read the system's block devices, mounts and labels.
// Tests point these at small fixture trees.
#pragma once

#include <QString>

namespace brelo {

struct SystemRoots {
    QString sysfs = QStringLiteral("/sys");
    QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    QString udevData = QStringLiteral("/run/udev/data");
    QString byLabel = QStringLiteral("/dev/disk/by-label");
};

} // namespace brelo
