// The cost of the drive store's refresh loop as the tray runs it with its panel closed: the
// live AppStore with the system's discovery and NVMe reader (through the helper unless run
// as root), its own refresh timer and device watcher, no window.
//
//   store_bench idle SECONDS [INTERVAL]   the live loop for SECONDS with the refresh timer at
//                                         INTERVAL seconds (default 3600: the first pass only)
//   store_bench passes COUNT              COUNT passes back to back (COUNT x the timer's work)
//
// idle prints wake-ups (context switches from /proc, per thread) per minute and the passes;
// passes prints CPU time per pass (this process and the helpers it ran) and resident memory
// after the first pass and after the last one. Preferences go to a private domain in the
// temporary folder.
#include "AppStore.h"
#include "PreferenceStore.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace brelo;

namespace {

// Context switches of every thread of this process, by thread name.
QMap<QString, qint64> switchesByThread() {
    QMap<QString, qint64> out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(tid + QStringLiteral("/status")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString name;
        qint64 switches = 0;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                name = QString::fromUtf8(line.mid(5).trimmed());
            else if (line.startsWith("voluntary_ctxt_switches:") ||
                     line.startsWith("nonvoluntary_ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        out[QStringLiteral("%1[%2]").arg(name, tid)] += switches;
    }
    return out;
}

qint64 residentKiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int usage() {
    std::fputs("usage: store_bench idle SECONDS [INTERVAL] | store_bench passes COUNT\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    const int amount = args.value(2).toInt();
    const int interval = args.size() > 3 ? args.value(3).toInt() : 3600;
    if ((mode != QLatin1String("idle") && mode != QLatin1String("passes")) || amount <= 0 ||
        interval <= 0)
        return usage();

    // A domain per user: runs as root and as a user share the temporary folder.
    PreferenceStore prefs(QStringLiteral("brelo.storebench.%1").arg(geteuid()), QDir::tempPath());
    prefs.removePersistentDomain();
    Settings settings(prefs);
    settings.setInterval(mode == QLatin1String("idle") ? interval : 3600);

    std::printf("running as %s\n", geteuid() == 0 ? "root (direct reads)" : "a user (helper)");
    AppStore store(settings, true); // the panel stays closed: panelVisible is false
    int passes = 0, full = 0;
    QObject::connect(&store, &AppStore::passStarted, [&](bool isFull, const QString&) {
        ++passes;
        full += isFull;
    });
    // passStarted of the constructor's own first pass came before the connection.
    passes = full = 1;

    QElapsedTimer clock;
    if (mode == QLatin1String("idle")) {
        // Measure from the end of the first pass, so start-up work is not counted.
        QMap<QString, qint64> before;
        int passesBefore = 0;
        QObject::connect(&store, &AppStore::drivesChanged, &app, [&] {
            if (clock.isValid())
                return;
            std::printf("first pass: %lld drive(s)\n", static_cast<long long>(store.drives().size()));
            before = switchesByThread();
            passesBefore = passes;
            clock.start();
            QTimer::singleShot(amount * 1000, &app, &QCoreApplication::quit);
        });
        app.exec();
        const QMap<QString, qint64> after = switchesByThread();
        const double minutes = double(clock.elapsed()) / 60000.0;
        qint64 total = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const qint64 n = it.value() - before.value(it.key());
            total += n;
            std::printf("  %-28s %8.1f wake-ups/min\n", qPrintable(it.key()), double(n) / minutes);
        }
        std::printf("idle %.1f min, timer %d s: %.1f wake-ups/min in all, %.1f passes/min "
                    "(%d passes)\n",
                    minutes, AppStore::timerPeriod(interval), double(total) / minutes,
                    double(passes - passesBefore) / minutes, passes - passesBefore);
        return 0;
    }

    // passes: the next pass starts as soon as the last one's result is in.
    qint64 rssFirst = -1;
    double selfStart = 0, childStart = 0;
    int counted = 0;
    QObject::connect(&store, &AppStore::drivesChanged, &app, [&] {
        if (rssFirst < 0) {
            rssFirst = residentKiB();
            selfStart = cpuSeconds(RUSAGE_SELF);
            childStart = cpuSeconds(RUSAGE_CHILDREN);
            std::printf("first pass: %lld drive(s), resident %lld KiB\n",
                        static_cast<long long>(store.drives().size()),
                        static_cast<long long>(rssFirst));
            clock.start();
        } else if (++counted == amount) {
            app.quit();
            return;
        }
        QMetaObject::invokeMethod(&store, [&] { store.refresh(false); }, Qt::QueuedConnection);
    });
    app.exec();
    const double self = cpuSeconds(RUSAGE_SELF) - selfStart;
    const double children = cpuSeconds(RUSAGE_CHILDREN) - childStart;
    const qint64 rssLast = residentKiB();
    std::printf("%d passes (%d full) in %.1f s: CPU %.2f ms/pass (process %.2f, helpers %.2f), "
                "%.1f ms wall/pass\n",
                counted, full, double(clock.elapsed()) / 1000.0,
                (self + children) * 1000.0 / counted, self * 1000.0 / counted,
                children * 1000.0 / counted, double(clock.elapsed()) / counted);
    std::printf("resident: %lld KiB after the first pass, %lld KiB after %d more (%+lld KiB)\n",
                static_cast<long long>(rssFirst), static_cast<long long>(rssLast), counted,
                static_cast<long long>(rssLast - rssFirst));
    return 0;
}
