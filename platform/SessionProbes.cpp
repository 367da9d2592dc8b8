#include "SessionProbes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QScopeGuard>

#include <dbus/dbus.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace brelo::probes {

namespace {

class Socket {
public:
    Socket() = default;
    ~Socket() { close(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Connects without waiting: a listener whose queue is full is taking no one in.
    Reply connectTo(const QByteArray& name, bool abstract) {
        close();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const qsizetype room = qsizetype(sizeof address.sun_path) - 1;
        if (name.isEmpty() || name.size() > room || (!abstract && name.contains('\0')))
            return Reply::absent;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.constData(), size_t(name.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) +
                                      size_t(name.size()) + (abstract ? 0 : 1));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0)
            return Reply::absent;
        int result;
        do
            result = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), length);
        while (result != 0 && errno == EINTR);
        if (result == 0)
            return Reply::answered;
        return errno == EAGAIN ? Reply::silent : Reply::absent;
    }

    bool waitFor(short events, const QDeadlineTimer& deadline) const {
        pollfd p{m_fd, events, 0};
        for (;;) {
            const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
            if (ready > 0)
                return true;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    // False when the peer went away or would not take the bytes in time.
    bool sendAll(const QByteArray& bytes, const QDeadlineTimer& deadline) const {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n > 0)
                done += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else if (n < 0 && errno == EAGAIN && waitFor(POLLOUT, deadline))
                continue;
            else
                return false;
        }
        return true;
    }

    // Appends what has arrived, waiting until the deadline for something: silent when nothing
    // came, absent when the peer closed the connection.
    Reply receive(QByteArray& into, const QDeadlineTimer& deadline) const {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                into.append(chunk, n);
                return Reply::answered;
            }
            if (n == 0)
                return Reply::absent;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                return Reply::absent;
            if (!waitFor(POLLIN, deadline))
                return Reply::silent;
        }
    }

private:
    int m_fd = -1;
};

// --- D-Bus, through libdbus on a private connection ------------------------------------------

struct UnixAddress {
    QByteArray name;
    bool abstract = false;
};

// The Unix socket entries of a bus address, in order ("unix:path=...", "unix:abstract=...",
// "unix:runtime=yes"); other transports (one that starts a program among them) are not used
// here.
QList<UnixAddress> unixAddresses(const QByteArray& address) {
    QList<UnixAddress> found;
    for (const QByteArray& entry : address.split(';')) {
        const qsizetype colon = entry.indexOf(':');
        if (colon < 0 || entry.left(colon) != "unix")
            continue;
        for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals < 0)
                continue;
            const QByteArray key = pair.left(equals);
            const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
            if (key == "path")
                found.append({value, false});
            else if (key == "abstract")
                found.append({value, true});
            else if (key == "runtime" && value == "yes" &&
                     !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
                found.append({qgetenv("XDG_RUNTIME_DIR") + "/bus", false});
        }
    }
    return found;
}

// The most a reply may hold: a peer sending more is not read on.
constexpr long maxReceived = 1 << 20;

struct DBusErrorScope {
    DBusError error;
    DBusErrorScope() { dbus_error_init(&error); }
    ~DBusErrorScope() { dbus_error_free(&error); }
    // A call that got no answer in time (or whose peer went away meanwhile).
    bool unanswered() const {
        return dbus_error_is_set(&error) &&
               (dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) ||
                dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT));
    }
};

struct MessageRef {
    DBusMessage* message;
    ~MessageRef() {
        if (message)
            dbus_message_unref(message);
    }
};

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::max<qint64>(1, deadline.remainingTime()));
}

