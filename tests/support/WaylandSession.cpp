/*
 * Builds a throwaway desktop out of child processes and drives it from the test. A session bus
 * comes first, then sway on that bus, then the pointer program, with waybar added on request.
 * start() fills in the bus address, sway's socket and the two display names, and environment()
 * passes them to later programs, so it must succeed before the rest is used. Questions about the
 * desktop go to command-line tools whose output is parsed, and pointer input goes as text lines
 * that are answered one by one.
 */
#include "WaylandSession.h"

#include "DisplaySession.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace brelo::test {

namespace {

constexpr uid_t desktopUser = 65534; // nobody

// Gates each change of user or owner here: in an ordinary run nothing is chowned or copied, and
// the children keep the tests' own user.
bool asRoot() { return ::geteuid() == 0; }

// In the child, before exec: become the desktop's user (when the tests run as root).
void becomeDesktopUser() {
    if (!asRoot())
        return;
    // The user id goes last, because after setuid the process may no longer change its groups.
    // _exit ends the forked child without running the parent's exit handlers or flushing its
    // copied buffers.
    if (::setgroups(0, nullptr) != 0 || ::setgid(desktopUser) != 0 || ::setuid(desktopUser) != 0)
        ::_exit(121);
}

void giveToDesktopUser(const QString& path) {
    if (asRoot())
        (void)!::chown(QFile::encodeName(path).constData(), desktopUser, desktopUser);
}

// The modifier runs in the child between fork and exec, so it has to be set before the process
// starts.
void asUser(QProcess& process) {
    process.setChildProcessModifier(becomeDesktopUser);
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text);
    // Closing flushes the text, so it is complete before the file changes owner and a child reads
    // it.
    f.close();
    giveToDesktopUser(path);
    return true;
}

// The nodes of sway's tree, depth first, tiled and floating.
void eachNode(const QJsonObject& node, const std::function<void(const QJsonObject&)>& fn) {
    // A parent is visited before its children and nothing stops the walk early, so callers decide
    // for themselves whether the first or the last match counts.
    fn(node);
    // A missing list reads as an empty array, which ends the recursion at the leaves.
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(QLatin1String(key)).toArray())
            eachNode(child.toObject(), fn);
}

// An XWayland window has no app_id; the null reads as an empty string and the X11 class is used
// instead.
QString programOf(const QJsonObject& node) {
    const QString appId = node.value("app_id").toString();
    return appId.isEmpty() ? node.value("window_properties").toObject().value("class").toString()
                           : appId;
}

} // namespace

