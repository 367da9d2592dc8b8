/*
 * Runs a throw-away desktop for tests: a private session bus and an Xvfb screen, with a tray,
 * panel, notification server, window manager, accessibility bus or keyring added on request, as
 * child processes. start() comes first, because it fills in the display and bus address that
 * environment() hands to the session's other programs. A running process may not serve yet, so a
 * program counts as up once it answers, shows its window or prints its address. The screen is read
 * by running command-line tools and picking their output apart, so each look is a fresh snapshot.
 * Processes held by the session object end with it; those passed in stay the caller's.
 */
#include "DisplaySession.h"
#include "ReadyLine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace brelo::test {

namespace {

// One window of the tree. The depth is the number of blanks before the id, not a level, so it is
// good only for comparing lines with each other.
struct TreeLine {
    int depth;
    unsigned long id;
    QString wmClass;
    QRect rect; // on the screen
};

// The lines of "xwininfo -root -tree": window id, class and absolute rectangle, by depth.
QList<TreeLine> parseTree(const QString& text) {
    // The offsets joined to the size are relative to the parent and are skipped; the last pair is
    // the place on the screen. "     0x1200003 ... 72x24+0+0  +1208+0" gives depth 5, size 72x24
    // and position 1208,0. Lines of any other shape, such as headings, do not match and are
    // dropped.
    static const QRegularExpression line(
        R"re(^(\s*)(0x[0-9a-f]+) .*?\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$)re");
    static const QRegularExpression cls(R"re(\("([^"]*)" "([^"]*)"\))re");
    QList<TreeLine> out;
    for (const QString& l : text.split('\n')) {
        const auto m = line.match(l);
        if (!m.hasMatch())
            continue;
        // Instance and class are joined by a blank, so ("panel" "trayer") becomes "panel trayer".
        // A window without a class keeps an empty string.
        const auto c = cls.match(l);
        out.append({int(m.capturedLength(1)), m.captured(2).toULong(nullptr, 16),
                    c.hasMatch() ? c.captured(1) + ' ' + c.captured(2) : QString(),
                    QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(),
                          m.captured(4).toInt())});
    }
    return out;
}

// trayer's panel window: instance "panel", class "trayer".
bool isTrayPanel(const TreeLine& l) { return l.wmClass == QLatin1String("panel trayer"); }

} // namespace

// The changed environment goes to the child processes only, not to the test itself. True means
// that the secrets name has an owner on that bus, not merely that the daemon was started.
bool startUnlockedKeyring(QProcess& keyring, const QString& busAddress, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    keyring.setProcessEnvironment(env);
    keyring.start("gnome-keyring-daemon", {"--foreground", "--components=secrets", "--unlock"});
    if (!keyring.waitForStarted(5000))
        return false;
    // The password to unlock with, on its standard input; sent now, whether or not an event
    // loop runs.
    keyring.write("test\n");
    keyring.waitForBytesWritten(5000);
    // Ends the daemon's input, so that a read up to end of file returns with the password.
    keyring.closeWriteChannel();
    return waitUntil([&] {
        QProcess owner;
        owner.setProcessEnvironment(env);
        owner.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                  "string:org.freedesktop.secrets"});
        return owner.waitForFinished(5000) && owner.readAllStandardOutput().contains("true");
    });
}

// Gives the address the bus prints, or an empty string when the configuration cannot be written.
// With an empty servicesDir no service folder is configured. The daemon stays in the foreground,
// so the QProcess is the bus itself and stopping it stops the bus.
QString startPrivateBus(QProcess& bus, const QString& configFile, const QString& servicesDir) {
    QFile f(configFile);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n" +
            (servicesDir.isEmpty() ? QByteArray()
                                   : "<servicedir>" + servicesDir.toUtf8() + "</servicedir>\n") +
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    f.close();
    return startAndReadLine(bus, "dbus-daemon",
                            {"--config-file=" + configFile, "--nofork", "--print-address=1"});
}

