#include "AppSession.h"

#include "SharedFile.h"
#include "SessionBus.h"
#include "SessionProbes.h"
#include "TrayHost.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QAccessible>
#include <QDBusConnectionInterface>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace brelo {

namespace {

// How long a display or the session bus may take to answer before it counts as not there. Both
// answer within milliseconds when they work at all.
constexpr int displayAnswerMs = 5000;
constexpr int busAnswerMs = 3000;

// The platforms Qt tries, in its own order: QT_QPA_PLATFORM when set; otherwise Wayland when a
// Wayland display is named or the session is a Wayland one, then X11 (named by DISPLAY, and
// this build's default anyway).
QStringList qtPlatformOrder() {
    QStringList order;
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            order << entry.section(QLatin1Char(':'), 0, 0).toLower();
        return order;
    }
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland"))
        order << QStringLiteral("wayland");
    order << QStringLiteral("xcb");
    return order;
}

// Connects to the X display on a thread of its own, since a server that accepts and never
// answers would hold the connection forever; that thread is left behind then.
std::optional<QString> xDisplayProblem() {
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                   ? QStringLiteral("no X display to show the tray icon on (DISPLAY is not set)")
                   : QStringLiteral("no display to show the tray icon on "
                                    "(neither DISPLAY nor WAYLAND_DISPLAY is set)");
    struct Answer {
        std::mutex mutex;
        std::condition_variable done;
        bool answered = false;
        int error = 0, screen = 0, screens = 0;
    };
    const auto answer = std::make_shared<Answer>();
    std::thread([answer, name = display.toLocal8Bit()] {
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(name.constData(), &screen);
        const int error = xcb_connection_has_error(connection);
        const int screens = error == 0 ? xcb_setup_roots_length(xcb_get_setup(connection)) : 0;
        xcb_disconnect(connection);
        const std::lock_guard lock(answer->mutex);
        answer->answered = true;
        answer->error = error;
        answer->screen = screen;
        answer->screens = screens;
        answer->done.notify_all();
    }).detach();
    std::unique_lock lock(answer->mutex);
    if (!answer->done.wait_for(lock, std::chrono::milliseconds(displayAnswerMs),
                               [&] { return answer->answered; }))
        return QStringLiteral("the display %1 does not answer").arg(display);
    if (answer->error == XCB_CONN_CLOSED_INVALID_SCREEN ||
        (!answer->error && answer->screen >= answer->screens))
        return QStringLiteral("the display %1 has no screen %2").arg(display).arg(answer->screen);
    if (answer->error)
        return QStringLiteral("cannot connect to the display %1").arg(display);
    return std::nullopt;
}

// Whether Qt can find a Wayland platform plugin, where it looks for platform plugins.
bool qtHasWaylandPlugin() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                        QStringLiteral("/platforms")};
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
            return true;
    return false;
}

std::optional<QString> waylandProblem() {
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    switch (probes::askWaylandDisplay(display, displayAnswerMs)) {
    case probes::Reply::absent:
        return QStringLiteral("cannot connect to the Wayland display %1").arg(display);
    case probes::Reply::silent:
        return QStringLiteral("the Wayland display %1 does not answer").arg(display);
    case probes::Reply::answered:
        break;
    }
    if (!qtHasWaylandPlugin())
        return QStringLiteral("cannot show the tray icon on the Wayland display %1: "
                              "Qt's Wayland platform plugin is not installed")
            .arg(display);
    return std::nullopt;
}

// --- the StatusNotifierItem host, asked without waiting ------------------------------------

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

struct HostQuestion {
    bool heard = false;  // the last answer
    bool known = false;  // an answer was heard at all
    bool asking = false; // a question is on its way
    bool askAgain = false; // asked for meanwhile: the answer on its way may be older
    QList<std::pair<QPointer<QObject>, std::function<void()>>> listeners;
};

HostQuestion& hostQuestion() {
    static HostQuestion question;
    return question;
}

void hear(bool present) {
    HostQuestion& question = hostQuestion();
    question.known = true;
    if (std::exchange(question.heard, present) == present)
        return;
    const auto listeners = question.listeners; // a callback may add one
    for (const auto& [context, changed] : listeners)
        if (context)
            changed();
}

} // namespace

std::optional<QString> missingDisplay() {
    std::optional<QString> first;
    for (const QString& platform : qtPlatformOrder()) {
        std::optional<QString> problem;
        if (platform == QLatin1String("xcb"))
            problem = xDisplayProblem();
        else if (platform.startsWith(QLatin1String("wayland")))
            problem = waylandProblem();
        else
            return std::nullopt; // another platform (offscreen, vnc, ...) is Qt's to start
        if (!problem)
            return std::nullopt;
        // Qt goes on to the next platform; if none works, the first one's problem is the one
        // to tell.
        if (!first)
            first = problem;
    }
    return first;
}

