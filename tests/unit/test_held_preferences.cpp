// The real program while another process holds its preferences' lock (a second copy writing,
// a backup tool): the icon comes up, the program answers the display all along, what it changed
// meanwhile is on disk once the lock is free, and a quit signal ends it within its bound.
#include "DisplaySession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

using brelo::test::DisplaySession;
using brelo::test::waitUntil;

namespace {

// The longest the program may leave the display's ping unanswered. Its own loop answers it;
// a write waiting on the lock (5 s) is far past this, a busy machine is not.
constexpr qint64 answerWithinMs = 1000;
// How long a quit signal may take while the lock is held and changes wait: one bounded wait
// for the lock, as a quit always had, and not a second one.
constexpr qint64 quitWithinMs = 8000;

// The lock of the application's preferences taken by this process, as another writer holds
// it, until release().
class HeldLock {
public:
    explicit HeldLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }
    void release() {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd;
};

// How long a process's main thread has waited for a processor, in ms (the kernel's run-queue
// delay); 0 where the kernel does not say.
qint64 runQueueWaitMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() / 1000000 : 0;
}

// Pings one window of the program (_NET_WM_PING, which Qt answers from its event loop) every
// 20 ms and keeps the longest wait for an answer, less the time the program's main thread
// waited for a processor meanwhile (a machine loaded far past its processors can keep a
// sleeping process from one for a second; a wait of the loop's own counts whole).
class PingProbe {
public:
    explicit PingProbe(const QString& display)
        : m_c(xcb_connect(display.toUtf8().constData(), nullptr)) {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        // The answer goes to the root window, to those who listen for its structure.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }
    ~PingProbe() { xcb_disconnect(m_c); }
    PingProbe(const PingProbe&) = delete;
    PingProbe& operator=(const PingProbe&) = delete;

    bool ready() const { return !xcb_connection_has_error(m_c) && m_protocols && m_ping; }

    // The longest answer to the pings sent over ms, in ms; the limit when one never came.
    static constexpr int answerLimitMs = 10000;
    qint64 longestAnswer(xcb_window_t window, qint64 pid, int ms) {
        QElapsedTimer clock;
        clock.start();
        qint64 longest = 0;
        for (uint32_t serial = 1; clock.elapsed() < ms; ++serial) {
            const qint64 waitBefore = runQueueWaitMs(pid);
            xcb_client_message_event_t ping{};
            ping.response_type = XCB_CLIENT_MESSAGE;
            ping.format = 32;
            ping.window = window;
            ping.type = m_protocols;
            ping.data.data32[0] = m_ping;
            ping.data.data32[1] = serial;
            ping.data.data32[2] = window;
            const qint64 sent = clock.elapsed();
            xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&ping));
            xcb_flush(m_c);
            if (!answered(serial, clock, sent + answerLimitMs))
                return answerLimitMs;
            longest = std::max(longest,
                               clock.elapsed() - sent - (runQueueWaitMs(pid) - waitBefore));
            ::usleep(20000);
        }
        return longest;
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        std::free(reply);
        return a;
    }

    bool answered(uint32_t serial, const QElapsedTimer& clock, qint64 until) {
        while (clock.elapsed() < until) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                const bool mine =
                    (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                    reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == m_ping &&
                    reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[1] == serial;
                std::free(event);
                if (mine)
                    return true;
            }
            pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&p, 1, 10);
        }
        return false;
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = 0;
    xcb_atom_t m_protocols = 0, m_ping = 0;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Started while another process holds the lock: the icon is drawn and the program answers
// the display within the bound through the writes of its start and their retries; once the
// lock is free the tray style it converted is on disk. Started again under a held lock and
// quit at once: it ends within the quit's bound.
TEST(HeldPreferences, TheProgramAnswersWhileAnotherProcessHoldsTheLock) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startTray());
    PingProbe probe(session.display());
    ASSERT_TRUE(probe.ready());

    QTemporaryDir home;
    // An older version's tray style, converted and written back as the program starts.
    QProcessEnvironment env =
        session.programEnvironment(home.path(), ", \"menubarStyle\": \"tempOnly\"");
    const QString folder = home.path() + "/.config/brelo";
    const QString file = folder + "/com.korvale.brelo.json";
    HeldLock lock(folder + "/.com.korvale.brelo.lock");
    ASSERT_TRUE(lock.held());

    QProcess brelo;
    brelo.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    brelo.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(brelo.waitForStarted(5000));
    std::optional<DisplaySession::Window> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = session.drawnTrayIcon("brelo")).has_value(); }, 30000))
        << brelo.readAllStandardError().toStdString();
    const qint64 iconMs = clock.elapsed();
    // Through the first retries of the waiting writes (after 1, 2 and 4 s).
    const qint64 longest = probe.longestAnswer(xcb_window_t(icon->id), brelo.processId(), 8000);
    std::printf("icon drawn %lld ms after the start; longest answer to a ping %lld ms\n",
                static_cast<long long>(iconMs), static_cast<long long>(longest));
    EXPECT_LT(longest, answerWithinMs);
    EXPECT_TRUE(readAll(file).contains("\"tempOnly\"")) << "nothing is written under a held lock";

    lock.release();
    EXPECT_TRUE(waitUntil([&] { return readAll(file).contains("\"iconAndTemp\""); }, 5000))
        << readAll(file).toStdString();
    EXPECT_TRUE(readAll(file).contains("updateLastCheck")) << readAll(file).toStdString();
    // The probe itself: with the lock free the program answers at once.
    const qint64 free = probe.longestAnswer(xcb_window_t(icon->id), brelo.processId(), 1000);
    std::printf("longest answer with the lock free %lld ms\n", static_cast<long long>(free));
    EXPECT_LT(free, answerWithinMs);
    brelo.terminate();
    ASSERT_TRUE(brelo.waitForFinished(10000));
    EXPECT_EQ(brelo.exitCode(), 0);
    waitUntil([&] { return !session.laidOutTrayIcon("brelo"); }, 5000);

    // Again, quit while the lock is held and the converted style waits for it.
    QFile::remove(file);
    env = session.programEnvironment(home.path(), ", \"menubarStyle\": \"tempOnly\"");
    HeldLock again(folder + "/.com.korvale.brelo.lock");
    ASSERT_TRUE(again.held());
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return session.drawnTrayIcon("brelo").has_value(); }, 30000));
    clock.restart();
    second.terminate();
    ASSERT_TRUE(second.waitForFinished(30000));
    const qint64 quitMs = clock.elapsed();
    const QByteArray said = second.readAllStandardError();
    std::printf("ended %lld ms after SIGTERM with the lock held\n%s",
                static_cast<long long>(quitMs), said.constData());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_LT(quitMs, quitWithinMs);
}