QString WaylandSession::unavailable() {
    // An unset variable gives an empty path, which is not executable either, so both cases end
    // here.
    if (!QFileInfo(qEnvironmentVariable("BRELO_TEST_POINTER")).isExecutable())
        return QStringLiteral("brelo-test-pointer was not built (it needs libwayland-dev)");
    for (const char* program : {"sway", "swaymsg", "waybar", "grim", "Xwayland", "dbus-daemon"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QLatin1String(program));
    return {};
}

WaylandSession::~WaylandSession() {
    if (m_pointer)
        m_pointer->closeWriteChannel(); // it ends at the end of its input
    // Clients stop before the compositor they are connected to, and the bus last, since the others
    // were started with its address.
    stopProcess(m_pointer);
    stopProcess(m_bar);
    stopProcess(m_sway);
    stopProcess(m_busProcess);
}

// Each stage needs the one before: the bus address goes into sway's environment, sway's socket
// lets swaymsg ask for the displays, and the displays go into the pointer's environment. On a
// false return, processes already started are left to the destructor.
bool WaylandSession::start() {
    if (!m_root.isValid())
        return false;
    // QTemporaryDir makes a folder only its owner can enter, so the desktop's user has to own it.
    giveToDesktopUser(m_root.path());
    m_runtime = m_root.filePath("run");
    QDir().mkpath(m_runtime);
    ::chmod(QFile::encodeName(m_runtime).constData(), 0700);
    giveToDesktopUser(m_runtime);
    // XWayland's sockets live here; made by the user, the folder would be closed to others.
    if (!QFileInfo::exists("/tmp/.X11-unix") && ::mkdir("/tmp/.X11-unix", 01777) == 0)
        ::chmod("/tmp/.X11-unix", 01777);

    m_busProcess = std::make_unique<QProcess>();
    asUser(*m_busProcess);
    m_bus = startPrivateBus(*m_busProcess, m_root.filePath("bus.conf"));
    if (m_bus.isEmpty())
        return false;

    const QString config = m_root.filePath("sway.conf");
    writeFile(config, QStringLiteral("output HEADLESS-1 resolution %1x%2 position 0 0\n"
                                     "xwayland enable\n"
                                     "focus_follows_mouse no\n"
                                     "default_border none\n"
                                     "default_floating_border none\n")
                          .arg(screenWidth)
                          .arg(screenHeight)
                          .toUtf8());
    // Built from nothing rather than from the tests' environment, so the display or session of the
    // machine running them cannot leak in. environment() does not fit yet, as sway has still to
    // create the displays.
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", m_root.path());
    env.insert("XDG_RUNTIME_DIR", m_runtime);
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_bus);
    env.insert("WLR_BACKENDS", "headless");
    env.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    env.insert("WLR_RENDERER", "pixman"); // no GPU here
    env.insert("LANG", "C.UTF-8");
    m_sway = std::make_unique<QProcess>();
    m_sway->setStandardOutputFile(QProcess::nullDevice());
    m_sway->setStandardErrorFile(m_root.filePath("sway.log"));
    startAsUser(*m_sway, "sway", {"--config", config}, env);
    if (!m_sway->waitForStarted(5000))
        return false;

    // Its IPC socket in the runtime folder; then the displays it gives its children.
    const bool listening = waitUntil([this] {
        // A sway that has exited ends the wait at once with the socket still empty, which is why
        // the check below tests both.
        if (m_sway->state() != QProcess::Running)
            return true;
        // Qt lists sockets as system entries, so without QDir::System the socket would not be
        // found.
        const QStringList sockets =
            QDir(m_runtime).entryList({"sway-ipc.*.sock"}, QDir::System | QDir::Files);
        if (!sockets.isEmpty())
            m_swaySocket = m_runtime + '/' + sockets.first();
        return !m_swaySocket.isEmpty();
    }, 20000);
    if (!listening || m_swaySocket.isEmpty())
        return false;
    const QString displays = m_root.filePath("displays");
    // sway runs this line in a shell with the environment it gives its children, so the variables
    // expand to its own displays. QProcess uses no shell, so they reach sway unexpanded.
    run("swaymsg", {"exec", "printf '%s\\n%s\\n' \"$WAYLAND_DISPLAY\" \"$DISPLAY\" > " + displays});
    const bool told = waitUntil([&] {
        QFile f(displays);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // The redirection creates the file before printf fills it, so a partial read must be
        // retried. "wayland-1\n" alone splits into "wayland-1" and "", and the empty second part
        // is refused.
        const QList<QByteArray> lines = f.readAll().split('\n');
        if (lines.size() < 2 || lines[0].isEmpty() || lines[1].isEmpty())
            return false;
        m_waylandDisplay = QString::fromUtf8(lines[0]);
        m_xDisplay = QString::fromUtf8(lines[1]);
        return true;
    }, 10000);
    if (!told)
        return false;

    // The pointer, before any client binds the seat.
    m_pointer = std::make_unique<QProcess>();
    // Only the error output goes to a file; standard output stays a pipe, because the answers are
    // read from it.
    m_pointer->setStandardErrorFile(m_root.filePath("pointer.log"));
    startAsUser(*m_pointer, qEnvironmentVariable("BRELO_TEST_POINTER"),
                {QString::number(screenWidth), QString::number(screenHeight)}, environment());
    // An early exit also ends the wait; with no line to read, the comparison with "ready" then
    // fails.
    return waitUntil([this] {
        return m_pointer->canReadLine() || m_pointer->state() == QProcess::NotRunning;
    }, 10000) && m_pointer->readLine().trimmed() == "ready";
}

// Waiting for the answer keeps commands in step: the next is not written while this one is being
// handled. An exit, a timeout or any answer but "ok" gives false.
bool WaylandSession::point(const QByteArray& command) {
    if (!m_pointer || m_pointer->state() != QProcess::Running)
        return false;
    m_pointer->write(command + '\n');
    const bool answered = waitUntil([this] {
        return m_pointer->canReadLine() || m_pointer->state() != QProcess::Running;
    }, 5000);
    return answered && m_pointer->readLine().trimmed() == "ok";
}