// The question itself, each call bounded by the deadline: a connection of our own (the
// authentication takes place in the first call), the bus's hello, one question to the bus
// itself, then the watcher's property.
BusAnswer askOverLibdbus(const QList<UnixAddress>& entries, const QDeadlineTimer& deadline) {
    BusAnswer answer;
    for (const UnixAddress& entry : entries) {
        if (deadline.hasExpired())
            return {Reply::silent, false};
        char* escaped = dbus_address_escape_value(entry.name.constData());
        if (!escaped)
            return answer;
        const QByteArray address =
            QByteArray(entry.abstract ? "unix:abstract=" : "unix:path=") + escaped;
        dbus_free(escaped);
        DBusErrorScope opened;
        DBusConnection* connection = dbus_connection_open_private(address.constData(), &opened.error);
        if (!connection)
            continue; // nothing listening there: the next entry, as for the bus's own clients
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
        dbus_connection_set_max_received_size(connection, maxReceived);
        dbus_connection_set_max_message_size(connection, maxReceived);
        const auto closing = qScopeGuard([connection] {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        });

        const MessageRef hello{dbus_message_new_method_call(
            DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello")};
        DBusErrorScope helloError;
        const MessageRef welcome{hello.message ? dbus_connection_send_with_reply_and_block(
                                                     connection, hello.message,
                                                     remainingMs(deadline), &helloError.error)
                                               : nullptr};
        if (!welcome.message)
            return {helloError.unanswered() ? Reply::silent : Reply::absent, false};

        // The bus itself must go on answering after its hello. One that then says nothing, or
        // sends what is no message, would hold every later caller that waits on it without a
        // bound of its own (Qt's accessibility bridge asks it whether a screen reader's bus is
        // there when the tray icon first shows): it counts as not answering.
        const char* accessibilityBus = "org.a11y.Bus";
        const MessageRef owner{dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                            DBUS_INTERFACE_DBUS, "NameHasOwner")};
        if (!owner.message || !dbus_message_append_args(owner.message, DBUS_TYPE_STRING,
                                                        &accessibilityBus, DBUS_TYPE_INVALID))
            return answer;
        DBusErrorScope ownerError;
        const MessageRef owned{dbus_connection_send_with_reply_and_block(
            connection, owner.message, remainingMs(deadline), &ownerError.error)};
        dbus_bool_t hasOwner = FALSE;
        DBusErrorScope ownerArgs;
        if (!owned.message || !dbus_message_get_args(owned.message, &ownerArgs.error,
                                                     DBUS_TYPE_BOOLEAN, &hasOwner,
                                                     DBUS_TYPE_INVALID))
            return {Reply::silent, false};
        // A bus that answers that, answers, whatever becomes of the watcher.
        answer.reply = Reply::answered;
        const char* watcher = "org.kde.StatusNotifierWatcher";
        const char* property = "IsStatusNotifierHostRegistered";
        const MessageRef get{dbus_message_new_method_call(
            watcher, "/StatusNotifierWatcher", DBUS_INTERFACE_PROPERTIES, "Get")};
        if (!get.message ||
            !dbus_message_append_args(get.message, DBUS_TYPE_STRING, &watcher, DBUS_TYPE_STRING,
                                      &property, DBUS_TYPE_INVALID))
            return answer;
        dbus_message_set_auto_start(get.message, FALSE);
        DBusErrorScope getError;
        const MessageRef reply{dbus_connection_send_with_reply_and_block(
            connection, get.message, remainingMs(deadline), &getError.error)};
        DBusMessageIter body, variant;
        if (reply.message && dbus_message_iter_init(reply.message, &body) &&
            dbus_message_iter_get_arg_type(&body) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&body, &variant);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
                dbus_bool_t registered = FALSE;
                dbus_message_iter_get_basic(&variant, &registered);
                answer.hostRegistered = registered;
            }
        }
        return answer;
    }
    return answer;
}

} // namespace

QByteArray sessionBusAddress() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFile::exists(QFile::decodeName(runtime + "/bus")))
        return "unix:path=" + runtime + "/bus";
    return {};
}

// libdbus bounds every call, but not its connect(): a listener whose queue is full holds that
// one forever. The question runs on a thread of its own, left behind then.
struct PendingBusAnswer::Shared {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<BusAnswer> answer;
};

PendingBusAnswer startAskingStatusNotifierHost(const QByteArray& address, int timeoutMs) {
    PendingBusAnswer pending;
    pending.m_deadline = QDeadlineTimer(timeoutMs);
    const QList<UnixAddress> entries = unixAddresses(address);
    if (entries.isEmpty())
        return pending;
    dbus_threads_init_default();
    pending.m_shared = std::make_shared<PendingBusAnswer::Shared>();
    std::thread([shared = pending.m_shared, entries, deadline = pending.m_deadline] {
        const BusAnswer answer = askOverLibdbus(entries, deadline);
        const std::lock_guard lock(shared->mutex);
        shared->answer = answer;
        shared->done.notify_all();
    }).detach();
    return pending;
}

BusAnswer PendingBusAnswer::wait() const {
    if (!m_shared)
        return {};
    // The calls end at the deadline on their own; the thread is given a little longer to say
    // how they ended.
    constexpr qint64 reportMs = 250;
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->done.wait_for(lock,
                                 std::chrono::milliseconds(m_deadline.remainingTime() + reportMs),
                                 [&] { return m_shared->answer.has_value(); }))
        return {Reply::silent, false};
    return *m_shared->answer;
}

int cutConnectionsTo(const QByteArray& address) {
    const QList<UnixAddress> entries = unixAddresses(address);
    if (entries.isEmpty())
        return 0;
    QDir fds(QStringLiteral("/proc/self/fd"));
    int cut = 0;
    for (const QString& name : fds.entryList(QDir::Files | QDir::System)) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (!ok)
            continue;
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
            peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path))
            continue;
        const size_t pathLength = length - offsetof(sockaddr_un, sun_path);
        const bool abstract = peer.sun_path[0] == '\0';
        const QByteArray path = abstract ? QByteArray(peer.sun_path + 1, qsizetype(pathLength - 1))
                                         : QByteArray(peer.sun_path);
        for (const UnixAddress& entry : entries)
            if (entry.abstract == abstract && entry.name == path && ::shutdown(fd, SHUT_RDWR) == 0) {
                ++cut;
                break;
            }
    }
    return cut;
}

BusAnswer askStatusNotifierHost(const QByteArray& address, int timeoutMs) {
    return startAskingStatusNotifierHost(address, timeoutMs).wait();
}

Reply askWaylandDisplay(const QString& display, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    const QString name = display.isEmpty() ? QStringLiteral("wayland-0") : display;
    QByteArray path = QFile::encodeName(name);
    if (!name.startsWith(QLatin1Char('/'))) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return Reply::absent;
        path = runtime + '/' + path;
    }
    Socket socket;
    const Reply connected = socket.connectTo(path, false);
    if (connected != Reply::answered)
        return connected;
    // wl_display (object 1) sync, request 0, with a new callback object 2: three words in the
    // host's byte order, the second one holding the message's size and the request.
    const quint32 sync[3] = {1, (12u << 16) | 0u, 2};
    if (!socket.sendAll(QByteArray(reinterpret_cast<const char*>(sync), sizeof sync), deadline))
        return Reply::absent;
    QByteArray reply;
    return socket.receive(reply, deadline);
}

} // namespace brelo::probes
