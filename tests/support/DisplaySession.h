// A private desktop for display tests: its own session bus, an Xvfb screen, and on request
// an XEmbed tray (trayer along the top edge, icons at the right), a StatusNotifierItem host
// (xfce4-panel with its status tray, which owns the watcher) and a notification server
// (dunst). The bus's services read their settings from the session's own folder. Starting it points this process's DISPLAY and DBUS_SESSION_BUS_ADDRESS at it, so
// it must start before the first use of either; children get environment().
#pragma once

#include <QProcess>
#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace brelo::test {

class DisplaySession {
public:
    DisplaySession() = default;
    ~DisplaySession();
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    static constexpr int screenWidth = 800, screenHeight = 600;

    // Starts the bus and the screen; false when either did not come up.
    bool start();
    // How a tray looks: its background (dark or light), its height in pixels of its own
    // scale (the default when 0), and that scale (device pixels per pixel).
    struct TrayLook {
        bool dark = false;
        int height = 0;
        int scale = 1;
    };

    // The tray and the notification server; false when they did not come up in time. The
    // tray is painted in a flat tint, dark or light, when a look is given.
    bool startTray(std::optional<TrayLook> look = std::nullopt);
    void stopTray();
    bool startNotifications(const QString& configFile = {});
    // A panel with only the status tray (xfce4-panel, dark unless the look says light); true
    // once the watcher has a host registered.
    bool startStatusNotifierHost(TrayLook look = {true, 0, 1});
    void stopStatusNotifierHost();
    // The panel's process (which owns the watcher), for tests that stop it; 0 while none.
    qint64 statusNotifierHostProcessId() const { return m_panel ? m_panel->processId() : 0; }
    // The items registered with the watcher ("service/path"); empty when none or no watcher.
    QStringList registeredStatusNotifierItems() const;
    // A window manager (xfwm4), which keeps the client list a taskbar shows.
    bool startWindowManager();
    // at-spi2-core's accessibility bus for this display, as a desktop starts it for screen
    // readers (at-spi-bus-launcher on the session bus; the registry on the new bus); true once
    // the launcher answers with the bus's address. Programs started afterwards export their
    // accessibility tree there.
    bool startAccessibilityBus();

    QString display() const { return m_display; }
    QString busAddress() const { return m_bus; }
    // The bus's process, for tests that stop it.
    qint64 busProcessId() const { return m_busProcess ? m_busProcess->processId() : 0; }
    // The system environment with this session's display and bus.
    QProcessEnvironment environment() const;
    // That environment for a copy of the program on X11 with its own HOME, whose preferences
    // hold extra (JSON members) and a check for updates just made (none is due).
    QProcessEnvironment programEnvironment(const QString& home, const QByteArray& extra = {}) const;

    // The X window id of the tray's own window, 0 while none.
    unsigned long trayWindow() const;
    // Windows whose WM_CLASS names className, directly inside the tray window, with their
    // rectangles on the screen.
    struct Window {
        unsigned long id = 0;
        QRect rect;
    };
    QList<Window> trayChildren(const QString& className) const;
    // The icon of className once the tray has laid it out: shown, at least minWidth wide,
    // inside the tray's window, and that window back at the screen's right edge. The tray
    // grows to the left whenever an icon comes or widens; until it has moved, a rectangle
    // read from it is not where a click lands.
    std::optional<Window> laidOutTrayIcon(const QString& className, int minWidth = 1) const;
    // That icon once it has been drawn: more than the one flat colour the tray shows where it
    // sits. A program that draws it has its event loop running.
    std::optional<Window> drawnTrayIcon(const QString& className) const;

    // The whole screen as the X server shows it (import -window root), in device pixels.
    QImage screenshot() const;
    // The panel window of xfce4-panel on the screen; empty while there is none.
    QRect statusNotifierPanel() const;

    // Runs an X tool (xdotool, xwininfo, ...) on this display; its standard output.
    QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) const;

private:
    QTemporaryDir m_config; // XDG_CONFIG_HOME of the bus's services and the panel
    std::unique_ptr<QProcess> m_busProcess, m_xvfb, m_trayer, m_dunst, m_panel, m_wm, m_a11y;
    QString m_display, m_bus;
};

// Starts a private session bus from a configuration written to configFile that can start on
// demand only the services in servicesDir (none when it is empty); returns its address, empty
// when it did not come up.
QString startPrivateBus(QProcess& bus, const QString& configFile, const QString& servicesDir = {});

// Starts gnome-keyring's Secret Service on the bus at busAddress, unlocked, keeping its files
// under home; true once the bus says the service is there.
bool startUnlockedKeyring(QProcess& keyring, const QString& busAddress, const QString& home);

// gdbus's arguments that ask the StatusNotifierItem watcher for one of its properties.
QStringList watcherPropertyQuery(const QString& property);
// The items ("service/path" each) in gdbus's answer for RegisteredStatusNotifierItems.
QStringList registeredItemsIn(const QString& reply);

// Ends a helper program (terminate, then kill when it does not end) and lets it go.
void stopProcess(std::unique_ptr<QProcess>& process);

// Waits, processing this process's events, until done() holds; false after ms.
bool waitUntil(const std::function<bool()>& done, int ms = 10000);

// What read() gives once it holds still, the same twice 300 ms apart (a window that grows to
// its content after it shows); the last reading after ms.
QRect settledRect(const std::function<QRect()>& read, int ms = 5000);

} // namespace brelo::test