// Takes the members as they stand. While start() asks for the displays they are still empty, and
// swaymsg manages with SWAYSOCK alone.
QProcessEnvironment WaylandSession::environment() const {
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", m_root.path());
    env.insert("XDG_RUNTIME_DIR", m_runtime);
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_bus);
    env.insert("WAYLAND_DISPLAY", m_waylandDisplay);
    env.insert("DISPLAY", m_xDisplay);
    env.insert("SWAYSOCK", m_swaySocket);
    env.insert("LANG", "C.UTF-8");
    env.insert("LC_ALL", "C.UTF-8");
    return env;
}

QProcessEnvironment WaylandSession::programEnvironment(const QString& name, bool native) const {
    const QString home = m_root.filePath(name);
    // Listed parent first and made one by one, because giving a folder away does not cover the
    // folders above or below it.
    for (const QString& folder : {home, home + "/.config", home + "/.config/brelo"}) {
        QDir().mkpath(folder);
        giveToDesktopUser(folder);
    }
    // Written anew on each call: a second call with the same name gets a fresh time and replaces
    // what the file held.
    writeFile(home + "/.config/brelo/com.korvale.brelo.json",
              "{\"updateLastCheck\": {\"$date\": \"" +
                  QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + "\"}}");
    QProcessEnvironment env = environment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("QT_QPA_PLATFORM", native ? "wayland" : "xcb");
    if (!native)
        env.remove("WAYLAND_DISPLAY"); // what a copy without Qt's Wayland plugin sees
    return env;
}

void WaylandSession::startAsUser(QProcess& process, const QString& program,
                                 const QStringList& args, const QProcessEnvironment& env) const {
    asUser(process);
    // The desktop's user can enter this folder, which need not be true of the tests' current one.
    process.setWorkingDirectory(m_root.path());
    process.setProcessEnvironment(env);
    process.start(reachableByUser(program), args);
}

QString WaylandSession::reachableByUser(const QString& program) const {
    // A program of the build, whose folder the desktop's user may not enter (a clone in a
    // folder only its owner can enter), runs from a copy in the session's own folder.
    if (!asRoot() || !program.contains(QLatin1Char('/')))
        return program;
    // A bare name such as "sway" has returned above and is left to the PATH lookup. A path keeps
    // its file name under bin/, and later starts reuse that copy.
    const QString copy = m_root.filePath(QStringLiteral("bin/") + QFileInfo(program).fileName());
    if (!QFileInfo::exists(copy)) {
        QDir().mkpath(QFileInfo(copy).path());
        if (!QFile::copy(program, copy))
            return program;
        // The copy still belongs to root, so the desktop's user reads and runs it through the
        // permissions for others.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOther | QFile::ReadOther);
    }
    return copy;
}

QByteArray WaylandSession::run(const QString& program, const QStringList& args,
                               int* exitCode) const {
    QProcess p;
    QProcessEnvironment env = environment();
    if (!m_swaySocket.isEmpty())
        env.insert("SWAYSOCK", m_swaySocket);
    startAsUser(p, program, args, env);
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
    // A tool still running after ten seconds is killed and waited for, so that its exit status is
    // settled before it is read below.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(3000);
    }
    // -1 marks a tool that was killed or crashed; a normal exit code is never negative.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

bool WaylandSession::startBar() {
    const QString config = m_root.filePath("waybar.json");
    const QString style = m_root.filePath("waybar.css");
    // The height is the one barItem() scans, so both must come from barHeight.
    writeFile(config, QStringLiteral(R"({"layer": "top", "position": "bottom", "height": %1,
 "modules-left": [], "modules-center": [], "modules-right": ["tray"],
 "tray": {"icon-size": 22, "spacing": 4}})")
                          .arg(barHeight)
                          .toUtf8());
    // Six hex digits with leading zeros: 0xd8d8d8 becomes d8d8d8, and a colour such as 0x00ff00
    // would keep its zeros. barItem() compares against the same constant.
    writeFile(style, QStringLiteral("* { font-family: sans-serif; font-size: 12px; border: none; "
                                    "border-radius: 0; min-height: 0; }\n"
                                    "window#waybar { background: #%1; }\n")
                         .arg(barColor, 6, 16, QLatin1Char('0'))
                         .toUtf8());
    m_bar = std::make_unique<QProcess>();
    m_bar->setStandardOutputFile(QProcess::nullDevice());
    m_bar->setStandardErrorFile(m_root.filePath("waybar.log"));
    startAsUser(*m_bar, "waybar", {"--config", config, "--style", style}, environment());
    if (!m_bar->waitForStarted(5000))
        return false;
    // A running process is not enough: the tray registers with the watcher later, so the property
    // is polled until it reads true.
    return waitUntil([this] {
        return run("gdbus", watcherPropertyQuery("IsStatusNotifierHostRegistered")).contains("true");
    }, 20000);
}

