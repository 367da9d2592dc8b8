// The hot-plug watcher's choice of events, on device events recorded from real machines: NVMe
// controllers and namespaces coming or going count, loop, zram and other disks' events do not;
// and the kernel-side drop of virtual block devices' events, in both message formats, on a
// socket and on this machine's own loop device.
#include "DeviceEventFilter.h"
#include "DeviceWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace brelo;

namespace {

struct Recorded {
    bool counts = false;
    QByteArray header;            // "change@/devices/..."
    QList<QByteArray> properties; // "ACTION=change", "DEVPATH=...", ...
    QByteArray property(const char* key) const {
        const QByteArray prefix = QByteArray(key) + '=';
        for (const QByteArray& p : properties)
            if (p.startsWith(prefix))
                return p.mid(prefix.size());
        return {};
    }
    bool virtualBlock() const { return property("DEVPATH").startsWith("/devices/virtual/block/"); }
    QString label() const { return QString::fromUtf8(header); }
};

QList<Recorded> recordedEvents() {
    QFile f(QStringLiteral(BRELO_TEST_DATA "/uevents/recorded.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Recorded> out;
    int counts = -1; // the comment line's verdict for the next event; -1 before one
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("# counts:") || line.startsWith("# ignored:")) {
            counts = line.startsWith("# counts:");
        } else if (line.isEmpty() || line.startsWith('#')) {
            continue;
        } else if (counts >= 0 && line.contains("@/")) {
            out.append({counts == 1, line, {}});
            counts = -1;
        } else if (!out.isEmpty()) {
            out.last().properties.append(line);
        }
    }
    return out;
}

// The kernel's message: the header and the properties, each ending in a zero.
QByteArray kernelMessage(const Recorded& e) {
    QByteArray m = e.header + '\0';
    for (const QByteArray& p : e.properties)
        m += p + '\0';
    return m;
}

// The udev daemon's message for the same event: its 40-byte header, then the properties.
QByteArray udevMessage(const QList<QByteArray>& properties, quint32 propertiesOffset = 40) {
    QByteArray body;
    for (const QByteArray& p : properties)
        body += p + '\0';
    QByteArray m(40, '\0');
    std::memcpy(m.data(), "libudev", 8);
    const quint32 magic = qToBigEndian<quint32>(0xfeedcafe);
    const quint32 headerSize = 40;
    const quint32 length = quint32(body.size());
    std::memcpy(m.data() + 8, &magic, 4);
    std::memcpy(m.data() + 12, &headerSize, 4);
    std::memcpy(m.data() + 16, &propertiesOffset, 4);
    std::memcpy(m.data() + 20, &length, 4);
    m += QByteArray(int(propertiesOffset) - 40, '\0');
    return m + body;
}

// Sends each message through a datagram socket carrying the drop (in front of a program that
// accepts everything) and gives back the indexes of those that came through.
QList<int> passed(const QList<QByteArray>& messages) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair) != 0)
        return {-1};
    const std::vector<sock_filter> program = dropVirtualBlockEvents({});
    sock_fprog fprog{static_cast<unsigned short>(program.size()),
                     const_cast<sock_filter*>(program.data())};
    const timeval patience{5, 0}; // a dropped end mark fails the test instead of hanging it
    if (::setsockopt(pair[1], SOL_SOCKET, SO_ATTACH_FILTER, &fprog, sizeof fprog) != 0 ||
        ::setsockopt(pair[1], SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience) != 0)
        return {-2};
    for (const QByteArray& m : messages)
        ::send(pair[0], m.constData(), size_t(m.size()), 0);
    ::send(pair[0], "end", 3, 0); // short: always handed on
    QList<int> through;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(pair[1], buffer, sizeof buffer, 0);
        if (n <= 0 || QByteArray(buffer, int(n)) == "end")
            break;
        const int index = messages.indexOf(QByteArray(buffer, int(n)));
        through.append(index);
    }
    ::close(pair[0]);
    ::close(pair[1]);
    return through;
}

TEST(DeviceWatcher, CountsOnlyEventsThatCanChangeTheDriveList) {
    const QList<Recorded> events = recordedEvents();
    ASSERT_GE(events.size(), 20);
    int counting = 0;
    for (const Recorded& e : events) {
        // libudev names a device after the last part of its path.
        const QByteArray path = e.property("DEVPATH");
        const DeviceEvent event{e.property("ACTION"), e.property("SUBSYSTEM"),
                                path.mid(path.lastIndexOf('/') + 1)};
        EXPECT_EQ(DeviceWatcher::countsAsDriveChange(event), e.counts) << qPrintable(e.label());
        counting += e.counts;
    }
    // Both kinds are in the recording: controllers and namespaces plugged and pulled, and a
    // loop device, zram and a disk that is not listed.
    EXPECT_GE(counting, 6);
    EXPECT_GE(events.size() - counting, 6);
}

TEST(DeviceWatcher, KernelDropsVirtualBlockEventsInBothFormats) {
    const QList<Recorded> events = recordedEvents();
    ASSERT_FALSE(events.isEmpty());
    QList<QByteArray> messages;
    QList<int> expected;
    for (const Recorded& e : events) {
        for (const QByteArray& m : {kernelMessage(e), udevMessage(e.properties)}) {
            if (!e.virtualBlock())
                expected.append(int(messages.size()));
            messages.append(m);
        }
    }
    EXPECT_EQ(passed(messages), expected);

    // Whatever the drop cannot place is handed on: the path before the action, properties
    // elsewhere, a message cut short.
    const Recorded loop = *std::find_if(events.cbegin(), events.cend(),
                                        [](const Recorded& e) { return e.virtualBlock(); });
    QList<QByteArray> swapped = loop.properties;
    swapped.swapItemsAt(0, 1);
    const QList<QByteArray> odd = {udevMessage(swapped), udevMessage(loop.properties, 48),
                                   kernelMessage(loop).left(26)};
    EXPECT_EQ(passed(odd), QList<int>({0, 1, 2}));
}

// This machine's loop device reports a change: the kernel drops it before it reaches the
// watcher, while an event of another kind still arrives (it shows the socket was read).
TEST(DeviceWatcher, RealLoopEventNeverWakesTheWatcher) {
    static int argc = 1;
    static char name[] = "test_device_watcher";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const char* loop = "/sys/block/loop0/uevent";
    const char* other = "/sys/devices/virtual/mem/null/uevent";
    if (::access(loop, W_OK) != 0 || ::access(other, W_OK) != 0)
        GTEST_SKIP() << "needs root and a loop device";
    DeviceWatcher watcher;
    if (watcher.source() != QLatin1String("kernel"))
        GTEST_SKIP() << "the udev daemon's bus drops the other event too; nothing shows the read";
    ASSERT_TRUE(watcher.dropsVirtualDevices());
    int changes = 0;
    watcher.onChange = [&] { ++changes; };

    auto trigger = [](const char* path) {
        QFile f(QString::fromLatin1(path));
        return f.open(QIODevice::WriteOnly) && f.write("change\n") == 7;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(trigger(loop));
    ASSERT_TRUE(trigger(other));
    QElapsedTimer clock;
    clock.start();
    while (watcher.wakeups() == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_GE(watcher.wakeups(), 1) << "the other event arrives";
    EXPECT_EQ(watcher.eventsRead(), 0) << "no loop event reached the process";
    EXPECT_EQ(changes, 0);
}

} // namespace