// Settled means two equal, non-empty readings in a row, 300 ms apart. Readings of empty, 72 wide,
// 96 wide, 96 wide end the wait at the fourth. When the time runs out the last reading is returned
// all the same, so it may be empty or still changing.
QRect settledRect(const std::function<QRect()>& read, int ms) {
    QRect now = read();
    waitUntil([&] {
        const QRect before = now;
        // A condition that is never true makes this a pause that keeps handling events, which a
        // plain sleep would not.
        waitUntil([] { return false; }, 300);
        now = read();
        return !now.isEmpty() && now == before;
    }, ms);
    return now;
}

// The condition is tried before the clock is looked at, so it runs at least once and a late
// success still counts. A slow condition can overrun the limit, as the time is checked only
// between tries.
bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        // QProcess state and the test's own windows move on only while events are handled.
        // Handlers can therefore run inside any wait, and must not destroy what the waiting caller
        // still uses.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// The X clients go before the X server and the bus goes last, so nothing loses its display or bus
// while it is still shutting down.
DisplaySession::~DisplaySession() {
    stopProcess(m_a11y);
    stopProcess(m_panel);
    stopProcess(m_wm);
    stopProcess(m_dunst);
    stopProcess(m_trayer);
    stopProcess(m_xvfb);
    stopProcess(m_busProcess);
}

// Does nothing for a null pointer, so programs that were never started need no check. Asks
// politely first, kills after 3 seconds, and leaves the pointer null in each case.
void stopProcess(std::unique_ptr<QProcess>& process) {
    if (process && process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000))
            process->kill();
        // After a kill this collects the ended process before its QProcess is destroyed; after a
        // normal end it returns at once.
        process->waitForFinished(3000);
    }
    process.reset();
}

bool DisplaySession::start() {
    m_busProcess = std::make_unique<QProcess>();
    m_xvfb = std::make_unique<QProcess>();
    // Services the bus starts on demand (the panel's settings store) inherit this.
    QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
    // This must be the folder under which startStatusNotifierHost() writes the panel's settings,
    // or the store would not find them.
    busEnv.insert("XDG_CONFIG_HOME", m_config.path());
    m_busProcess->setProcessEnvironment(busEnv);
    // The bus starts nothing on demand but the panel's settings store, so a notification
    // server is there only when a test starts one.
    const QString services = m_config.filePath("services");
    QDir().mkpath(services);
    QFile::copy("/usr/share/dbus-1/services/org.xfce.Xfconf.service",
                services + "/org.xfce.Xfconf.service");
    m_bus = startPrivateBus(*m_busProcess, m_config.filePath("bus.conf"), services);
    // Xvfb picks a free display number itself and prints it once it is ready, so sessions can run
    // side by side. A printed "99" becomes display ":99".
    const QString screen = startAndReadLine(
        *m_xvfb, "Xvfb",
        {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
         QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight)});
    if (m_bus.isEmpty() || screen.isEmpty())
        return false;
    m_display = ':' + screen;
    // Set in the test's own process, so its Qt application and every child that copies the system
    // environment land in this session.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.toUtf8());
    qputenv("DISPLAY", m_display.toUtf8());
    return true;
}

// Without WAYLAND_DISPLAY a toolkit cannot choose the developer's own Wayland desktop over this X
// screen.
QProcessEnvironment DisplaySession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_bus);
    env.remove("WAYLAND_DISPLAY");
    return env;
}

// Besides building the environment this overwrites the preferences file under home. The extra
// bytes are pasted in before the closing brace, so they must be empty or start with a comma: ",
// \"a\": 1" gives a second member "a".
QProcessEnvironment DisplaySession::programEnvironment(const QString& home,
                                                      const QByteArray& extra) const {
    QProcessEnvironment env = environment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("QT_QPA_PLATFORM", "xcb");
    QDir().mkpath(home + "/.config/brelo");
    QFile prefs(home + "/.config/brelo/com.korvale.brelo.json");
    if (prefs.open(QIODevice::WriteOnly))
        prefs.write("{\"updateLastCheck\": {\"$date\": \"" +
                    QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + "\"}" +
                    extra + "}");
    return env;
}

