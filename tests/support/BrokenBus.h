// A session bus that lets its clients in and answers their hello, and then goes wrong: one
// malformed message, garbage, or nothing more at all. Every connection is served the same way
// on a thread of its own, for as long as the object lives.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <dbus/dbus.h>

#include <atomic>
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
        silence           // nothing: the hello was the last answer
    };

    BrokenBus(const QString& path, After after) : m_after(after) {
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
        for (std::thread& t : m_served)
            t.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    BrokenBus(const BrokenBus&) = delete;
    BrokenBus& operator=(const BrokenBus&) = delete;

    bool listening() const { return m_listening; }
    // Connections whose hello was answered.
    int welcomed() const { return m_welcomed; }

private:
    bool readable(int fd) const {
        for (;;) {
            if (m_stop)
                return false;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 50);
            if (ready > 0)
                return true;
            if (ready < 0)
                return false;
        }
    }

    void acceptLoop() {
        while (readable(m_listener)) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const std::lock_guard lock(m_mutex);
            m_served.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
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

    bool receive(int fd, QByteArray& buffer) {
        if (!readable(fd))
            return false;
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
        return true;
    }

    static bool sendAll(int fd, const QByteArray& bytes) {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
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

    void serve(int fd) {
        QByteArray buffer, line;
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
            const int needed = buffer.size() >= 16
                                   ? dbus_message_demarshal_bytes_needed(buffer.constData(),
                                                                         int(buffer.size()))
                                   : 0;
            if (needed > 0 && buffer.size() >= needed) {
                DBusError error;
                dbus_error_init(&error);
                hello = dbus_message_demarshal(buffer.constData(), needed, &error);
                dbus_error_free(&error);
                break;
            }
            if (needed < 0 || !receive(fd, buffer))
                return;
        }
        if (!hello)
            return;
        DBusMessage* welcome = dbus_message_new_method_return(hello);
        dbus_message_unref(hello);
        const char* unique = ":1.1";
        dbus_message_set_sender(welcome, DBUS_SERVICE_DBUS);
        dbus_message_set_destination(welcome, unique);
        dbus_message_append_args(welcome, DBUS_TYPE_STRING, &unique, DBUS_TYPE_INVALID);
        dbus_message_set_serial(welcome, 1);
        QByteArray answer = marshalled(welcome);
        dbus_message_unref(welcome);
        if (answer.isEmpty())
            return;
        ++m_welcomed;

        switch (m_after) {
        case After::malformedMessage: {
            // A signal with a string argument whose length runs past the message's end.
            DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/DBus",
                                                          DBUS_INTERFACE_DBUS, "NameAcquired");
            dbus_message_set_sender(signal, DBUS_SERVICE_DBUS);
            dbus_message_set_destination(signal, unique);
            dbus_message_append_args(signal, DBUS_TYPE_STRING, &unique, DBUS_TYPE_INVALID);
            dbus_message_set_serial(signal, 2);
            QByteArray bad = marshalled(signal);
            dbus_message_unref(signal);
            // The body is the last thing: its string's length field (4 bytes before ":1.1").
            const qsizetype at = bad.lastIndexOf(":1.1");
            if (at >= 4)
                bad[at - 4] = char(0x7f);
            answer += bad;
            break;
        }
        case After::cutShort: {
            DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/DBus",
                                                          DBUS_INTERFACE_DBUS, "NameAcquired");
            dbus_message_append_args(signal, DBUS_TYPE_STRING, &unique, DBUS_TYPE_INVALID);
            dbus_message_set_serial(signal, 2);
            const QByteArray whole = marshalled(signal);
            dbus_message_unref(signal);
            answer += whole.left(whole.size() / 2);
            break;
        }
        case After::garbage:
            answer += QByteArray(64, char(0xa5)) + "this is not a message";
            break;
        case After::silence:
            break;
        }
        if (!sendAll(fd, answer))
            return;
        // Read and drop whatever comes, answering nothing, until the client or the test ends.
        while (receive(fd, buffer))
            buffer.clear();
    }

    After m_after;
    int m_listener = -1;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_welcomed{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_served;
};

} // namespace brelo::test
