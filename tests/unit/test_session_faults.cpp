// The program on a desktop session whose bus stops answering: stopped before the program
// starts, a socket that takes connections and never answers, a bus that answers the hello and
// then goes wrong (also only after the start-up check), one that floods the program with
// signals, or stopped while the program runs. The icon still docks in an XEmbed tray (or the program says there is no tray), a quit
// signal still ends it at once, and a later start is not refused.
#include "AppSession.h"
#include "BrokenBus.h"
#include "DisplaySession.h"
#include "ReadyLine.h"
#include "SilentSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using brelo::test::DisplaySession;
using brelo::test::residentKiB;
using brelo::test::waitUntil;

namespace {

// How long a quit signal may take to end the program, whatever the bus does.
constexpr int quitWithinMs = 2000;

// A process held stopped (SIGSTOP) while the object lives.
class Stopped {
public:
    explicit Stopped(qint64 pid) : m_pid(pid_t(pid)) { ::kill(m_pid, SIGSTOP); }
    ~Stopped() { ::kill(m_pid, SIGCONT); }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;

private:
    pid_t m_pid;
};

// A copy of the program in a home of its own, on the session's display with the given bus.
struct Copy {
    QTemporaryDir home;
    QProcess process;

    Copy(const DisplaySession& session, const QString& busAddress) {
        // No update check is due: nothing leaves the machine.
        QProcessEnvironment env = session.programEnvironment(home.path());
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        env.remove("BRELO_ALLOW_MULTI");
        process.setProcessEnvironment(env);
    }
    ~Copy() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool start() {
        process.start(qEnvironmentVariable("BRELO_EXE"));
        return process.waitForStarted(5000);
    }
    QString entry() const {
        return home.path() + "/.local/share/Brelo/instances/" +
               QString::number(process.processId());
    }
    // SIGTERM; true when the program then ended cleanly (status 0) within the bound, its
    // register entry gone.
    ::testing::AssertionResult quits() {
        ::kill(pid_t(process.processId()), SIGTERM);
        QElapsedTimer clock;
        clock.start();
        if (!process.waitForFinished(quitWithinMs))
            return ::testing::AssertionFailure()
                   << "still running " << quitWithinMs << " ms after SIGTERM";
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return ::testing::AssertionFailure() << "ended with status " << process.exitCode();
        if (QFile::exists(entry()))
            return ::testing::AssertionFailure() << "the register entry stayed";
        return ::testing::AssertionSuccess() << "ended after " << clock.elapsed() << " ms";
    }
};

QString busAt(const QString& socket) {
    return QStringLiteral("unix:path=") + socket;
}

bool docked(const DisplaySession& session, int ms) {
    return waitUntil([&] { return session.laidOutTrayIcon("brelo").has_value(); }, ms);
}

// The icon has been drawn (more than the tray's flat background shows where it sits): the
// program's event loop runs.
bool drawn(const DisplaySession& session, int ms) {
    return waitUntil([&] { return session.drawnTrayIcon("brelo").has_value(); }, ms);
}

// A copy on a bus that does not answer properly: its icon is drawn well below the 25 s a call
// without a bound of its own waits for its answer, it says the session bus counts as none, and
// a quit signal ends it at once; its icon has left the tray when this returns.
void drawsAndQuitsWithoutTheBus(const DisplaySession& session, const QString& busAddress) {
    Copy copy(session, busAddress);
    ASSERT_TRUE(copy.start());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(drawn(session, 15000)) << "not drawn after " << clock.elapsed() << " ms; "
                                       << copy.process.readAllStandardError().toStdString();
    EXPECT_TRUE(copy.quits());
    const QByteArray err = copy.process.readAllStandardError();
    EXPECT_TRUE(err.contains("the session bus")) << err.toStdString();
    waitUntil([&] { return !session.laidOutTrayIcon("brelo"); }, 5000);
}

// The tray's question that does not wait hears a StatusNotifierItem host that comes later, and
// tells those who watch; the question that waits agrees.
TEST(SessionFaults, HostThatComesLaterIsHeard) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    static int argc = 1;
    static char name[] = "brelo-session-test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QObject watching;
    int told = 0;
    brelo::watchStatusNotifierWatcher(&watching, [&] { ++told; });
    EXPECT_FALSE(brelo::statusNotifierHostHeard());
    EXPECT_FALSE(brelo::statusNotifierHostPresent());

    ASSERT_TRUE(session.startStatusNotifierHost());
    EXPECT_TRUE(waitUntil([] { return brelo::statusNotifierHostHeard(); }));
    EXPECT_GT(told, 0);
    EXPECT_TRUE(brelo::statusNotifierHostPresent());
}

// A bus stopped before the program starts: the icon docks in the XEmbed tray, a quit signal
// ends the program, and the next start is not refused.
TEST(SessionFaults, StoppedBusLeavesTheIconToTheXEmbedTray) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startTray());
    const Stopped bus(session.busProcessId());
    for (const char* start : {"first", "next"}) {
        SCOPED_TRACE(start);
        Copy copy(session, session.busAddress());
        ASSERT_TRUE(copy.start());
        EXPECT_TRUE(docked(session, 20000)) << copy.process.readAllStandardError().toStdString();
        EXPECT_TRUE(copy.quits());
        const QByteArray out = copy.process.readAllStandardOutput();
        EXPECT_FALSE(out.contains("已有实例在运行")) << out.toStdString();
        waitUntil([&] { return !session.laidOutTrayIcon("brelo"); }, 5000);
    }
}

