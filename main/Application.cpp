#include "Application.h"

#include "AppAppearance.h"
#include "AppDelegate.h"
#include "AppPanel.h"
#include "AppWindows.h"
#include "DesktopNotificationAccess.h"
#include "AppSession.h"
#include "AppStore.h"
#include "BuildInfo.h"
#include "Entry.h"
#include "Fixtures.h"
#include "FreedesktopNotifications.h"
#include "Instances.h"
#include "LiveAppChecks.h"
#include "LiveChecks.h"
#include "Localization.h"
#include "Migration.h"
#include "PreferenceStore.h"
#include "SelfCheck.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "SystemLog.h"
#include "TrayItem.h"
#include "WindowIcon.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <future>
#include <thread>
#include <unistd.h>
#include <utility>

namespace brelo {

namespace {

constexpr const char* legacyDomain = "com.dovi.brelo";
// The interactive checks start this long after launch, in this order.
constexpr int checkDelayMs = 800;
struct LiveCheck {
    bool LaunchOptions::*option;
    void (*run)(AppDelegate&);
};
const LiveCheck liveChecks[] = {
    {&LaunchOptions::anchorTest, diagnostics::runAnchorCheck},
    {&LaunchOptions::uiTest, diagnostics::runPopoverTimingCheck},
    {&LaunchOptions::hoverTest, diagnostics::runHoverCheck},
    {&LaunchOptions::menubarTest, diagnostics::runMenubarCheck},
};

void migrateLegacyPreferences(PreferenceStore& appDefaults) {
    const int copied = migratePreferences(QString::fromLatin1(legacyDomain), appDefaults,
                                          QString::fromLatin1(build::appId));
    if (copied > 0)
        systemLog(QStringLiteral("[brelo] 从 %1 迁入 %2 项设置")
                      .arg(QString::fromLatin1(legacyDomain))
                      .arg(copied));
}

// Whether another process of this program runs the guarded tray application: its arguments
// and the environment it started with choose the application and do not skip the guard. This
// stands in for the register when there is no lock folder, so that a one-shot run or a check
// of the running application is never taken for a copy.
bool runsGuardedApplication(pid_t pid) {
    const auto arguments = instances::argumentsOf(pid);
    if (!arguments)
        return false;
    const bool render = instances::environmentValueOf(pid, "BRELO_RENDER").has_value();
    return chooseMode(*arguments, render) == EntryMode::application &&
           !singleInstanceSkipped(*arguments, instances::environmentValueOf(pid, "BRELO_ALLOW_MULTI"));
}

// The guard over the real lock file, register and signals. The lock, once taken, stays held
// until the process ends. A lock that cannot be had here is said on standard error; the
// running copies then decide alone.
bool guardSingleInstance(const QString& folder, const QString& folderProblem,
                         const QString& programPath) {
    static int heldLock = -1;
    const QString lockFile = instances::isLockFolderPath(folder)
                                 ? folder + QStringLiteral("/instance.lock")
                                 : QString();
    const QByteArray record =
        QByteArray::number(::getpid()) + ' ' + programPath.toUtf8() + '\n';

    SingleInstance::GuardParts parts;
    parts.self = {::getpid(), programPath, instances::startTime(::getpid()).value_or(0)};
    parts.installedFolder = QString::fromUtf8(build::installedFolder);
    bool told = false;
    auto tell = [&told](const QString& problem) {
        if (!std::exchange(told, true))
            std::fprintf(stderr, "brelo: cannot use the instance lock (%s); the running copies "
                                 "decide which one stays\n",
                         problem.toLocal8Bit().constData());
    };
    parts.acquireLock = [&] {
        if (lockFile.isEmpty()) {
            tell(folderProblem);
            return SingleInstance::LockOutcome::unavailable;
        }
        const instances::LockAttempt attempt = instances::acquireLock(lockFile, record);
        switch (attempt.outcome) {
        case instances::LockAttempt::Outcome::taken:
            heldLock = attempt.fd;
            return SingleInstance::LockOutcome::taken;
        case instances::LockAttempt::Outcome::busy:
            return SingleInstance::LockOutcome::busy;
        case instances::LockAttempt::Outcome::unavailable:
            break;
        }
        tell(attempt.error);
        return SingleInstance::LockOutcome::unavailable;
    };
    parts.releaseLock = [] {
        if (heldLock >= 0)
            instances::releaseLock(heldLock);
        heldLock = -1;
    };
    const QString program = QFileInfo(programPath).fileName();
    // Without a lock folder the running copies are found by what they run, and the copy
    // elected over the others does send them the quit.
    const bool registered = instances::isLockFolderPath(folder);
    parts.otherInstances = [&] {
        QList<SingleInstance::Candidate> others;
        for (const instances::RunningCopy& copy : instances::otherCopies(folder, program))
            if (registered || runsGuardedApplication(copy.pid))
                others.append({copy.pid, copy.path, copy.startTime});
        return others;
    };
    parts.terminate = [&](const SingleInstance::Candidate& other) {
        instances::askToQuit(folder, other.pid, program, runsGuardedApplication);
    };
    parts.sleep = [](int microseconds) { ::usleep(microseconds); };
    return SingleInstance::ensureSingleInstance(parts);
}

// Finding and loading a font (the font configuration, the font database, the font file) takes
// longer than anything else before the tray icon shows. Once the icon is on its way, a worker
// does that for the desktop's font, and then calls loaded (on the worker).
class FontWarmUp {
public:
    explicit FontWarmUp(std::function<void()> loaded)
        : m_worker([loaded = std::move(loaded)] {
              // A font of its own: a copy of the application's would share its lookups with
              // the main thread's copies.
              QFont font(QGuiApplication::font().family());
              font.setWeight(QFont::Medium);
              QFontDatabase::styles(QFontInfo(font).family());
              loaded();
          }) {}
    ~FontWarmUp() { m_worker.join(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_worker;
};

int runApplication(int& argc, char** argv, const QStringList& arguments) {
    // A quit signal ends the process cleanly from here on, also while a step below waits.
    catchTerminateSignal();
    // The display and the session bus are asked while the preferences are read.
    std::future<std::optional<QString>> displayProblem =
        std::async(std::launch::async, missingDisplay);
    startSettlingSessionBus();
    PreferenceStore appDefaults(QString::fromLatin1(PreferenceStore::applicationDomain));
    migrateLegacyPreferences(appDefaults);

    if (const auto reason = displayProblem.get()) {
        std::fprintf(stderr, "brelo: %s\n", reason->toLocal8Bit().constData());
        return 1;
    }

    // Held while the event loop runs, so that later copies see this one. A copy registers
    // only once it has won: one that is still deciding is never asked to quit.
    std::optional<instances::Registration> registration;
    if (!singleInstanceSkipped(arguments, qEnvironmentVariableIsSet("BRELO_ALLOW_MULTI")
                                              ? std::optional(qgetenv("BRELO_ALLOW_MULTI"))
                                              : std::nullopt)) {
        QString folderProblem;
        const QString folder = instances::lockFolder(&folderProblem);
        const QString programPath = instances::ownProgramPath();
        if (!guardSingleInstance(folder, folderProblem, programPath)) {
            std::printf("%s\n", (QStringLiteral("[brelo] 已有实例在运行，本进程退出（") +
                                 programPath + QStringLiteral("）"))
                                    .toUtf8()
                                    .constData());
            std::fflush(stdout);
            return 0;
        }
        // Once registered, a copy may be asked to quit before its event loop runs: the entry
        // goes with it.
        const QuitSignalsHeld held;
        registration.emplace(folder);
        removeOnEarlyQuit(registration->file());
    }
    // Before anything in this process talks to the session bus.
    settleSessionBus();

    QApplication app(argc, argv);
    // Qt's own connection to the bus is made and checked while the object graph is built.
    startCheckingQtSessionBus();
    QApplication::setApplicationName(QStringLiteral("brelo"));
    QApplication::setOrganizationDomain(QStringLiteral("korvale.com"));
    QApplication::setApplicationVersion(QString::fromUtf8(build::version));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(build::appId));
    // The icon theme lookup reads many files, and a tray icon needs none of it.
    const QString appId = QString::fromLatin1(build::appId);
    WindowIconOnFirstWindow windowIcon([appId] {
        return QIcon::fromTheme(appId, QIcon(QStringLiteral(":/icons/") + appId + QStringLiteral(".svg")));
    });
    installTranslations();
    // A tray application: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    quitOnTerminateSignal();

    const LaunchOptions options = LaunchOptions::fromArguments(arguments);
    // The menu-bar check works on a throw-away domain and the sample drives, scanning nothing.
    std::unique_ptr<PreferenceStore> scratch;
    if (options.menubarTest)
        scratch = diagnostics::makeScratchDefaults(QStringLiteral("menubar")).store;
    Settings settings(scratch ? *scratch : appDefaults);
    AppStore store(settings, !options.menubarTest);
    if (options.menubarTest)
        store.replaceDrives(diagnostics::sampleDrives());
    // Before the tray item chooses its tray and before the first window shows: Qt asks the bus
    // on this thread from then on.
    settleQtSessionBus();
    auto tray = std::make_unique<SystemTrayItem>();
    SystemTrayItem& trayItem = *tray;
    trayItem.holdTitleUntilFontLoaded();
    AppDelegate delegate(store, appDefaults, std::move(tray), options);
    // The icon first, before anything only the windows need: nothing of it reaches a window
    // before the event loop runs.
    delegate.launch();
    // Ends before the tray item does.
    const FontWarmUp fontWarmUp([&trayItem] {
        QMetaObject::invokeMethod(&trayItem, &SystemTrayItem::titleFontLoaded, Qt::QueuedConnection);
    });
    // The windows' palette and style, from the desktop's light or dark preference.
    const AppAppearance appearance;
    // The Notifications pane asks the session bus whether alerts can be shown.
    installDesktopNotificationAccess();
    AppPanel panel(delegate);
    AppWindows windows(delegate, appDefaults);
    windows.listenTo(FreedesktopNotifications::shared());
    panel.settingsWindowVisible = [&windows] { return windows.settingsWindowVisible(); };

    for (const LiveCheck& check : liveChecks)
        if (options.*check.option)
            QTimer::singleShot(checkDelayMs, &delegate, [&delegate, run = check.run] { run(delegate); });
    const int status = app.exec();
    // A copy started while this one winds down must not see it as running.
    registration.reset();
    return status;
}

} // namespace

std::optional<int> startApplicationIfChosen(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (chooseMode(arguments, qEnvironmentVariableIsSet("BRELO_RENDER")) != EntryMode::application)
        return std::nullopt;
    return runApplication(argc, argv, arguments);
}

} // namespace brelo