bool DisplaySession::startTray(std::optional<TrayLook> look) {
    // A height of 0 stands for the default of 24, and the scale multiplies either: no look gives
    // 24, height 0 at scale 2 gives 48, height 30 at scale 2 gives 60.
    const int height = (look && look->height ? look->height : 24) * (look ? look->scale : 1);
    QStringList args{"--edge",      "top",     "--align",       "right",
                     "--height",    QString::number(height),
                     "--widthtype", "request", "--SetDockType", "true"};
    // A flat tint over the screen's (black) background.
    if (look)
        args << "--transparent" << "true" << "--alpha" << "0" << "--tint"
             << (look->dark ? "0x262626" : "0xeeeeee");
    // A GTK program's first window can take long on a busy machine (many seconds with every
    // core taken several times over), as the panel's can: the bounds only end a failing run.
    // Now and then a trayer under heavy load runs on without ever mapping its window; what it
    // was doing is printed, and a second trayer takes its place.
    for (const int bound : {30000, 60000}) {
        m_trayer = std::make_unique<QProcess>();
        m_trayer->setProcessEnvironment(environment());
        m_trayer->start("trayer", args);
        if (m_trayer->waitForStarted(5000) &&
            waitUntil([this] { return trayWindow() != 0; }, bound))
            return true;
        // Noted before the slower reports below, so that the message and the choice to attach gdb
        // agree. Only a live process has a stack to print.
        const bool running = m_trayer->state() == QProcess::Running;
        qWarning("trayer did not come up (%s, exit %d): %s\n%s\n%s",
                 running ? "running" : "not running", m_trayer->exitCode(),
                 m_trayer->readAllStandardError().constData(),
                 qPrintable(run("xwininfo", {"-root", "-tree"})),
                 running ? qPrintable(run("gdb", {"-batch", "-p",
                                                  QString::number(m_trayer->processId()), "-ex",
                                                  "thread apply all bt"}))
                         : "");
        // The failed trayer must be gone before the next one starts, since only one program can
        // own the screen's system tray.
        stopProcess(m_trayer);
    }
    return false;
}

void DisplaySession::stopTray() { stopProcess(m_trayer); }

bool DisplaySession::startNotifications(const QString& configFile) {
    m_dunst = std::make_unique<QProcess>();
    m_dunst->setProcessEnvironment(environment());
    QStringList args;
    if (!configFile.isEmpty())
        args << "-config" << configFile;
    m_dunst->start("dunst", args);
    if (!m_dunst->waitForStarted(5000))
        return false;
    // Started is not serving yet: a notice sent before dunst holds its name on the bus is lost.
    return waitUntil([this] {
        // Starts as a failure and is overwritten by run(); exit code 0 from dunstctl is taken as
        // the sign that dunst answers.
        int status = -1;
        run(QStringLiteral("dunstctl"), {QStringLiteral("count")}, &status);
        return status == 0;
    });
}

bool DisplaySession::startWindowManager() {
    m_wm = std::make_unique<QProcess>();
    m_wm->setProcessEnvironment(environment());
    m_wm->start("xfwm4", {"--compositor=off"});
    if (!m_wm->waitForStarted(5000))
        return false;
    // Managing the screen: it has put its own window on the root's supporting-WM property.
    const bool up = waitUntil([this] {
        // xprop prints "window id" only when the property is set; otherwise it says that there is
        // none.
        return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
    }, 60000);
    if (!up)
        qWarning("xfwm4 did not come up: %s", m_wm->readAllStandardError().constData());
    return up;
}