// A bus address whose socket takes the connection and never answers: the program says there
// is no tray (there is none here) and goes on; a quit signal ends it, also one that comes
// while it is still asking the bus.
TEST(SessionFaults, SilentBusSocket) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    QTemporaryDir folder;
    const brelo::test::SilentSocket silent(folder.filePath("bus"));
    ASSERT_TRUE(silent.listening());

    Copy running(session, busAt(folder.filePath("bus")));
    ASSERT_TRUE(running.start());
    const QByteArray err =
        brelo::test::readErrorUntil(running.process, "brelo: No system tray.", 30000);
    EXPECT_TRUE(err.contains("brelo: No system tray.")) << err.toStdString();
    EXPECT_TRUE(err.contains("the session bus")) << err.toStdString();
    EXPECT_TRUE(running.quits());

    Copy starting(session, busAt(folder.filePath("bus")));
    ASSERT_TRUE(starting.start());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(starting.entry()); }));
    EXPECT_TRUE(starting.quits());
}

// A bus that answers the hello and then sends a malformed message, garbage, half a message or
// nothing more:
// it counts as no bus, so nothing waits on it (Qt's accessibility bridge would, from the tray
// icon's first showing): the icon docks in the XEmbed tray and a quit signal ends the program.
TEST(SessionFaults, BusThatGoesWrongAfterTheHello) {
    using After = brelo::test::BrokenBus::After;
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startTray());
    const std::pair<const char*, After> cases[] = {{"one malformed message", After::malformedMessage},
                                                   {"garbage", After::garbage},
                                                   {"a message cut short", After::cutShort},
                                                   {"silence", After::silence}};
    for (const auto& [name, after] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const brelo::test::BrokenBus bus(folder.filePath("bus"), after);
        ASSERT_TRUE(bus.listening());
        drawsAndQuitsWithoutTheBus(session, busAt(folder.filePath("bus")));
        EXPECT_GT(bus.welcomed(), 0);
    }
}

// A bus that answers the start-up check and then, for the program's own connection, goes
// silent, sends half a message or does not even answer the hello: it is given up for the run
// once it does not answer that connection either, so the first window (the icon's) does not
// wait 25 s or more on Qt's question about a screen reader's bus or on Qt's connection, and a
// quit signal ends the program at once.
TEST(SessionFaults, BusThatBreaksAfterTheStartUpCheck) {
    using After = brelo::test::BrokenBus::After;
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startTray());
    const std::pair<const char*, After> cases[] = {{"silence", After::silence},
                                                   {"a message cut short", After::cutShort},
                                                   {"not even the hello", After::mute}};
    for (const auto& [name, after] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const brelo::test::BrokenBus bus(folder.filePath("bus"), after, 1);
        ASSERT_TRUE(bus.listening());
        drawsAndQuitsWithoutTheBus(session, busAt(folder.filePath("bus")));
        EXPECT_GT(bus.broken(), 0);
    }
}

// A bus that answers the start-up check and then floods the program with signals it listens
// to (the tray watcher changing hands, a host registering) and others: the program stops
// hearing them for a while instead of queueing them, so its memory stays put and a quit signal
// ends it at once.
TEST(SessionFaults, BusThatFloodsSignals) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startTray());
    QTemporaryDir folder;
    const brelo::test::BrokenBus bus(folder.filePath("bus"), brelo::test::BrokenBus::After::flood,
                                     1);
    ASSERT_TRUE(bus.listening());
    Copy copy(session, busAt(folder.filePath("bus")));
    // Under AddressSanitizer the memory freed lately is held back (256 MB by default), which
    // would show as growth here: it holds only a little.
    QProcessEnvironment env = copy.process.processEnvironment();
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":quarantine_size_mb=8");
    copy.process.setProcessEnvironment(env);
    ASSERT_TRUE(copy.start());
    ASSERT_TRUE(docked(session, 20000));
    ASSERT_TRUE(waitUntil([&] { return bus.flooded() > 0; }, 10000));
    const long before = residentKiB(copy.process.processId());
    const long long sentBefore = bus.flooded();
    // Unheeded, the queue grew by about 20 MB a second here.
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() >= 10000; }, 15000);
    const long after = residentKiB(copy.process.processId());
    EXPECT_GT(bus.flooded() - sentBefore, 10000) << "the flood did not reach the program";
    EXPECT_LT(after - before, 30 * 1024) << before << " KiB, then " << after << " KiB";
    EXPECT_TRUE(copy.quits());
    const QByteArray err = copy.process.readAllStandardError();
    EXPECT_TRUE(err.contains("signals a second")) << err.toStdString();
}

// A bus that stops while the program runs holds up neither the icon's return to a tray that
// came back nor the quit.
TEST(SessionFaults, BusStoppedWhileRunning) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startTray());
    Copy copy(session, session.busAddress());
    ASSERT_TRUE(copy.start());
    ASSERT_TRUE(docked(session, 20000));

    const Stopped bus(session.busProcessId());
    session.stopTray();
    ASSERT_TRUE(session.startTray());
    // Each question to the stopped bus used to hold the program for its 25 s timeout.
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(docked(session, 10000)) << "not back after " << clock.elapsed() << " ms";
    EXPECT_TRUE(copy.quits());
}

} // namespace
