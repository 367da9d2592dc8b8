// Reads every drive once through a drive store on the system's discovery and reader, and
// prints one line per listed drive with its persistent key, then the drive the tray shows:
//   drive <id> sn=<serial> key=<key> built-in=<0|1> temp=<°C or ->
//   tray <id or ->
// With an argument, the tray is pinned to that drive key first. The system checks run it in
// the guest.
#include "AppStore.h"
#include "PreferenceStore.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace brelo;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();

    // In a folder of its own (0700, removed at the end): the preferences writer keeps its
    // folder to this user, which must never be the shared temporary folder itself.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    PreferenceStore prefs(QStringLiteral("brelo.storekeys"), folder.path());
    prefs.removePersistentDomain();
    Settings settings(prefs);
    if (args.size() > 1) {
        settings.setMenubarMode(MenubarMode::pinned);
        settings.setPinnedDriveID(args.value(1));
    }

    AppStore store(settings, false);
    int rc = 1; // no drive list within the time below
    QObject::connect(&store, &AppStore::drivesChanged, &app, [&](const QList<Drive>& drives) {
        for (const Drive& d : drives)
            std::printf("drive %s sn=%s key=%s built-in=%d temp=%s\n", qPrintable(d.id),
                        qPrintable(d.serial.value_or(QStringLiteral("-"))),
                        qPrintable(d.settingsKey()), int(d.isInternal),
                        d.reading ? qPrintable(QString::number(d.reading->tempC)) : "-");
        rc = 0;
        QTimer::singleShot(0, &app, &QCoreApplication::quit); // once the list is stored
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        if (rc == 0) {
            const std::optional<Drive> shown = store.menubarDrive();
            std::printf("tray %s\n", shown ? qPrintable(shown->id) : "-");
        }
        std::fflush(stdout);
    });
    store.refresh(true);
    QTimer::singleShot(60'000, &app, &QCoreApplication::quit);
    app.exec();
    return rc;
}
