#include "SessionProbes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QtEndian>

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

// --- D-Bus: the address, the authentication and two method calls ---------------------------

struct UnixAddress {
    QByteArray name;
    bool abstract = false;
};

// The Unix socket entries of a bus address, in order ("unix:path=...", "unix:abstract=...",
// "unix:runtime=yes"); other transports are not reachable here.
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

constexpr quint32 helloSerial = 1;
constexpr quint32 questionSerial = 2;
constexpr int maxMessage = 1 << 20;

// A little-endian message under construction; alignment counts from its first byte.
class Marshal {
public:
    void align(int n) {
        while (m_bytes.size() % n)
            m_bytes.append('\0');
    }
    void byte(char c) { m_bytes.append(c); }
    void u32(quint32 v) {
        align(4);
        const quint32 le = qToLittleEndian(v);
        m_bytes.append(reinterpret_cast<const char*>(&le), 4);
    }
    void string(const QByteArray& s) {
        u32(quint32(s.size()));
        m_bytes.append(s).append('\0');
    }
    void signature(const QByteArray& s) {
        byte(char(s.size()));
        m_bytes.append(s).append('\0');
    }
    // A header field: its code, then a variant of one string-like type.
    void field(char code, char type, const QByteArray& value) {
        align(8);
        byte(code);
        signature(QByteArray(1, type));
        if (type == 'g')
            signature(value);
        else
            string(value);
    }
    void patchU32(qsizetype at, quint32 v) { qToLittleEndian(v, m_bytes.data() + at); }
    QByteArray& bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

struct Call {
    quint32 serial;
    QByteArray path, interface, member, destination, signature, body;
    bool noAutoStart = false;
};

QByteArray methodCall(const Call& call) {
    Marshal m;
    m.byte('l');
    m.byte(1); // a method call
    m.byte(call.noAutoStart ? 2 : 0);
    m.byte(1); // protocol version
    m.u32(quint32(call.body.size()));
    m.u32(call.serial);
    m.u32(0); // the header fields' length, filled in below
    const qsizetype fieldsStart = m.bytes().size();
    m.field(1, 'o', call.path);
    m.field(2, 's', call.interface);
    m.field(3, 's', call.member);
    m.field(6, 's', call.destination);
    if (!call.signature.isEmpty())
        m.field(8, 'g', call.signature);
    m.patchU32(fieldsStart - 4, quint32(m.bytes().size() - fieldsStart));
    m.align(8);
    return m.bytes() + call.body;
}

// One received message, as far as the questions here need it.
struct Message {
    int type = 0; // 2 a method return, 3 an error
    quint32 replySerial = 0;
    QByteArray signature, body;
};

enum class Parsed { incomplete, message, invalid };

// Reads the fields of an incoming message, bounds-checked against its header's end.
class Unmarshal {
public:
    Unmarshal(const QByteArray& bytes, qsizetype end, bool bigEndian)
        : m_bytes(bytes), m_end(end), m_big(bigEndian) {}
    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    void seek(qsizetype at) { m_pos = at; }
    void align(int n) { m_pos = (m_pos + n - 1) / n * n; }
    char byte() {
        if (!need(1))
            return 0;
        return m_bytes[m_pos++];
    }
    quint32 u32() {
        align(4);
        if (!need(4))
            return 0;
        const char* at = m_bytes.constData() + m_pos;
        m_pos += 4;
        return m_big ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    }
    QByteArray text(quint32 length) {
        if (!need(qsizetype(length) + 1))
            return {};
        const QByteArray s = m_bytes.mid(m_pos, length);
        m_pos += qsizetype(length) + 1;
        return s;
    }

private:
    bool need(qsizetype n) {
        if (m_ok && n >= 0 && m_pos + n <= m_end)
            return true;
        m_ok = false;
        return false;
    }
    const QByteArray& m_bytes;
    qsizetype m_end;
    bool m_big;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Takes the first whole message off the front of buffer.
Parsed takeMessage(QByteArray& buffer, Message& out) {
    if (buffer.size() < 16)
        return Parsed::incomplete;
    const char order = buffer[0];
    if (order != 'l' && order != 'B')
        return Parsed::invalid;
    Unmarshal fixed(buffer, 16, order == 'B');
    fixed.seek(4);
    const quint32 bodyLength = fixed.u32();
    fixed.u32(); // the sender's serial
    const quint32 fieldsLength = fixed.u32();
    if (bodyLength > maxMessage || fieldsLength > maxMessage)
        return Parsed::invalid;
    const qsizetype headerEnd = 16 + qsizetype(fieldsLength);
    const qsizetype bodyStart = (headerEnd + 7) / 8 * 8;
    const qsizetype total = bodyStart + qsizetype(bodyLength);
    if (buffer.size() < total)
        return Parsed::incomplete;

    out = Message{};
    out.type = buffer[1];
    Unmarshal fields(buffer, headerEnd, order == 'B');
    fields.seek(16);
    while (fields.ok()) {
        fields.align(8);
        if (fields.pos() >= headerEnd)
            break;
        const char code = fields.byte();
        const QByteArray type = fields.text(quint32(uchar(fields.byte())));
        if (type.size() != 1)
            return Parsed::invalid;
        QByteArray value;
        switch (type[0]) {
        case 's':
        case 'o':
            value = fields.text(fields.u32());
            break;
        case 'g':
            value = fields.text(quint32(uchar(fields.byte())));
            break;
        case 'u': {
            const quint32 number = fields.u32();
            if (code == 5)
                out.replySerial = number;
            break;
        }
        default:
            return Parsed::invalid;
        }
        if (code == 8)
            out.signature = value;
    }
    if (!fields.ok())
        return Parsed::invalid;
    out.body = buffer.mid(bodyStart, bodyLength);
    buffer.remove(0, total);
    return Parsed::message;
}

// The Boolean in the body of a Properties.Get reply (a variant holding "b").
bool variantBoolean(const Message& reply) {
    const QByteArray& b = reply.body;
    if (reply.signature != "v" || b.size() < 8 || b[0] != 1 || b[1] != 'b' || b[2] != '\0')
        return false;
    // The variant's value is aligned to 4 within the body; the message's byte order is the
    // bus's own, and a Boolean is 0 or 1 either way.
    return b[4] != 0 || b[7] != 0;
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

BusAnswer askStatusNotifierHost(const QByteArray& address, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    Socket socket;
    Reply connected = Reply::absent;
    // The first entry that takes the connection is the bus, as for its own clients.
    for (const UnixAddress& entry : unixAddresses(address)) {
        const Reply r = socket.connectTo(entry.name, entry.abstract);
        if (r == Reply::answered) {
            connected = r;
            break;
        }
        if (r == Reply::silent)
            connected = Reply::silent;
    }
    if (connected != Reply::answered)
        return {connected, false};

    // The bus knows its clients by their user id, sent as its decimal digits in hex.
    const QByteArray auth =
        QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
    if (!socket.sendAll(auth, deadline))
        return {Reply::absent, false};
    QByteArray line;
    while (!line.contains("\r\n")) {
        const Reply r = socket.receive(line, deadline);
        if (r != Reply::answered)
            return {r, false};
        if (line.size() > 4096)
            return {Reply::answered, false};
    }
    if (!line.startsWith("OK "))
        return {Reply::answered, false}; // it answers, but not to us
    // Anything after the line is protocol noise here: the bus sends nothing before BEGIN.

    const QByteArray dbus = "org.freedesktop.DBus";
    const QByteArray watcher = "org.kde.StatusNotifierWatcher";
    Marshal names;
    names.string(watcher);
    names.string("IsStatusNotifierHostRegistered");
    const QByteArray requests =
        "BEGIN\r\n" +
        methodCall({helloSerial, "/org/freedesktop/DBus", dbus, "Hello", dbus, {}, {}, false}) +
        methodCall({questionSerial, "/StatusNotifierWatcher", dbus + ".Properties", "Get", watcher,
                    "ss", names.bytes(), true});
    if (!socket.sendAll(requests, deadline))
        return {Reply::absent, false};

    bool helloAnswered = false;
    QByteArray buffer;
    for (;;) {
        Message message;
        Parsed parsed;
        while ((parsed = takeMessage(buffer, message)) == Parsed::message) {
            if (message.replySerial == helloSerial)
                helloAnswered = true;
            if (message.replySerial == questionSerial && (message.type == 2 || message.type == 3))
                return {Reply::answered, message.type == 2 && variantBoolean(message)};
        }
        if (parsed == Parsed::invalid)
            return {Reply::answered, false};
        const Reply r = socket.receive(buffer, deadline);
        if (r != Reply::answered)
            // A bus that said hello answers, whatever became of the watcher.
            return {helloAnswered ? Reply::answered : r, false};
        if (buffer.size() > maxMessage)
            return {Reply::answered, false};
    }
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
