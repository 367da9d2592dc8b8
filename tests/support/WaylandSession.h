// A private Wayland desktop for display tests: sway's headless backend (one 800×600 output,
// XWayland on) with its own session bus, and on request waybar along the bottom edge with its
// tray, which owns the StatusNotifierItem watcher. sway refuses to run as root, so the whole
// desktop, and every program a test runs on it, runs as the unprivileged user "nobody" in a
// folder of its own. The headless backend has no input devices: a virtual pointer
// (brelo-test-pointer, named by BRELO_TEST_POINTER) is on the seat from the start, so that
// every client sees a pointer, and moves and clicks. Pictures come from grim.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace brelo::test {

class WaylandSession {
public:
    WaylandSession() = default;
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    static constexpr int screenWidth = 800, screenHeight = 600;
    static constexpr int barHeight = 26;
    // The bar's background: light, so the item's dark plate shows against it.
    static constexpr unsigned barColor = 0xd8d8d8;

    // Why the desktop cannot run here, empty when it can (tests skip with this).
    static QString unavailable();

    // The bus and the compositor with XWayland; false when either did not come up.
    bool start();
    // waybar with its tray along the bottom edge; true once its host is registered.
    bool startBar();
    void stopBar();

    // The desktop's environment, as sway gives its own children: its Wayland and X displays,
    // its bus and runtime folder.
    QProcessEnvironment environment() const;
    // That environment for a copy of the program with its own HOME (made for the user), on
    // Wayland itself (native) or through XWayland, whose preferences hold a check for updates
    // just made.
    QProcessEnvironment programEnvironment(const QString& name, bool native) const;
    // Starts a program as the desktop's user.
    void startAsUser(QProcess& process, const QString& program, const QStringList& args,
                     const QProcessEnvironment& env) const;

    // Runs a tool (swaymsg, gdbus, grim, ...) as the desktop's user; its standard output.
    QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr) const;

    // The items registered with the watcher ("service/path" each).
    QStringList registeredItems() const;
    // The item in the bar, as the screen shows it: the box of what differs from the bar's
    // background at the right end of the bar; empty when nothing does.
    QRect barItem() const;
    // The visible window of a program (app id on Wayland, class under XWayland) that is
    // width pixels wide, as the compositor placed it; empty when none shows.
    QRect windowOf(const QString& program, int width) const;
    // Whether a visible window has this title.
    bool hasWindowNamed(const QString& title) const;
    // The window that has the keyboard focus, its app id or class ("" when none).
    QString focusedProgram() const;

    // Pointer input: moves there, then presses and releases a button (1 left, 3 right). Each
    // is a click of its own: one that would make a double click with the last (the same button,
    // within GTK's 5 px and 400 ms, which waybar answers with a second activation) is sent
    // once that time is over.
    void click(QPoint at, int button = 1);
    void moveTo(QPoint at);

    // The whole screen (grim).
    QImage screenshot() const;

    QString folder() const { return m_root.path(); }

private:
    // The program as the desktop's user can start it: a program of the build runs from a copy.
    QString reachableByUser(const QString& program) const;

    QJsonObject tree() const;
    // Sends one command to the pointer and waits for its answer.
    bool point(const QByteArray& command);

    QTemporaryDir m_root;
    QString m_runtime, m_bus, m_swaySocket, m_waylandDisplay, m_xDisplay;
    std::unique_ptr<QProcess> m_busProcess, m_sway, m_bar, m_pointer;
    struct Press {
        QPoint at;
        int button = 0;
        QElapsedTimer sent;
    } m_lastPress;
};

} // namespace brelo::test