namespace {
struct SettlingQuestion {
    QByteArray address;
    probes::PendingBusAnswer answer;
};
std::optional<SettlingQuestion>& settlingQuestion() {
    static std::optional<SettlingQuestion> question;
    return question;
}
} // namespace

void startSettlingSessionBus() {
    const QByteArray address = probes::sessionBusAddress();
    settlingQuestion() = {address, probes::startAskingStatusNotifierHost(address, busAnswerMs)};
}

bool settleSessionBus() {
    if (!settlingQuestion())
        startSettlingSessionBus();
    const SettlingQuestion question = *std::exchange(settlingQuestion(), std::nullopt);
    const QByteArray& address = question.address;
    const probes::BusAnswer answer = question.answer.wait();
    // The tray item's first choice: no second question before the icon shows.
    hear(answer.hostRegistered);
    if (answer.reply != probes::Reply::silent)
        return true;
    // Every D-Bus client in this process reads the address from here: one that names no
    // transport makes each of them fail at once, as with no bus at all.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    std::fprintf(stderr,
                 "brelo: the session bus (%s) does not answer; going on without it: no "
                 "notifications, and a tray icon only in an XEmbed tray\n",
                 address.constData());
    return false;
}

namespace {
// Qt's own connection to the bus, checked while the caller goes on.
struct QtBusCheck {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<bool> answered;
};
std::shared_ptr<QtBusCheck>& qtBusCheck() {
    static std::shared_ptr<QtBusCheck> check;
    return check;
}
} // namespace

void startCheckingQtSessionBus() {
    // No bus, or one already given up: nothing of Qt's waits on it.
    if (qgetenv("DBUS_SESSION_BUS_ADDRESS") == "disabled:" || sessionBusGivenUp())
        return;
    auto check = std::make_shared<QtBusCheck>();
    qtBusCheck() = check;
    std::thread([check] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bool answered = true; // a connection that failed at once holds nothing up either
        if (bus.isConnected()) {
            // Qt's own questions to the bus itself (its accessibility bridge asks whether a
            // screen reader's bus is there when the first window shows) wait no longer than
            // the start-up check did.
            if (QDBusConnectionInterface* busItself = bus.interface())
                busItself->setTimeout(busAnswerMs);
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
            ask << QStringLiteral("org.a11y.Bus");
            answered = bus.call(ask, QDBus::Block, busAnswerMs).type() ==
                       QDBusMessage::ReplyMessage;
        }
        const std::lock_guard lock(check->mutex);
        check->answered = answered;
        check->done.notify_all();
    }).detach();
}

bool settleQtSessionBus() {
    const std::shared_ptr<QtBusCheck> check = std::exchange(qtBusCheck(), nullptr);
    if (!check)
        return !sessionBusGivenUp();
    bool answered = false;
    {
        // The call ends at the bound on its own; the thread is given a little longer to say so,
        // and a connection that is still being made then counts as not answering.
        std::unique_lock lock(check->mutex);
        if (check->done.wait_for(lock, std::chrono::milliseconds(busAnswerMs + 500),
                                 [&] { return check->answered.has_value(); }))
            answered = *check->answered;
    }
    if (answered)
        return true;
    giveUpSessionBus();
    // Qt's connection (still being made, or waiting on its question) learns at once that the
    // bus is gone: nothing of Qt's waits on it from now on, on any thread, also not at the quit.
    probes::cutConnectionsTo(probes::sessionBusAddress());
    // No StatusNotifierItem tray: Qt's would ask the bus on this thread.
    hear(false);
    // Qt's accessibility bridge would ask the bus on this thread, without a bound of its own,
    // as soon as the first window shows: it is made now on an address that fails at once, so
    // that it never asks, whatever Qt's connection has learnt by then (and the programs this
    // one starts do not inherit that address).
    const QByteArray given = qgetenv("AT_SPI_BUS_ADDRESS");
    if (given.isEmpty()) {
        qputenv("AT_SPI_BUS_ADDRESS", "disabled:");
        QAccessible::isActive();
        qunsetenv("AT_SPI_BUS_ADDRESS");
    }
    std::fprintf(stderr,
                 "brelo: the session bus (%s) stopped answering; going on without it: no "
                 "notifications, and a tray icon only in an XEmbed tray\n",
                 probes::sessionBusAddress().constData());
    return false;
}

bool statusNotifierHostPresent() {
    return probes::askStatusNotifierHost(probes::sessionBusAddress(), busAnswerMs).hostRegistered;
}