bool DisplaySession::startAccessibilityBus() {
    m_a11y = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    // The launcher names its bus's socket after the display, under the runtime folder: this
    // session's own folder keeps it apart from other sessions'.
    const QString runtime = m_config.filePath("runtime");
    QDir().mkpath(runtime);
    // The runtime folder is open to its owner alone, as the XDG base directory rules demand.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", runtime);
    m_a11y->setProcessEnvironment(env);
    m_a11y->start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
    if (!m_a11y->waitForStarted(5000))
        return false;
    QString address;
    const bool up = waitUntil([&] {
        // A launcher that has ended will never answer, so the wait stops early. The address test
        // after the wait still turns that into a failure.
        if (m_a11y->state() == QProcess::NotRunning)
            return true;
        address = run("gdbus", {"call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"});
        return address.contains("unix:");
    }, 60000) && address.contains("unix:");
    if (!up)
        qWarning("the accessibility bus did not come up: %s",
                 m_a11y->readAllStandardError().constData());
    return up;
}

// Gives a null image when the tool fails or needs more than 10 seconds.
QImage DisplaySession::screenshot() const {
    QProcess import;
    import.setProcessEnvironment(environment());
    import.start("import", {"-window", "root", "png:-"});
    // As run(): with an application object its events go on meanwhile, so a host asking this
    // process for its item's picture is answered even while the screen is read.
    if (QCoreApplication::instance())
        waitUntil([&] { return import.state() == QProcess::NotRunning; }, 10000);
    else
        import.waitForFinished(10000);
    if (import.state() != QProcess::NotRunning || import.exitStatus() != QProcess::NormalExit)
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// An empty rectangle means no panel yet, which settledRect() takes as not settled.
QRect DisplaySession::statusNotifierPanel() const {
    for (const TreeLine& l : parseTree(run("xwininfo", {"-root", "-tree"})))
        if (l.wmClass == QLatin1String("xfce4-panel Xfce4-panel"))
            return l.rect;
    return {};
}

// The settings file is written and closed before the panel starts, as the panel's first request
// can start the store that reads it. Here the size is not multiplied as in startTray(): GDK_SCALE
// does the scaling.
bool DisplaySession::startStatusNotifierHost(TrayLook look) {
    const QString channel = m_config.path() + "/xfce4/xfconf/xfce-perchannel-xml";
    QDir().mkpath(channel);
    QFile panel(channel + "/xfce4-panel.xml");
    if (!panel.open(QIODevice::WriteOnly))
        return false;
    panel.write(QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="%DARK%"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="%SIZE%"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)")
                    .replace("%SIZE%", QByteArray::number(look.height ? look.height : 26))
                    .replace("%DARK%", look.dark ? "true" : "false"));
    panel.close();
    QProcessEnvironment env = environment();
    env.insert("XDG_CONFIG_HOME", m_config.path());
    env.insert("GDK_SCALE", QString::number(look.scale));
    m_panel = std::make_unique<QProcess>();
    m_panel->setProcessEnvironment(env);
    // Without this option the panel would wait for a window manager, and a session need not have
    // one.
    m_panel->start("xfce4-panel", {"--disable-wm-check"});
    if (!m_panel->waitForStarted(5000))
        return false;
    // The watcher's word that a host is registered is what tells an item that somebody will show
    // it.
    return waitUntil([this] {
        return run("gdbus", watcherPropertyQuery("IsStatusNotifierHostRegistered")).contains("true");
    }, 60000);
}

void DisplaySession::stopStatusNotifierHost() { stopProcess(m_panel); }

QStringList DisplaySession::registeredStatusNotifierItems() const {
    return registeredItemsIn(run("gdbus", watcherPropertyQuery("RegisteredStatusNotifierItems")));
}

// Arguments for gdbus. The timeout of 2 seconds keeps a silent watcher from using up a whole wait
// in one try.
QStringList watcherPropertyQuery(const QString& property) {
    return {"call",          "--session",
            "--timeout",     "2",
            "--dest",        "org.kde.StatusNotifierWatcher",
            "--object-path", "/StatusNotifierWatcher",
            "--method",      "org.freedesktop.DBus.Properties.Get",
            "org.kde.StatusNotifierWatcher", property};
}

