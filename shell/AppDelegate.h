// The application's delegate: owns the tray item, follows the model into it, builds the
// context menu and answers its actions. The panel controller and the Settings and About
// windows attach to it (modelApplied, the window hooks, the tray item's pointer signals).
#pragma once

#include "TrayItem.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace brelo {

class AppStore;
class PanelController;
class PreferenceStore;
class Updater;

// Which interactive check a run carries (the options that also skip the guard).
struct LaunchOptions {
    bool uiTest = false;
    bool hoverTest = false;
    bool anchorTest = false;
    bool menubarTest = false;

    static LaunchOptions fromArguments(const QStringList& arguments);
    bool anyCheck() const { return uiTest || hoverTest || anchorTest || menubarTest; }
};

// Where the Settings and About windows plug in. The menu's entries are always enabled: a
// tray host may read the menu before the windows exist, and what was chosen then is done
// once they are attached.
struct WindowHooks {
    std::function<void()> showAbout;
    // Opens Settings; general: on the General tab, else on whatever it showed last.
    std::function<void(bool general)> openSettings;
    // The panel's Settings button: closes the panel, then opens Settings as it was.
    std::function<void()> openSettingsFromPanel;
};

class AppDelegate : public QObject {
    Q_OBJECT
public:
    // store and appDefaults (the application's own preference domain) outlive the delegate.
    AppDelegate(AppStore& store, PreferenceStore& appDefaults, std::unique_ptr<TrayItem> tray,
                LaunchOptions options, QObject* parent = nullptr);
    ~AppDelegate() override;

    // What the application does once its event loop runs: the menu, the model subscriptions
    // and the tray item's first picture; once the icon is in the tray (or none came within
    // the grace period), the legacy secret clean-up and the launch-time update check.
    void launch();

    AppStore& store() const { return m_store; }
    Updater& updater() const { return *m_updater; }
    TrayItem& trayItem() const { return *m_tray; }
    const LaunchOptions& options() const { return m_options; }

    // Redraws the tray item from the current drives and settings.
    void refreshStatusItem();
    // Shows or takes away the tray item's highlight (on while the panel is open).
    void setHighlight(bool on);
    bool highlighted() const { return m_highlighted; }
    // Traces one pointer action on the tray item; the item's own signals act on it.
    void statusItemClicked(const TrayClick& click);
    // Called on every model signal; the redraw follows once, on a later turn.
    void scheduleLayoutOnce();
    bool layoutPending() const { return m_pendingLayout; }

    // The context menu, built anew each time (the caller owns it).
    QMenu* makeMenu(QWidget* parent = nullptr);
    // The titles of a fresh context menu, separators as empty texts.
    QStringList menuItemTitles();
    // The menu a tray host that draws its own menus shows: the context menu, led by an entry
    // that opens the panel where the host shows the menu on a left click.
    QMenu* makeHostMenu(const QString& desktop);
    // Whether the desktop's tray host (XDG_CURRENT_DESKTOP, colon-separated names) shows an
    // item's menu on a left click and activates it only on a double click: GNOME's
    // AppIndicator extension and Unity.
    static bool hostMenuOnLeftClick(const QString& desktop);

    // Menu actions.
    void showAbout();
    void openSettings();
    void refreshNow();
    void checkUpdates();
    void quit();
    // The panel's Settings button.
    void openSettingsFromPanel();

    // Plugs the windows in and carries out a window action chosen before they were.
    void attachWindows(WindowHooks hooks);
    WindowHooks windows;
    // The panel's controller, once the panel is attached.
    PanelController* panel = nullptr;

    // Tells once, on standard error and in a notification, that no tray shows the icon.
    void reportMissingTray();
    // How long after launch a missing tray is reported (a panel may start after Brelo).
    static constexpr int trayGraceMs = 5000;
    // How long after the icon is docked the clean-up and the update check start.
    static constexpr int deferredWorkDelayMs = 1000;

    // Removes the old mail password once per preference domain, when the Secret Service runs
    // already (none is started for it): the marker is written once the removal has started;
    // without a service it stays unset and a later start tries again. Returns at once; done,
    // when given, follows on context's thread with whether the removal started (with the
    // marker already there nothing happens and done is not called). defaults must outlive
    // context.
    static void cleanLegacyMailCredential(PreferenceStore& defaults, QObject* context,
                                          std::function<void(bool started)> done = {});

signals:
    // A coalesced model change was applied to the tray item; the panel follows here.
    void modelApplied();
    // The context menu opened (true) or closed (false).
    void contextMenuTracking(bool tracking);

private:
    void observeModel();
    void applyModelChange();
    void showContextMenu();
    void startDeferredWork();
    void startUpdateCheck();
    // Runs action now when the windows are attached, else once they are (the latest wins).
    void withWindows(std::function<void()> action);

    AppStore& m_store;
    PreferenceStore& m_appDefaults;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<TrayItem> m_tray;
    LaunchOptions m_options;
    bool m_pendingLayout = false;
    bool m_trayReported = false;
    bool m_deferredWorkStarted = false;
    bool m_highlighted = false;
    std::function<void()> m_waitingForWindows;
};

// The shell's debug trace: "[pop] " + message on standard error while BRELO_DEBUG_POPOVER
// is set (any value).
void popoverLog(const QString& message);

// Runs block on the main event loop after delay seconds (≤ 0: on a later turn), unless
// context is gone by then.
void scheduleOnMainRunLoop(QObject* context, double delay, std::function<void()> block);

} // namespace brelo
