/*
 * Connects the tray icon to the drive model, the menus, the updater and the windows. Model signals
 * are queued and merged into one pass that rebuilds the icon's whole appearance and then emits
 * modelApplied. The constructor only wires things up; launch() must follow to show the icon, and
 * the remaining start-up work waits until a tray docks the icon or a grace period ends. Menu
 * commands that need windows go through withWindows, which keeps a command back until
 * attachWindows has supplied the hooks. Most delayed steps use scheduleOnMainRunLoop with this
 * object as context, so they lapse if it is destroyed.
 */
#include "AppDelegate.h"

#include "AppStore.h"
#include "FreedesktopNotifications.h"
#include "LegacySecret.h"
#include "Localization.h"
#include "PanelController.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "Updater.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>
#include <QTimer>

#include <unistd.h>

#include <utility>

namespace brelo {

namespace {

// Holds true once a clean-up has reported that it started; until then each launch tries again.
constexpr const char* mailCredentialCleanedKey = "mailCredentialCleaned";

// The menu: title key, shortcut, action. A null title is a separator.
struct MenuRow {
    const char* title;
    const char* shortcut;
    void (AppDelegate::*action)();
};
// The order here is the order on screen. Separator rows carry no action, and makeMenu skips them
// before it reaches connect.
constexpr MenuRow menuRows[] = {
    {"About Brelo", nullptr, &AppDelegate::showAbout},
    {nullptr, nullptr, nullptr},
    {"Settings…", "Ctrl+,", &AppDelegate::openSettings},
    {"Refresh", "Ctrl+R", &AppDelegate::refreshNow},
    {"Check for Updates…", nullptr, &AppDelegate::checkUpdates},
    {nullptr, nullptr, nullptr},
    {"Quit Brelo", "Ctrl+Q", &AppDelegate::quit},
};

} // namespace

// Options match as whole arguments at any position. The four results fill the struct by position,
// so their order must stay that of its fields.
LaunchOptions LaunchOptions::fromArguments(const QStringList& arguments) {
    auto has = [&](const char* option) { return arguments.contains(QLatin1String(option)); };
    return {has("--uitest"), has("--hovertest"), has("--anchortest"), has("--menubartest")};
}

AppDelegate::AppDelegate(AppStore& store, PreferenceStore& appDefaults,
                         std::unique_ptr<TrayItem> tray, LaunchOptions options, QObject* parent)
    : QObject(parent), m_store(store), m_appDefaults(appDefaults), m_tray(std::move(tray)),
      m_options(options) {
    UpdaterServices services;
    services.notifications = FreedesktopNotifications::shared();
    // The updater shares the settings' domain (a scratch one under the menu-bar check).
    m_updater = std::make_unique<Updater>(store.settings().store(), std::nullopt, services);
    connect(m_tray.get(), &TrayItem::clicked, this, &AppDelegate::statusItemClicked);
    connect(m_tray.get(), &TrayItem::contextMenuRequested, this, &AppDelegate::showContextMenu);
    // The host's menu takes the panel's place, as the program's own does on a right click.
    connect(m_tray.get(), &TrayItem::hostMenuShown, this, [this] {
        if (panel)
            panel->handleRightClick();
    });
}

// Defined here, where Updater is a complete type, as destroying it through a unique_ptr requires.
AppDelegate::~AppDelegate() = default;

// The host menu and the model connections are in place before the first refreshStatusItem, so a
// change that arrives right after it is not missed.
void AppDelegate::launch() {
    m_tray->setHostMenu(makeHostMenu(qEnvironmentVariable("XDG_CURRENT_DESKTOP")));
    observeModel();
    // The icon first: what can wait follows once a tray has taken it in, or once the grace
    // period shows that none will soon.
    connect(m_tray.get(), &TrayItem::dockedChanged, this, [this](bool docked) {
        if (docked)
            startDeferredWork();
    });
    refreshStatusItem();
    // This timer runs even when the icon docked early; the flag in startDeferredWork then makes
    // its second call do nothing.
    scheduleOnMainRunLoop(this, trayGraceMs / 1000.0, [this] {
        if (!m_tray->isDocked())
            reportMissingTray();
        startDeferredWork();
    });
}

void AppDelegate::startDeferredWork() {
    if (m_deferredWorkStarted)
        return;
    // Set before the delay begins, not when the work runs, so that a docking signal and the grace
    // timer cannot both queue it.
    m_deferredWorkStarted = true;
    scheduleOnMainRunLoop(this, deferredWorkDelayMs / 1000.0, [this] {
        cleanLegacyMailCredential(m_appDefaults, this);
        // Packages handed to the installer by earlier runs that no running copy still holds.
        Updater::removeEarlierHandOvers();
        // The interactive checks must not reach the release feed nor post its notice.
        if (!m_options.anyCheck())
            startUpdateCheck();
    });
}

// Whether a check is due is asked twice: here, to spare the worker a needless run, and again by
// checkIfDue once the worker has finished.
void AppDelegate::startUpdateCheck() {
    if (!m_updater->isCheckDue())
        return;
    // The first request loads the TLS library and asks the system for a proxy, which holds
    // the thread that does it for tens of milliseconds: a worker does that first, and the
    // check itself then starts on the main thread.
    QThreadPool::globalInstance()->start(
        [self = QPointer<AppDelegate>(this), feed = m_updater->appcastURL()] {
            // Both calls are made for their side effect of loading and setting up TLS; a feed with
            // another scheme skips them.
            if (feed.scheme() == QLatin1String("https")) {
                QSslSocket::supportsSsl();
                QSslConfiguration::defaultConfiguration();
            }
            QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(feed));
            // The application object outlives every delegate; the delegate may be gone.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    // The guarded pointer is only carried through the worker and tested here, on
                    // the main thread, so the delegate cannot vanish between the test and the
                    // call.
                    if (self)
                        self->m_updater->checkIfDue();
                },
                Qt::QueuedConnection);
        });
}