void WaylandSession::stopBar() { stopProcess(m_bar); }

QStringList WaylandSession::registeredItems() const {
    return registeredItemsIn(
        QString::fromUtf8(run("gdbus", watcherPropertyQuery("RegisteredStatusNotifierItems"))));
}

QImage WaylandSession::screenshot() const {
    // "-" makes grim write the picture to standard output; without usable output the image is
    // null, which barItem() checks for.
    return QImage::fromData(run("grim", {"-"}), "PNG");
}

QRect WaylandSession::barItem() const {
    const QImage shot = screenshot();
    if (shot.isNull())
        return {};
    const QColor bar = QColor::fromRgb(barColor);
    QRect box;
    // Rows 574 to 599 and columns from 400 on: the tray is the only module, and it sits at the
    // right end.
    for (int y = screenHeight - barHeight; y < screenHeight && y < shot.height(); ++y)
        for (int x = screenWidth / 2; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The three channel differences are added up: against d8d8d8 (216 each), 200, 200, 200
            // gives 48 and still counts as background, while 199, 200, 200 gives 49 and joins the
            // box.
            if (std::abs(c.red() - bar.red()) + std::abs(c.green() - bar.green()) +
                    std::abs(c.blue() - bar.blue()) > 48)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

QJsonObject WaylandSession::tree() const {
    // Output that does not parse becomes an empty object, which the searches below visit as one
    // node that matches nothing.
    return QJsonDocument::fromJson(run("swaymsg", {"-r", "-t", "get_tree"})).object();
}

QRect WaylandSession::windowOf(const QString& program, int width) const {
    QRect found;
    eachNode(tree(), [&](const QJsonObject& node) {
        // The walk cannot be stopped, so once a window is found the remaining nodes are skipped
        // and the first match stays.
        if (!found.isEmpty() || programOf(node) != program || !node.value("visible").toBool())
            return;
        const QJsonObject r = node.value("rect").toObject();
        const QRect rect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(),
                         r.value("height").toInt());
        if (rect.width() == width)
            found = rect;
    });
    return found;
}

bool WaylandSession::hasWindowNamed(const QString& title) const {
    bool found = false;
    eachNode(tree(), [&](const QJsonObject& node) {
        // Workspaces have names too, so one named like the title would count without the type
        // test.
        found = found || (node.value("visible").toBool() && node.value("name").toString() == title &&
                          node.value("type").toString() != "workspace");
    });
    return found;
}

QString WaylandSession::focusedProgram() const {
    QString focused;
    eachNode(tree(), [&](const QJsonObject& node) {
        // On an empty workspace sway gives the focus to the workspace itself, which is not a
        // program's window, so the result stays empty.
        if (node.value("focused").toBool() && node.value("type").toString() != "workspace")
            focused = programOf(node);
    });
    return focused;
}

// The output lies at 0,0, so positions from barItem() and windowOf() can be used here unchanged.
void WaylandSession::moveTo(QPoint at) {
    point("move " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()));
}

void WaylandSession::click(QPoint at, int button) {
    // GTK's defaults (gtk-double-click-time, gtk-double-click-distance), with a margin.
    constexpr int doubleClickMs = 400 + 100, doubleClickDistance = 5;
    // The timer is invalid until the first click, which therefore never waits. After a left press
    // at 700,590, one at 705,590 would pair and one at 706,590 would not.
    const bool wouldPair = m_lastPress.sent.isValid() && m_lastPress.button == button &&
                           std::abs(at.x() - m_lastPress.at.x()) <= doubleClickDistance &&
                           std::abs(at.y() - m_lastPress.at.y()) <= doubleClickDistance;
    // Only the rest of the 500 ms is waited: 200 ms after the last press, about 300 ms.
    if (wouldPair)
        waitUntil([&] { return m_lastPress.sent.elapsed() >= doubleClickMs; }, doubleClickMs);
    moveTo(at);
    // Recorded after the move and just before the press, so the next click measures from press to
    // press.
    m_lastPress.at = at;
    m_lastPress.button = button;
    m_lastPress.sent.start();
    point("press " + QByteArray::number(button));
    point("release " + QByteArray::number(button));
}

} // namespace brelo::test
