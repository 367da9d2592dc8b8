// The tray application against a session bus that goes wrong, under Xvfb with trayer:
//   quit N      SIGTERM to a running copy on a silent bus socket and on buses that go wrong
//               after the hello, N times each: exit status and the time each quit took
//               (median, worst)
//   icon N      the time from the start to the icon drawn in the tray, on a bus that passes the
//               start-up check and then goes silent or sends half a message, N times each
//   flood S     a bus that passes the start-up check and then floods signals: the program's
//               resident memory every 5 s for S seconds, then the time a SIGTERM takes
// Run it beside a load to see the figures on a busy machine:
//   stress-ng --cpu $(nproc) & build/bench/bus_fault_bench quit 20
#include "BrokenBus.h"
#include "DisplaySession.h"
#include "ReadyLine.h"
#include "SilentSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

using brelo::test::BrokenBus;
using brelo::test::DisplaySession;
using brelo::test::residentKiB;
using brelo::test::waitUntil;

namespace {

QString program() {
    const QString given = qEnvironmentVariable("BRELO_EXE");
    return given.isEmpty() ? QStringLiteral(BRELO_BENCH_PROGRAM) : given;
}

struct Copy {
    QTemporaryDir home;
    QProcess process;
    QElapsedTimer started;

    Copy(const DisplaySession& session, const QString& socket) {
        QProcessEnvironment env = session.programEnvironment(home.path());
        env.insert("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=") + socket);
        env.remove("BRELO_ALLOW_MULTI");
        process.setProcessEnvironment(env);
        process.start(program());
        started.start();
        process.waitForStarted(5000);
    }
    ~Copy() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // SIGTERM; the milliseconds until the process ended (none when it did not within 120 s),
    // with its status.
    std::optional<qint64> quit(int* status) {
        ::kill(pid_t(process.processId()), SIGTERM);
        QElapsedTimer clock;
        clock.start();
        if (!process.waitForFinished(120000))
            return std::nullopt;
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return clock.elapsed();
    }
};

bool drawn(const DisplaySession& session, int ms) {
    return waitUntil([&] { return session.drawnTrayIcon("brelo").has_value(); }, ms);
}

// The times of one kind of bus (to quit, or to draw), and how many runs failed.
struct Tally {
    explicit Tally(const char* kind) : what(kind) {}

    const char* what;
    std::vector<qint64> times;
    int failures = 0;

    // A quit: it failed when it did not end, or not with status 0.
    void add(int run, std::optional<qint64> took, int status) {
        if (took)
            times.push_back(*took);
        if (!took || status != 0)
            ++failures;
        std::printf("  %s #%d: %lld ms, status %d\n", what, run, took ? (long long)*took : -1LL,
                    status);
    }

    void summary() {
        std::sort(times.begin(), times.end());
        if (times.empty()) {
            std::printf("%-34s no run ended; %d failed\n", what, failures);
            return;
        }
        const size_t half = times.size() / 2;
        const qint64 median = times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
        std::printf("%-34s runs %zu  median %lld ms  worst %lld ms  not status 0 or not ended: "
                    "%d\n",
                    what, times.size(), (long long)median, (long long)times.back(), failures);
        std::fflush(stdout);
    }
};

const std::pair<const char*, BrokenBus::After> afterHello[] = {
    {"silence after the hello", BrokenBus::After::silence},
    {"half a message after the hello", BrokenBus::After::cutShort},
    {"garbage after the hello", BrokenBus::After::garbage},
    {"no answer at all", BrokenBus::After::mute},
};

int quitTimes(DisplaySession& session, int runs) {
    {
        Tally tally{"silent bus socket"};
        for (int i = 0; i < runs; ++i) {
            QTemporaryDir folder;
            const brelo::test::SilentSocket silent(folder.filePath("bus"));
            Copy copy(session, folder.filePath("bus"));
            brelo::test::readErrorUntil(copy.process, "brelo: No system tray.", 30000);
            int status = -1;
            const auto took = copy.quit(&status);
            tally.add(i + 1, took, status);
        }
        tally.summary();
    }
    if (!session.startTray())
        return 1;
    for (const auto& [name, after] : afterHello) {
        Tally tally{name};
        for (int i = 0; i < runs; ++i) {
            QTemporaryDir folder;
            const BrokenBus bus(folder.filePath("bus"), after);
            Copy copy(session, folder.filePath("bus"));
            if (!drawn(session, 30000))
                std::printf("  (not drawn within 30 s)\n");
            int status = -1;
            const auto took = copy.quit(&status);
            tally.add(i + 1, took, status);
            waitUntil([&] { return !session.laidOutTrayIcon("brelo"); }, 5000);
        }
        tally.summary();
    }
    return 0;
}

int iconTimes(DisplaySession& session, int runs) {
    if (!session.startTray())
        return 1;
    for (const auto& [name, after] : afterHello) {
        Tally tally{name};
        for (int i = 0; i < runs; ++i) {
            QTemporaryDir folder;
            // The first connection (the start-up check) gets a working bus.
            const BrokenBus bus(folder.filePath("bus"), after, 1);
            Copy copy(session, folder.filePath("bus"));
            const bool shown = drawn(session, 60000);
            const qint64 took = copy.started.elapsed();
            if (shown)
                tally.times.push_back(took);
            int status = -1;
            const auto quitTook = copy.quit(&status);
            if (!shown || !quitTook || status != 0)
                ++tally.failures;
            std::printf("  %s, start-up check passed #%d: icon %s after %lld ms; quit %lld ms, "
                        "status %d\n",
                        name, i + 1, shown ? "drawn" : "NOT drawn", (long long)took,
                        quitTook ? (long long)*quitTook : -1LL, status);
            waitUntil([&] { return !session.laidOutTrayIcon("brelo"); }, 5000);
        }
        tally.summary();
    }
    return 0;
}

int flood(DisplaySession& session, int seconds) {
    if (!session.startTray())
        return 1;
    QTemporaryDir folder;
    const BrokenBus bus(folder.filePath("bus"), BrokenBus::After::flood, 1);
    Copy copy(session, folder.filePath("bus"));
    const bool shown = drawn(session, 60000);
    std::printf("icon %s after %lld ms\n", shown ? "drawn" : "NOT drawn",
                (long long)copy.started.elapsed());
    QElapsedTimer clock;
    clock.start();
    for (int at = 0; at <= seconds; at += 5) {
        waitUntil([&] { return clock.elapsed() >= at * 1000; }, 10000);
        std::printf("  %3d s: VmRSS %ld KiB, signals sent %lld\n", at, residentKiB(copy.process.processId()),
                    bus.flooded());
        std::fflush(stdout);
    }
    int status = -1;
    const auto took = copy.quit(&status);
    std::printf("quit: %lld ms, status %d\n", took ? (long long)*took : -1LL, status);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int count = args.value(2).toInt();
    DisplaySession session;
    if (!session.start())
        return 1;
    if (mode == QLatin1String("quit") && count > 0)
        return quitTimes(session, count);
    if (mode == QLatin1String("icon") && count > 0)
        return iconTimes(session, count);
    if (mode == QLatin1String("flood") && count > 0)
        return flood(session, count);
    std::fprintf(stderr, "usage: bus_fault_bench quit N | icon N | flood SECONDS\n");
    return 2;
}