// When the flag is already set this returns without calling done. The store is captured by
// reference, so it must outlive the callback.
void AppDelegate::cleanLegacyMailCredential(PreferenceStore& defaults, QObject* context,
                                            std::function<void(bool)> done) {
    if (defaults.boolean(QString::fromLatin1(mailCredentialCleanedKey)).value_or(false))
        return;
    clearLegacyMailSecretIfServiceRuns(context, [&defaults, done = std::move(done)](bool started) {
        if (started)
            defaults.setValue(QString::fromLatin1(mailCredentialCleanedKey), true);
        if (done)
            done(started);
    });
}

void AppDelegate::observeModel() {
    // Delivered on a later turn, like every model change the shell follows.
    auto follow = [this](auto* sender, auto signal) {
        connect(sender, signal, this, &AppDelegate::scheduleLayoutOnce, Qt::QueuedConnection);
    };
    follow(&m_store.settings(), &Settings::settingsChanged);
    follow(&m_store, &AppStore::drivesChanged);
    follow(&m_store, &AppStore::openedIDChanged);
    follow(&m_store, &AppStore::updatedChanged);
    follow(&m_store, &AppStore::scanningChanged);
    follow(&m_store, &AppStore::refreshingChanged);
}

// Several signals in one turn cost one update: if drivesChanged and updatedChanged arrive
// together, the first sets the flag and queues applyModelChange, and the second returns at once.
void AppDelegate::scheduleLayoutOnce() {
    if (m_pendingLayout)
        return;
    m_pendingLayout = true;
    scheduleOnMainRunLoop(this, 0, [this] { applyModelChange(); });
}

void AppDelegate::applyModelChange() {
    // Cleared first, so that a scheduleLayoutOnce call made by a listener of modelApplied queues
    // another pass instead of being dropped.
    m_pendingLayout = false;
    refreshStatusItem();
    emit modelApplied();
}

// Builds the inputs afresh from the settings, the store and the highlight state, so callers need
// not say what changed. Without a drive the name stays unset.
void AppDelegate::refreshStatusItem() {
    const Settings& settings = m_store.settings();
    TrayInputs in;
    in.drive = m_store.menubarDrive();
    if (in.drive)
        in.driveName = settings.displayName(*in.drive);
    in.unit = settings.unit();
    in.thresholdC = settings.thresholdC();
    in.style = settings.menubarStyle();
    readMenubarVariables(in);
    in.highlighted = m_highlighted;
    m_tray->apply(trayAppearance(in));
}

void AppDelegate::setHighlight(bool on) {
    if (on == m_highlighted)
        return;
    m_highlighted = on;
    refreshStatusItem();
}

// A click does no more here than write a debug line.
void AppDelegate::statusItemClicked(const TrayClick& click) {
    popoverLog(QStringLiteral("statusItemClicked type=%1 click=%2 stamp=%3 win=%4 pressed=%5")
                   .arg(int(click.type))
                   .arg(click.clickCount)
                   .arg(QString::asprintf("%.3f", click.stamp),
                        click.window.isEmpty() ? QStringLiteral("nil") : click.window)
                   .arg(click.pressedButtons));
}

// Each call builds a new menu, and the caller settles its lifetime: menuItemTitles holds it in a
// unique_ptr, showContextMenu lets it delete itself on close.
QMenu* AppDelegate::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const MenuRow& row : menuRows) {
        if (!row.title) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(localized(row.title));
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        connect(action, &QAction::triggered, this, row.action);
    }
    return menu;
}

// The variable is a colon-separated list compared by whole names: "ubuntu:GNOME" splits into two
// names and matches, while "GNOME-Flashback" alone does not.
bool AppDelegate::hostMenuOnLeftClick(const QString& desktop) {
    const QStringList names = desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return names.contains(QLatin1String("GNOME"), Qt::CaseInsensitive) ||
           names.contains(QLatin1String("Unity"), Qt::CaseInsensitive);
}