bool statusNotifierHostHeard() {
    HostQuestion& question = hostQuestion();
    QDBusConnection bus = sessionBus();
    // A change heard of while a question is on its way may have come after the watcher
    // answered it: the question is put again once that answer is in.
    if (question.asking)
        question.askAgain = true;
    else if (bus.isConnected() && QCoreApplication::instance()) {
        question.asking = true;
        QDBusMessage get = QDBusMessage::createMethodCall(
            watcherService, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
        get.setAutoStartService(false);
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(get, busAnswerMs),
                                                    QCoreApplication::instance());
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending,
                         [](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             const QDBusPendingReply<QDBusVariant> reply = *finished;
                             hear(!reply.isError() && reply.value().variant().toBool());
                         });
        // Also when the application object goes first and takes the unanswered question along.
        QObject::connect(pending, &QObject::destroyed, [] {
            hostQuestion().asking = false;
            if (std::exchange(hostQuestion().askAgain, false) && QCoreApplication::instance() &&
                !QCoreApplication::closingDown())
                statusNotifierHostHeard();
        });
    }
    return question.heard;
}

bool statusNotifierHostLastHeard() { return hostQuestion().heard; }

bool statusNotifierHostFirstAnswer() {
    if (!hostQuestion().known)
        hear(statusNotifierHostPresent());
    return hostQuestion().heard;
}

bool trayHostCanAppear() {
    return QGuiApplication::platformName() == QLatin1String("xcb") || sessionBus().isConnected();
}

void watchStatusNotifierWatcher(QObject* context, std::function<void()> changed) {
    auto& listeners = hostQuestion().listeners;
    listeners.removeIf([](const auto& listener) { return listener.first.isNull(); });
    listeners.append({context, changed});
    // However many signals come in one turn of the event loop, the callback runs once after.
    auto pending = std::make_shared<bool>(false);
    auto soon = [context, changed, pending] {
        if (std::exchange(*pending, true))
            return;
        QTimer::singleShot(0, context, [changed, pending] {
            *pending = false;
            changed();
        });
    };
    auto* subscription =
        new BusSubscription(QStringLiteral("the StatusNotifierItem watcher's"), context);
    subscription->watchOwner(watcherService, soon);
    // A host registers with a watcher that is there already: the watcher says so.
    for (const char* name : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        subscription->listen({QString(), QStringLiteral("/StatusNotifierWatcher"), watcherService,
                              QLatin1String(name), {}},
                             [soon](const QDBusMessage&) { soon(); });
}

void requestEmbeddedSize(unsigned long window, QSize size) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window || size.isEmpty())
        return;
    const uint32_t managed = 0;
    xcb_change_window_attributes(connection, window, XCB_CW_OVERRIDE_REDIRECT, &managed);
    const uint32_t extent[] = {uint32_t(size.width()), uint32_t(size.height())};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         extent);
    xcb_flush(connection);
}

namespace {

const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};
// Set once the event loop runs: from then on it does the quitting.
volatile sig_atomic_t loopQuits = 0;
char earlyQuitFile[PATH_MAX] = {};

// Nothing is shown yet, and no write is under way: only the register entry goes.
void endBeforeTheLoop() {
    if (earlyQuitFile[0])
        ::unlink(earlyQuitFile);
    ::_exit(0);
}

void onQuitSignal(int) {
    if (loopQuits) {
        const int saved = errno;
        const char byte = 1;
        (void)!::write(signalPipe[1], &byte, 1);
        errno = saved;
        return;
    }
    // A file being written is finished first (or its temporary removed); the process ends as
    // that write is done.
    if (holdQuitUntilWritesEnd(endBeforeTheLoop))
        return;
    endBeforeTheLoop();
}

void onFileTooLarge(int) {}

sigset_t quitSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : quitSignals)
        sigaddset(&set, s);
    return set;
}

} // namespace

void catchTerminateSignal() {
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    action.sa_mask = quitSignalSet();
    action.sa_flags = SA_RESTART;
    for (const int s : quitSignals) {
        struct sigaction before = {};
        // A terminal's hang-up or interrupt ignored from the start (nohup, a background job)
        // stays ignored.
        if (s != SIGTERM && ::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &action, nullptr);
    }
}

void removeOnEarlyQuit(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const QuitSignalsHeld held;
    if (name.size() < qsizetype(sizeof earlyQuitFile))
        std::memcpy(earlyQuitFile, name.constData(), size_t(name.size()) + 1);
}

QuitSignalsHeld::QuitSignalsHeld() {
    const sigset_t set = quitSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_before);
}

QuitSignalsHeld::~QuitSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

void quitOnTerminateSignal() {
    catchTerminateSignal();
    if (signalPipe[0] < 0)
        return;
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::quit();
    });
    // The first turn of the loop: until then a quit signal ends the process by itself.
    QTimer::singleShot(0, notifier, [] { loopQuits = 1; });
}

void failWritesPastFileSizeLimit() {
    // A handler of our own rather than ignoring the signal: an ignored signal would stay
    // ignored in the programs this one starts.
    struct sigaction action = {};
    action.sa_handler = onFileTooLarge;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace brelo
