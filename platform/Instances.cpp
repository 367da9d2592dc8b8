#include "Instances.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace brelo::instances {

namespace {

constexpr const char* registerFolder = "instances";

QString readLink(const QByteArray& link) {
    char buffer[4096];
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    QString path = QString::fromLocal8Bit(buffer, n);
    // An executable replaced since the process started (a rebuild, an upgrade).
    static const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

std::optional<uid_t> realUid(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint uid = fields.value(0).toUInt(&ok);
        if (ok)
            return static_cast<uid_t>(uid);
    }
    return std::nullopt;
}

int openNoFollow(const QString& file, int flags) {
    return ::open(QFile::encodeName(file).constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// True while some process holds a lock on the register entry.
bool isHeld(const QString& entry) {
    const int fd = openNoFollow(entry, O_RDONLY);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also drops the probe's own lock
    return held;
}

QString entryOf(const QString& folder, pid_t pid) {
    return folder + QLatin1Char('/') + QLatin1String(registerFolder) + QLatin1Char('/') +
           QString::number(pid);
}

} // namespace

QString lockFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return {};
        data = home + QStringLiteral("/.local/share");
    }
    const QString folder = data + QStringLiteral("/Brelo");
    QDir().mkpath(folder); // an existing folder or a failure shows when the lock is opened
    return folder;
}

QString ownProgramPath() { return readLink("/proc/self/exe"); }

std::optional<int> acquireLock(const QString& file, const QByteArray& record) {
    // No O_TRUNC: a copy that fails to take the lock must leave the holder's record alone.
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (::ftruncate(fd, 0) == 0) {
        qsizetype done = 0;
        while (done < record.size()) {
            const ssize_t n = ::write(fd, record.constData() + done, record.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // the lock counts; the record is only informative
            done += n;
        }
    }
    return fd;
}

void releaseLock(int fd) {
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

Registration::Registration(const QString& folder) {
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(registerFolder));
    m_file = entryOf(folder, ::getpid());
    m_fd = openNoFollow(m_file, O_RDWR | O_CREAT);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_SH) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

Registration::~Registration() {
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_file).constData());
    ::close(m_fd);
}

std::optional<QString> sameProgram(pid_t pid, const QString& program) {
    if (pid <= 0 || realUid(pid) != ::getuid())
        return std::nullopt;
    const QString path = readLink(QByteArray("/proc/") + QByteArray::number(pid) + "/exe");
    if (path.isEmpty() || program.isEmpty() || QFileInfo(path).fileName() != program)
        return std::nullopt;
    return path;
}

QList<RunningCopy> otherCopies(const QString& folder, const QString& program) {
    QList<RunningCopy> copies;
    if (folder.isEmpty())
        return copies;
    const QDir dir(folder + QLatin1Char('/') + QLatin1String(registerFolder));
    for (const QString& name : dir.entryList(QDir::Files | QDir::System)) {
        bool ok = false;
        const pid_t pid = static_cast<pid_t>(name.toInt(&ok));
        if (!ok || pid <= 0 || pid == ::getpid() || QString::number(pid) != name)
            continue;
        if (!isHeld(dir.filePath(name)))
            continue;
        if (const auto path = sameProgram(pid, program))
            copies.append({pid, *path});
    }
    std::sort(copies.begin(), copies.end(),
              [](const RunningCopy& a, const RunningCopy& b) { return a.pid < b.pid; });
    return copies;
}

bool askToQuit(const QString& folder, pid_t pid, const QString& program) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return false;
    // The descriptor pins the process: if it is still alive when signalled, the checks
    // below were made on that same process, not on a later one with a reused id.
    bool sent = false;
    if (sameProgram(pid, program) && isHeld(entryOf(folder, pid)))
        sent = ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0;
    ::close(pidfd);
    return sent;
}

} // namespace brelo::instances
