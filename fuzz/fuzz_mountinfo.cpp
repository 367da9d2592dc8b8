// The mount table (/proc/self/mountinfo format) with any text in it, and the volume lookup on
// the list it gives. Device numbers resolve against a sysfs root that does not exist, so the
// names come from the mount sources.
#include "Volumes.h"

#include <cstdlib>

using namespace brelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray table(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<MountedVolume> mounts =
        parseMountInfo(table, QStringLiteral("/nonexistent/brelo-fuzz-sysfs"));
    for (const MountedVolume& m : mounts) {
        if (m.bsd.isEmpty() || m.bsd.contains(QLatin1Char('/')))
            std::abort(); // a kernel name is one path element
        if (m.path.startsWith(QLatin1String("/proc/")) || m.path == QLatin1String("/sys"))
            std::abort(); // the system's own folders stay out
        const std::optional<QString> path = resolveVolumePath(m.bsd, std::nullopt, mounts);
        if (!path)
            std::abort(); // every listed volume is found by its own name
        (void)resolveVolumePath(m.bsd.left(m.bsd.size() / 2), std::nullopt, mounts);
    }
    return 0;
}
