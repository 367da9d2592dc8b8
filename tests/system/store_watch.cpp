// Runs a live drive store for a given number of seconds and prints, one line each, with the
// milliseconds since start: every batch of block-device events ("change"), every pass the store
// starts ("pass full" / "pass known" / "pass only <id>") and every published drive list
// ("drives <id>:<serial>:<temp> ..."). The system checks read this log in the guest.
// A second argument sets the refresh interval in seconds (default 3600: only the first
// refresh and device changes start passes).
#include "AppStore.h"
#include "DeviceWatcher.h"
#include "PreferenceStore.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

using namespace brelo;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.value(1).toInt();
    const int interval = args.size() > 2 ? args.value(2).toInt() : 3600;
    if (seconds <= 0 || interval <= 0) {
        std::fputs("usage: brelo-store-watch <seconds> [interval]\n", stderr);
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    auto say = [&clock](const QString& text) {
        std::printf("%lld %s\n", static_cast<long long>(clock.elapsed()), qPrintable(text));
        std::fflush(stdout);
    };

    // Preferences of its own, with the refresh interval asked for.
    // In a folder of its own (0700, removed at the end): the preferences writer keeps its
    // folder to this user, which must never be the shared temporary folder itself.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    PreferenceStore prefs(QStringLiteral("brelo.storewatch"), folder.path());
    prefs.removePersistentDomain();
    Settings settings(prefs);
    settings.setInterval(interval);

    // The store's device watcher is this one, wired as the store wires its own, so that each
    // event is logged at the moment the store learns of it (a second listener could see it
    // later, while the pass thread keeps a one-processor guest busy).
    AppStore::Parts parts;
    parts.watchDevices = false;
    AppStore* live = nullptr;
    DeviceWatcher events;
    events.onChange = [&] {
        say(QStringLiteral("change"));
        if (live)
            live->deviceChanged();
    };
    say(QStringLiteral("watcher source=%1").arg(events.isActive() ? events.source() : "none"));

    AppStore store(settings, true, parts);
    live = &store;
    // The live store's first refresh, submitted by its constructor, is always a full scan.
    say(QStringLiteral("pass full"));
    QObject::connect(&store, &AppStore::passStarted, [&](bool full, const QString& single) {
        say(full ? QStringLiteral("pass full")
                 : single.isEmpty() ? QStringLiteral("pass known") : QStringLiteral("pass only ") + single);
    });
    QObject::connect(&store, &AppStore::drivesChanged, [&](const QList<Drive>& drives) {
        QStringList listed;
        for (const Drive& d : drives)
            listed << QStringLiteral("%1:%2:%3")
                          .arg(d.id, d.serial.value_or(QStringLiteral("-")),
                               d.reading ? QString::number(d.reading->tempC) : QStringLiteral("-"));
        say(QStringLiteral("drives ") + listed.join(' '));
    });

    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    const int rc = app.exec();
    say(QStringLiteral("end"));
    return rc;
}