QMenu* AppDelegate::makeHostMenu(const QString& desktop) {
    QMenu* menu = makeMenu();
    if (!hostMenuOnLeftClick(desktop))
        return menu;
    // One left click shows this menu, so the panel is one entry away.
    QAction* first = menu->actions().value(0);
    auto* open = new QAction(localized("Open Brelo"), menu);
    connect(open, &QAction::triggered, this, [this] {
        if (panel)
            panel->requestOpen(true);
    });
    // Both insertions go before the old first entry, so the result reads Open Brelo, separator,
    // About Brelo.
    menu->insertAction(first, open);
    menu->insertSeparator(first);
    return menu;
}

// Separators appear as empty strings, so positions match the menu's; the other titles are in the
// current language.
QStringList AppDelegate::menuItemTitles() {
    std::unique_ptr<QMenu> menu(makeMenu());
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles.append(action->isSeparator() ? QString() : action->text());
    return titles;
}

void AppDelegate::showContextMenu() {
    // The panel closes first, then the menu shows.
    const bool panelHadFocus = panel && panel->handleRightClick();
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::aboutToShow, this, [this] { emit contextMenuTracking(true); });
    connect(menu, &QMenu::aboutToHide, this, [this] { emit contextMenuTracking(false); });
    const QRect icon = m_tray->geometry();
    // QRect::bottom() is the last row inside the icon: for a top of 0 and a height of 24 it is 23,
    // so the menu starts at 27. A tray that gives no geometry gets the menu at the pointer.
    menu->popup(icon.isEmpty() ? QCursor::pos() : QPoint(icon.left(), icon.bottom() + 4));
    // A panel that held the keyboard focus drops it once hidden; the application would then
    // turn inactive, which closes an open menu. The menu takes the focus over instead.
    if (panelHadFocus)
        menu->activateWindow();
}

void AppDelegate::attachWindows(WindowHooks hooks) {
    windows = std::move(hooks);
    // The slot is emptied before the action runs, so that withWindows can store it again if the
    // new hooks are still incomplete.
    if (auto waiting = std::exchange(m_waitingForWindows, nullptr))
        withWindows(std::move(waiting));
}

// All three hooks must be set before any action runs. There is a single waiting slot: a later
// action replaces an earlier one.
void AppDelegate::withWindows(std::function<void()> action) {
    if (windows.showAbout && windows.openSettings && windows.openSettingsFromPanel)
        action();
    else
        m_waitingForWindows = std::move(action);
}

void AppDelegate::showAbout() {
    withWindows([this] { windows.showAbout(); });
}

void AppDelegate::openSettings() {
    scheduleOnMainRunLoop(this, 0, [this] { withWindows([this] { windows.openSettings(false); }); });
}

void AppDelegate::openSettingsFromPanel() {
    withWindows([this] { windows.openSettingsFromPanel(); });
}

void AppDelegate::refreshNow() { m_store.refresh(true); }

// The check is queued from inside the first step, so it starts a turn after the settings were
// asked to open. If the hooks are not attached yet, only the opening waits; the check still runs.
void AppDelegate::checkUpdates() {
    scheduleOnMainRunLoop(this, 0, [this] {
        withWindows([this] { windows.openSettings(true); });
        scheduleOnMainRunLoop(this, 0, [this] { m_updater->check(false); });
    });
}

void AppDelegate::quit() { QApplication::quit(); }

// Reports at most once per delegate, both on standard error and as a silent desktop notification.
void AppDelegate::reportMissingTray() {
    if (m_trayReported)
        return;
    m_trayReported = true;
    const QString title = localized("No system tray");
    const QString body =
        localized("Brelo is running, but this desktop has no system tray to show its icon. "
                  "Install one, such as the AppIndicator extension on GNOME "
                  "(gnome-shell-extension-appindicator) or a panel with a tray; the icon "
                  "appears as soon as a tray is there.");
    const QByteArray line = ("brelo: " + title + ". " + body + '\n').toUtf8();
    (void)!::write(STDERR_FILENO, line.constData(), line.size());
    NotificationRequest request;
    request.title = title;
    request.body = body;
    request.sound = false;
    FreedesktopNotifications::shared()->post(request);
}

void popoverLog(const QString& message) {
    if (!qEnvironmentVariableIsSet("BRELO_DEBUG_POPOVER"))
        return;
    const QByteArray line = QByteArray("[pop] ") + message.toUtf8() + '\n';
    (void)!::write(STDERR_FILENO, line.constData(), line.size());
}

// Takes seconds and rounds to the nearest millisecond: 0.0126 becomes 12.6, then 13.1 with the
// half added, and is cut to 13. Zero or less still waits for the event loop, so the block never
// runs inside this call, and it is dropped if context is destroyed first.
void scheduleOnMainRunLoop(QObject* context, double delay, std::function<void()> block) {
    const int ms = delay <= 0 ? 0 : int(delay * 1000 + 0.5);
    QTimer::singleShot(ms, context, std::move(block));
}

} // namespace brelo
