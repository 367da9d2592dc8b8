// A Unix socket that takes connections into its queue and never answers on them: a session
// service (bus, display) that hangs.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace brelo::test {

class SilentSocket {
public:
    // At a path, or at a name in the abstract namespace (X11 clients look there first).
    explicit SilentSocket(const QByteArray& name, bool abstract = false) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t length = std::min(size_t(name.size()), sizeof address.sun_path - 2);
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.constData(), length);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + length + 1);
        m_listening = !name.isEmpty() && m_fd >= 0 &&
                      ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                      ::listen(m_fd, 16) == 0;
    }
    explicit SilentSocket(const QString& path) : SilentSocket(QFile::encodeName(path)) {}
    SilentSocket(SilentSocket&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)), m_listening(other.m_listening),
          m_display(std::move(other.m_display)) {}
    SilentSocket& operator=(SilentSocket&&) = delete;
    ~SilentSocket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // An X display number that no server uses, served by such a socket.
    static SilentSocket firstFreeX11Display() {
        for (int n = 200; n < 300; ++n) {
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(n);
            if (QFile::exists(QString::fromLatin1(name)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            SilentSocket socket(name, true);
            if (socket.listening()) {
                socket.m_display = QLatin1Char(':') + QString::number(n);
                return socket;
            }
        }
        return SilentSocket(QByteArray());
    }

    bool listening() const { return m_listening; }
    // The X display it stands for (firstFreeX11Display only).
    QString display() const { return m_display; }

private:
    int m_fd = -1;
    bool m_listening = false;
    QString m_display;
};

} // namespace brelo::test
