// A session bus that lets its clients in and answers their hello, and then goes wrong: one
// malformed message, garbage, half a message, nothing more at all, or a flood of signals.
// The first connections can be served as a working bus with nothing else on it (the start-up
// check passes), the later ones then go wrong. Every connection is served on a thread of its
// own, for as long as the object lives.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <dbus/dbus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brelo::test {

class BrokenBus {
public:
    enum class After {
        malformedMessage, // a signal whose body does not match its signature
        garbage,          // bytes that are no message at all
        cutShort,         // the first half of a message, the rest never sent
        silence,          // nothing: the hello was the last answer
        flood,            // every call answered, between signals sent as fast as they are read
        mute              // not even the hello: the connection is taken and never answered
    };

    // The first `served` connections get a working bus; every later one goes wrong after its
    // hello.
    BrokenBus(const QString& path, After after, int served = 0) : m_after(after), m_served(served) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0)
            return;
        m_listening = true;
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~BrokenBus() {
        m_stop = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
        const std::lock_guard lock(m_mutex);
        for (std::thread& t : m_threads)
            t.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    BrokenBus(const BrokenBus&) = delete;
    BrokenBus& operator=(const BrokenBus&) = delete;

    bool listening() const { return m_listening; }
    // Connections whose hello was answered.
    int welcomed() const { return m_welcomed; }
    // Connections that went wrong after their hello.
    int broken() const { return m_broken; }
    // Signals of the flood sent so far (all connections).
    long long flooded() const { return m_flooded; }

private:
    // Waits up to ms for the events (forever with -1, in steps that notice the end).
    bool ready(int fd, short events, int ms = -1) const {
        for (int waited = 0; ms < 0 || waited <= ms; waited += 50) {
            if (m_stop)
                return false;
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, ms < 0 ? 50 : std::min(50, ms));
            if (n > 0)
                return !(p.revents & (POLLERR | POLLNVAL)) &&
                       (p.revents & events || !(p.revents & POLLHUP));
            if (n < 0 || ms == 0)
                return false;
        }
        return false;
    }

    void acceptLoop() {
        int index = 0;
        while (ready(m_listener, POLLIN)) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const bool served = index++ < m_served;
            const std::lock_guard lock(m_mutex);
            m_threads.emplace_back([this, fd, served] {
                serve(fd, served);
                ::close(fd);
            });
        }
    }

    bool receive(int fd, QByteArray& buffer, int ms = -1) {
        if (!ready(fd, POLLIN, ms))
            return false;
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
        return true;
    }

    // Reads until the buffer holds a line ending in "\r\n" (the authentication talk).
    bool readLine(int fd, QByteArray& buffer, QByteArray& line) {
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n");
            if (end >= 0) {
                line = buffer.left(end);
                buffer.remove(0, end + 2);
                return true;
            }
            if (!receive(fd, buffer))
                return false;
        }
    }

    bool sendAll(int fd, const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                done += n;
            else if (n < 0 && errno == EAGAIN && ready(fd, POLLOUT))
                continue;
            else
                return false;
        }
        return true;
    }

    static QByteArray marshalled(DBusMessage* message) {
        char* bytes = nullptr;
        int length = 0;
        QByteArray out;
        if (dbus_message_marshal(message, &bytes, &length)) {
            out = QByteArray(bytes, length);
            dbus_free(bytes);
        }
        return out;
    }

    // The next whole message in the buffer, taken out of it; null when none is complete yet,
    // or (with *bad set) when what is there is no message.
    static DBusMessage* takeMessage(QByteArray& buffer, bool* bad) {
        *bad = false;
        if (buffer.size() < 16)
            return nullptr;
        const int needed =
            dbus_message_demarshal_bytes_needed(buffer.constData(), int(buffer.size()));
        if (needed <= 0) {
            *bad = needed < 0;
            return nullptr;
        }
        if (buffer.size() < needed)
            return nullptr;
        DBusError error;
        dbus_error_init(&error);
        DBusMessage* message = dbus_message_demarshal(buffer.constData(), needed, &error);
        dbus_error_free(&error);
        buffer.remove(0, needed);
        *bad = message == nullptr;
        return message;
    }

    // The answer of a bus with nothing else on it; empty when none is due.
    QByteArray answer(DBusMessage* call, const char* unique) {
        if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL ||
            dbus_message_get_no_reply(call))
            return {};
        const char* destination = dbus_message_get_destination(call);
        const char* member = dbus_message_get_member(call);
        const bool toBus = destination && std::strcmp(destination, DBUS_SERVICE_DBUS) == 0;
        auto is = [member](const char* name) { return member && std::strcmp(member, name) == 0; };
        DBusMessage* reply = nullptr;
        if (!toBus) {
            reply = dbus_message_new_error(call, DBUS_ERROR_SERVICE_UNKNOWN, "no such name");
        } else if (is("Hello") || is("GetNameOwner")) {
            if (is("Hello")) {
                reply = dbus_message_new_method_return(call);
                dbus_message_append_args(reply, DBUS_TYPE_STRING, &unique, DBUS_TYPE_INVALID);
            } else {
                reply = dbus_message_new_error(call, DBUS_ERROR_NAME_HAS_NO_OWNER, "no owner");
            }
        } else if (is("NameHasOwner")) {
            reply = dbus_message_new_method_return(call);
            const dbus_bool_t no = FALSE;
            dbus_message_append_args(reply, DBUS_TYPE_BOOLEAN, &no, DBUS_TYPE_INVALID);
        } else if (is("RequestName") || is("ReleaseName")) {
            reply = dbus_message_new_method_return(call);
            const dbus_uint32_t done = 1; // primary owner, released
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &done, DBUS_TYPE_INVALID);
        } else if (is("ListNames") || is("ListActivatableNames")) {
            reply = dbus_message_new_method_return(call);
            const char* bus = DBUS_SERVICE_DBUS;
            const char** names = &bus;
            dbus_message_append_args(reply, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names, 1,
                                     DBUS_TYPE_INVALID);
        } else if (is("AddMatch") || is("RemoveMatch")) {
            reply = dbus_message_new_method_return(call);
        } else {
            reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "not here");
        }
        dbus_message_set_sender(reply, DBUS_SERVICE_DBUS);
        dbus_message_set_destination(reply, unique);
        dbus_message_set_serial(reply, ++m_serial);
        const QByteArray bytes = marshalled(reply);
        dbus_message_unref(reply);
        return bytes;
    }

    // A signal from the bus that every client of a tray watches: the tray's watcher changed
    // hands (its owner alternating between two names), then one that nobody asked for.
    QByteArray floodSignals(const char* unique) {
        QByteArray out;
        const char* watcher = "org.kde.StatusNotifierWatcher";
        const char* owners[] = {":1.900", ""};
        for (int i = 0; i < 2; ++i) {
            DBusMessage* owner =
                dbus_message_new_signal(DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameOwnerChanged");
            dbus_message_set_sender(owner, DBUS_SERVICE_DBUS);
            const char* before = owners[1 - i];
            const char* after = owners[i];
            dbus_message_append_args(owner, DBUS_TYPE_STRING, &watcher, DBUS_TYPE_STRING, &before,
                                     DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID);
            dbus_message_set_serial(owner, ++m_serial);
            out += marshalled(owner);
            dbus_message_unref(owner);
        }
        DBusMessage* host = dbus_message_new_signal("/StatusNotifierWatcher", watcher,
                                                    "StatusNotifierHostRegistered");
        dbus_message_set_sender(host, ":1.900");
        dbus_message_set_serial(host, ++m_serial);
        out += marshalled(host);
        dbus_message_unref(host);
        DBusMessage* other = dbus_message_new_signal("/org/example/Noise", "org.example.Noise",
                                                     "Changed");
        dbus_message_set_sender(other, ":1.901");
        dbus_message_set_destination(other, unique);
        const char* text = "flood";
        dbus_message_append_args(other, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        dbus_message_set_serial(other, ++m_serial);
        out += marshalled(other);
        dbus_message_unref(other);
        m_flooded += 4;
        return out;
    }

    // Answers every call like a bus with nothing on it until the client or the test ends.
    void serveCalls(int fd, QByteArray& buffer, const char* unique, bool flooding) {
        for (;;) {
            bool bad = false;
            while (DBusMessage* call = takeMessage(buffer, &bad)) {
                const QByteArray reply = answer(call, unique);
                dbus_message_unref(call);
                if (!reply.isEmpty() && !sendAll(fd, reply))
                    return;
            }
            if (bad)
                return;
            if (!flooding) {
                if (!receive(fd, buffer))
                    return;
                continue;
            }
            // Reads what came meanwhile, then sends the next signals as soon as the client
            // takes them.
            pollfd p{fd, POLLIN | POLLOUT, 0};
            if (m_stop || ::poll(&p, 1, 50) < 0 || p.revents & (POLLERR | POLLHUP | POLLNVAL))
                return;
            if (p.revents & POLLIN && !receive(fd, buffer, 0))
                return;
            if (p.revents & POLLOUT && !sendAll(fd, floodSignals(unique)))
                return;
        }
    }

    void serve(int fd, bool served) {
        QByteArray buffer, line;
        if (!served && m_after == After::mute) {
            ++m_broken;
            while (receive(fd, buffer))
                buffer.clear();
            return;
        }
        // The credentials byte, then "AUTH EXTERNAL <uid>" (libdbus may ask first what we take).
        if (!receive(fd, buffer) || !buffer.startsWith('\0'))
            return;
        buffer.remove(0, 1);
        for (;;) {
            if (!readLine(fd, buffer, line))
                return;
            if (line.startsWith("AUTH EXTERNAL")) {
                if (!sendAll(fd, "OK 0123456789abcdef0123456789abcdef\r\n"))
                    return;
            } else if (line.startsWith("NEGOTIATE_UNIX_FD")) {
                sendAll(fd, "ERROR\r\n");
            } else if (line.startsWith("BEGIN")) {
                break;
            } else if (!sendAll(fd, "REJECTED EXTERNAL\r\n")) {
                return;
            }
        }
        // The hello.
        DBusMessage* hello = nullptr;
        for (;;) {
            bool bad = false;
            hello = takeMessage(buffer, &bad);
            if (hello || bad || !receive(fd, buffer))
                break;
        }
        if (!hello)
            return;
        const QByteArray unique = ":1." + QByteArray::number(++m_connections);
        QByteArray answer = this->answer(hello, unique.constData());
        dbus_message_unref(hello);
        if (answer.isEmpty())
            return;
        ++m_welcomed;
        if (served || m_after == After::flood) {
            if (!sendAll(fd, answer))
                return;
            serveCalls(fd, buffer, unique.constData(), !served);
            return;
        }
        ++m_broken;

        switch (m_after) {
        case After::malformedMessage: {
            // A signal with a string argument whose length runs past the message's end.
            DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/DBus",
                                                          DBUS_INTERFACE_DBUS, "NameAcquired");
            dbus_message_set_sender(signal, DBUS_SERVICE_DBUS);
            dbus_message_set_destination(signal, unique.constData());
            const char* name = unique.constData();
            dbus_message_append_args(signal, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
            dbus_message_set_serial(signal, ++m_serial);
            QByteArray bad = marshalled(signal);
            dbus_message_unref(signal);
            // The body is the last thing: its string's length field (4 bytes before the name).
            const qsizetype at = bad.lastIndexOf(unique);
            if (at >= 4)
                bad[at - 4] = char(0x7f);
            answer += bad;
            break;
        }
        case After::cutShort: {
            DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/DBus",
                                                          DBUS_INTERFACE_DBUS, "NameAcquired");
            const char* name = unique.constData();
            dbus_message_append_args(signal, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
            dbus_message_set_serial(signal, ++m_serial);
            const QByteArray whole = marshalled(signal);
            dbus_message_unref(signal);
            answer += whole.left(whole.size() / 2);
            break;
        }
        case After::garbage:
            answer += QByteArray(64, char(0xa5)) + "this is not a message";
            break;
        case After::silence:
        case After::flood:
        case After::mute:
            break;
        }
        if (!sendAll(fd, answer))
            return;
        // Read and drop whatever comes, answering nothing, until the client or the test ends.
        while (receive(fd, buffer))
            buffer.clear();
    }

    After m_after;
    int m_served;
    int m_listener = -1;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_welcomed{0}, m_broken{0}, m_connections{0};
    std::atomic<unsigned> m_serial{0};
    std::atomic<long long> m_flooded{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

// A process's resident memory in KiB, from the kernel's account (what a flood grows); -1 when
// it cannot be read.
inline long residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace brelo::test