QStringList registeredItemsIn(const QString& reply) {
    // (<['service/path', ...]>,)
    const QStringList parts = reply.split('\'');
    // Split at the quotes, "(<['a/x', 'b/y']>,)" has a/x and b/y at the odd places 1 and 3. An
    // empty reply is a single part and yields no items.
    QStringList items;
    for (qsizetype i = 1; i < parts.size(); i += 2) // the quoted ones
        items << parts[i];
    return items;
}

// Returns standard output only. A tool still running after 10 seconds is killed when its QProcess
// goes out of scope, and what it had printed so far is returned.
QString DisplaySession::run(const QString& program, const QStringList& args,
                            int* exitCode) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    // With an application object, its events go on meanwhile: a tool may be talking to it.
    if (QCoreApplication::instance())
        waitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
    else
        p.waitForFinished(10000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// 0 is never the id of a real window, so it stands for no tray.
unsigned long DisplaySession::trayWindow() const {
    for (const TreeLine& l : parseTree(run("xwininfo", {"-root", "-tree"})))
        if (isTrayPanel(l))
            return l.id;
    return 0;
}

namespace {
// Windows of a class inside the tray's window, with that window's rectangle.
QList<std::pair<DisplaySession::Window, QRect>> iconsInTray(const QString& tree,
                                                            const QString& className) {
    QList<std::pair<DisplaySession::Window, QRect>> found;
    // Holds the ancestors of the current line. With depths 5 (panel), 8, 11 (icon), 5, the icon
    // sees 5 and 8 on the stack; the last line clears it, so that window is not taken for part of
    // the tray.
    QList<TreeLine> stack;
    for (const TreeLine& l : parseTree(tree)) {
        while (!stack.isEmpty() && stack.last().depth >= l.depth)
            stack.removeLast();
        // The whole chain is searched, as an icon may sit several windows below the panel.
        const auto tray = std::find_if(stack.cbegin(), stack.cend(), isTrayPanel);
        // The name must equal the whole instance or the whole class, not just a part of either.
        if (tray != stack.cend() && l.wmClass.split(' ').contains(className))
            found.append({{l.id, l.rect}, tray->rect});
        stack.append(l);
    }
    return found;
}
} // namespace

QList<DisplaySession::Window> DisplaySession::trayChildren(const QString& className) const {
    QList<Window> found;
    for (const auto& [icon, tray] : iconsInTray(run("xwininfo", {"-root", "-tree"}), className))
        found.append(icon);
    return found;
}

// Only the first matching icon is judged, and nothing is returned until its size, place and
// mapping all hold, so callers can poll this.
std::optional<DisplaySession::Window> DisplaySession::laidOutTrayIcon(const QString& className,
                                                                      int minWidth) const {
    const auto found = iconsInTray(run("xwininfo", {"-root", "-tree"}), className);
    if (found.isEmpty())
        return std::nullopt;
    const auto& [icon, tray] = found.first();
    // The tray is aligned right and changes width with its icons; until it touches the last column
    // its layout is unfinished. QRect::right() is x + width - 1, so on a screen 1280 wide a panel
    // at 1208 that is 72 wide ends at 1279.
    if (icon.rect.width() < minWidth || !tray.contains(icon.rect) ||
        tray.right() != screenWidth - 1)
        return std::nullopt;
    // Viewable means that the window and all its ancestors are mapped. If the icon went away since
    // the tree was read, the text is missing and nothing is returned.
    if (!run("xwininfo", {"-id", QString::number(icon.id)}).contains("Map State: IsViewable"))
        return std::nullopt;
    return icon;
}

// An icon counts as drawn once one pixel differs from its top left one, so an icon of a single
// flat colour never does.
std::optional<DisplaySession::Window> DisplaySession::drawnTrayIcon(const QString& className) const {
    const auto icon = laidOutTrayIcon(className);
    if (!icon)
        return std::nullopt;
    const QImage shot = screenshot().copy(icon->rect);
    // A failed screenshot stays null through copy(). It has no pixel to read and its size is 0, so
    // the loops are skipped and nothing is returned.
    const QRgb first = shot.isNull() ? 0 : shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != first)
                return icon;
    return std::nullopt;
}

} // namespace brelo::test
