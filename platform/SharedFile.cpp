#include "SharedFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brelo {

namespace {

QString errnoText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool ensurePrivateFolder(const QString& path, QString* error) {
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) == 0)
        return true;
    const int made = errno;
    if (made != EEXIST) {
        setError(error, path + QStringLiteral(": ") + errnoText(made));
        return false;
    }
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) {
        setError(error, path + QStringLiteral(": ") + errnoText(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        setError(error, path + QStringLiteral(": not a folder"));
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        setError(error, path + QStringLiteral(": belongs to another user"));
        return false;
    }
    if ((st.st_mode & 07777) == 0700)
        return true;
    // An older folder of ours that others may enter: closed before use, through a descriptor
    // of that very folder.
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    const bool same = fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev &&
                      opened.st_ino == st.st_ino;
    const bool closed = same && ::fchmod(fd, 0700) == 0;
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (!closed) {
        setError(error, path + QStringLiteral(": ") +
                            (same ? errnoText(code) : QStringLiteral("changed while checked")));
        return false;
    }
    return true;
}

bool writeSharedFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QByteArray target = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0 && st.st_uid != ::geteuid()) {
        setError(error, path + QStringLiteral(": belongs to another user"));
        return false;
    }

    const QFileInfo info(path);
    QByteArray pattern = QFile::encodeName(info.absolutePath()) + "/." +
                         QFile::encodeName(info.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, path + QStringLiteral(": ") + errnoText(errno));
        return false;
    }
    // The mode a plain new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(pattern.constData(), target.constData()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(pattern.constData());
        setError(error, path + QStringLiteral(": ") + errnoText(code));
    }
    return ok;
}

bool writeSharedFileOrWarn(const QString& path, const QByteArray& bytes) {
    QString error;
    if (writeSharedFile(path, bytes, &error))
        return true;
    std::fprintf(stderr, "brelo: cannot write %s\n", error.toLocal8Bit().constData());
    return false;
}

} // namespace brelo
