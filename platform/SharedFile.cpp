/*
 * Reads, replaces and locks files inside folders that are held by open descriptors, so that a
 * folder renamed or swapped meanwhile does not redirect the work. A replacement goes through
 * CheckedFile: open() makes a temporary beside the target, write() fills it, commit() syncs it and
 * renames it over the target, and cancel() removes it after a failure. A count of writes and a
 * stored quit function, shared by these writers, let a quit wait for the last write to finish.
 * FileLock keeps an flock on a named file for as long as the object lives and checks that the name
 * still leads to the locked file.
 */
#include "SharedFile.h"

#include "SystemLog.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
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

// Writes every byte or fails: a short write is retried, and one that writes nothing more is
// a failure with the system's reason (ENOSPC, EFBIG) in errno.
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
        // A write that takes nothing sets no errno, so one is supplied; otherwise the caller would
        // report a stale reason.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The mode a plain new file would get.
mode_t plainFileMode() {
    // The mask can only be read by setting it, so the old value is put back at once. With a mask
    // of 022 the result is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Two equal identities mean the same file, unchanged: a replacement by rename brings another
// inode, and a write in place moves the change time. A change of mode or owner moves that time
// too, so it also gives a new identity.
QByteArray identityOf(const struct stat& st) {
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) +
           ':' + QByteArray::number(qint64(st.st_size)) + ':' +
           QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

// The checked writes under way, and the end of the process a quit signal asked for meanwhile.
std::atomic<int> writesUnderWay{0};
std::atomic<void (*)()> quitAsked{nullptr};
// Lock-free atomics may be used in a signal handler; one built on a lock could deadlock with the
// code the signal interrupted.
static_assert(std::atomic<int>::is_always_lock_free);

// Counts a write in; false (counted out again) when a quit is waiting, which then happens.
bool enterWrite() {
    // Counts first and looks for a quit second, while holdQuitUntilWritesEnd stores the quit first
    // and reads the count second. In that order at least one side sees the other, so a write
    // cannot start unnoticed by a quit that was told none was under way.
    writesUnderWay.fetch_add(1);
    if (!quitAsked.load())
        return true;
    // fetch_sub gives the value before the subtraction, so 1 means this was the last one counted
    // in.
    if (writesUnderWay.fetch_sub(1) == 1)
        if (void (*end)() = quitAsked.load())
            end();
    return false;
}

// Owed exactly once for each enterWrite that gave true; CheckedFile keeps track of that in
// m_underWay. A missing call would hold a waiting quit back for good, a second one would let it
// through too early.
void leaveWrite() {
    if (writesUnderWay.fetch_sub(1) == 1)
        if (void (*end)() = quitAsked.load())
            end();
}

// The writer's temporary names: "." name ".brelo-tmp-" and twelve of 0-9, A-Z and a-z. The
// marker is this writer's own: no editor, backup or package tool names a file so, and the
// clean-up of leftovers takes nothing else for one of them.
constexpr char temporaryMarker[] = ".brelo-tmp-";
constexpr int randomLength = 12;
constexpr char randomLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

QByteArray temporaryPrefix(const QByteArray& name) { return '.' + name + temporaryMarker; }

QByteArray randomPart() {
    QByteArray part(randomLength, Qt::Uninitialized);
    // sizeof counts the terminating zero, hence the minus 1: 62 letters, and bounded(62) gives an
    // index from 0 to 61.
    for (char& c : part)
        c = randomLetters[QRandomGenerator::global()->bounded(int(sizeof randomLetters - 1))];
    return part;
}

// Plain ranges instead of isalnum, whose answer depends on the locale.
bool isRandomPart(const QByteArray& part) {
    if (part.size() != randomLength)
        return false;
    for (const char c : part)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

} // namespace

// True means a write is still counted in and the last one to leave calls end. False means none was
// at that moment, so no leaveWrite is due to call it, and a write that tries to start afterwards
// is turned away by enterWrite.
bool holdQuitUntilWritesEnd(void (*end)()) {
    quitAsked.store(end);
    return writesUnderWay.load() > 0;
}

// ---- folders ----------------------------------------------------------------------------------

Folder::~Folder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
Folder::Folder(Folder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    // Without this test a self-assignment would close the descriptor and then keep its dead
    // number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

QString Folder::filePath(const QString& name) const {
    return m_path + QLatin1Char('/') + name;
}

// Opens, and if asked makes, the last component of full inside parentFd, which stays the caller's
// to close. The owner and mode checks use the opened descriptor, not the path. Each failure gives
// a Folder that is not open, with the reason in error.
static Folder openSubfolder(int parentFd, const QString& full, FolderAccess access, bool create,
                            QString* error) {
    const QByteArray name = QFile::encodeName(QFileInfo(full).fileName());
    // The root folder has an empty last component, and "." or ".." would lead to the parent itself
    // or above it.
    if (name.isEmpty() || name == "." || name == "..") {
        setError(error, full + QStringLiteral(": not a folder"));
        return {};
    }
    // EEXIST is no failure: what is already there goes through the same checks as a new folder.
    if (create && ::mkdirat(parentFd, name.constData(), 0700) != 0 && errno != EEXIST) {
        setError(error, full + QStringLiteral(": ") + errnoText(errno));
        return {};
    }
    // Entered through the parent's descriptor without following a link: whatever is at the
    // name now is what the checks below look at and what the work goes to.
    const int fd = ::openat(parentFd, name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Kept aside because building the message may itself change errno.
        const int code = errno;
        setError(error, full + QStringLiteral(": ") +
                            (code == ELOOP || code == ENOTDIR ? QStringLiteral("not a folder")
                                                              : errnoText(code)));
        return {};
    }
    // From here the Folder owns fd, so the early returns below close it.
    Folder folder(fd, full);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        setError(error, full + QStringLiteral(": ") + errnoText(errno));
        return {};
    }
    if (st.st_uid != ::geteuid()) {
        setError(error, full + QStringLiteral(": belongs to another user"));
        return {};
    }
    const mode_t mode = st.st_mode & 07777;
    // An existing folder is tightened as well. With privateToUser 0755 becomes 0700; otherwise
    // only the write bits of group and others go, so 0775 becomes 0755 and 0700 stays.
    const mode_t wanted = access == FolderAccess::privateToUser ? 0700 : (mode & ~022);
    if (mode != wanted && ::fchmod(fd, wanted) != 0) {
        setError(error, full + QStringLiteral(": ") + errnoText(errno));
        return {};
    }
    return folder;
}

Folder openUserFolder(const QString& path, FolderAccess access, bool create, QString* error) {
    // Cleaning removes a trailing slash, so that "/a/b/" splits into the parent "/a" and the name
    // "b" and not into "/a/b" and an empty name.
    const QString full = QDir::cleanPath(QDir(path).absolutePath());
    // Links on the way to the parent are followed; only the last component is opened without
    // following one.
    const int parentFd = ::open(QFile::encodeName(QFileInfo(full).path()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (parentFd < 0) {
        setError(error, full + QStringLiteral(": ") + errnoText(errno));
        return {};
    }
    Folder folder = openSubfolder(parentFd, full, access, create, error);
    ::close(parentFd);
    return folder;
}

Folder openUserSubfolder(const Folder& parent, const QString& name, bool create,
                         QString* error) {
    return openSubfolder(parent.fd(), parent.filePath(name), FolderAccess::privateToUser, create,
                         error);
}

Folder openOwnFolderOrSay(const QString& path, FolderAccess access) {
    QString error;
    const QString parent = QFileInfo(QDir::cleanPath(QDir(path).absolutePath())).path();
    Folder folder;
    // The parents are made first, since openUserFolder makes no more than the last folder of the
    // path.
    if (makeFolders(parent, &error))
        folder = openUserFolder(path, access, true, &error);
    if (folder.isOpen())
        return folder;
    // Shared by callers on different threads, hence the mutex. A path is logged at its first
    // failure and then stays quiet for the rest of the run, even if the reason changes.
    static QMutex mutex;
    static QSet<QString> told;
    const QMutexLocker lock(&mutex);
    if (!told.contains(path)) {
        told.insert(path);
        systemLog(QStringLiteral("folder not used: %1").arg(error));
    }
    return {};
}

bool ensurePrivateFolder(const QString& path, QString* error) {
    // The Folder is a temporary, closed again before this returns: the caller learns that the
    // folder is usable but does not hold it.
    return openUserFolder(path, FolderAccess::privateToUser, true, error).isOpen();
}

// ---- reading ----------------------------------------------------------------------------------

FileRead readFileAt(const Folder& folder, const QString& name, qint64 limit) {
    FileRead result;
    const QByteArray n = QFile::encodeName(name);
    // Non-blocking: a FIFO or a device at the name is never waited on; it is refused below.
    const int fd = ::openat(folder.fd(), n.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        // O_NOFOLLOW reports a link as ELOOP, and opening a socket fails with ENXIO. For other
        // codes the outcome keeps its initial value and the error text tells the reason.
        if (code == ENOENT) {
            result.outcome = FileRead::Outcome::missing;
        } else if (code == ELOOP || code == ENXIO || code == EISDIR || code == EWOULDBLOCK) {
            result.outcome = FileRead::Outcome::notAFile;
        } else {
            result.error = errnoText(code);
        }
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = errnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.outcome = FileRead::Outcome::notAFile;
    } else if (st.st_size > limit) {
        result.outcome = FileRead::Outcome::tooLarge;
    } else {
        // Taken before the bytes are read: if the file changes during the read, a later
        // fileIdentityAt differs from this value and the change is noticed.
        result.identity = identityOf(st);
        QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype got = 0;
        // Up to the limit, also when the file grows meanwhile.
        for (;;) {
            // A full buffer does not prove the end of the file, only a read of 0 does, so there is
            // always room made for one more read.
            if (got == bytes.size()) {
                if (bytes.size() > limit)
                    break;
                // One byte past the limit is enough to tell that a file is too large. With a limit
                // of 10, a file of 10 bytes gets a buffer of 11 and the next read gives 0, so it
                // is accepted; if an 11th byte has arrived, the buffer fills, the loop ends and
                // the outcome is tooLarge.
                bytes.resize(std::min<qint64>(limit + 1, bytes.size() + 4096));
            }
            const ssize_t r = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                result.error = errnoText(errno);
                ::close(fd);
                return result;
            }
            if (r == 0)
                break;
            got += r;
        }
        bytes.truncate(got);
        if (bytes.size() > limit) {
            result.outcome = FileRead::Outcome::tooLarge;
        } else {
            result.outcome = FileRead::Outcome::read;
            result.bytes = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

// Comparable with FileRead::identity. A link at the name is looked at itself, not its target;
// empty when the name is missing or cannot be looked at.
QByteArray fileIdentityAt(const Folder& folder, const QString& name) {
    struct stat st {};
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) !=
        0)
        return {};
    return identityOf(st);
}

// A file already at the new name is replaced in one step, as rename does. On failure the reason is
// left in errno.
bool renameAt(const Folder& folder, const QString& from, const QString& to) {
    return ::renameat(folder.fd(), QFile::encodeName(from).constData(), folder.fd(),
                      QFile::encodeName(to).constData()) == 0;
}

// ---- writing ----------------------------------------------------------------------------------

CheckedFile::~CheckedFile() { cancel(); }

// Keeps the first reason, so that a later failure, such as one while closing, does not hide what
// went wrong to begin with.
void CheckedFile::fail(int code) {
    if (!m_failed)
        m_error = m_path + QStringLiteral(": ") + errnoText(code);
    m_failed = true;
}

bool CheckedFile::open(const Folder& folder, const QString& name) {
    // An object can be used again: an unfinished write is thrown away, and its error forgotten,
    // before the new one begins.
    cancel();
    m_failed = false;
    m_error.clear();
    m_path = folder.filePath(name);
    m_name = QFile::encodeName(name);
    if (!enterWrite()) {
        fail(EINTR);
        return false;
    }
    m_underWay = true;
    // A descriptor of its own, so the caller's Folder may be closed or moved before commit().
    m_dirfd = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
    if (m_dirfd < 0) {
        fail(errno);
        cancel();
        return false;
    }
    // A new name beside the real one, made here and nowhere else (O_EXCL, no link followed).
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = temporaryPrefix(m_name) + randomPart();
        // The temporary's mode becomes the target's mode at the rename, whatever mode the replaced
        // file had.
        m_fd = ::openat(m_dirfd, m_temp.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, plainFileMode());
        if (m_fd >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    fail(errno);
    // Cleared before cancel(), which would otherwise unlink the last name tried; after EEXIST that
    // file is somebody else's.
    m_temp.clear();
    cancel();
    return false;
}

bool CheckedFile::write(const QByteArray& bytes) {
    // A failure sticks: further writes are refused and commit() fails too, so a caller may write
    // several pieces and check only commit().
    if (m_failed || m_fd < 0)
        return false;
    if (!writeAll(m_fd, bytes)) {
        fail(errno);
        return false;
    }
    return true;
}

bool CheckedFile::commit() {
    if (m_fd < 0) {
        if (!m_failed)
            fail(EBADF);
        cancel();
        return false;
    }
    // Synced before the rename. The other way round, a crash could leave the real name on a file
    // whose contents never reached the disk.
    if (!m_failed && ::fsync(m_fd) != 0)
        fail(errno);
    // Closed even after a failure, and its result is checked because some file systems report a
    // failed write only here. The exchange keeps cancel() from closing the number again.
    if (::close(std::exchange(m_fd, -1)) != 0)
        fail(errno);
    struct stat st {};
    // A missing target is fine, so a failing fstatat is passed over. A link at the name is judged,
    // and then replaced, as the link itself.
    if (!m_failed && ::fstatat(m_dirfd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode))
            fail(EISDIR);
        else if (st.st_uid != ::geteuid()) {
            m_error = m_path + QStringLiteral(": belongs to another user");
            m_failed = true;
        }
    }
    // The step that makes the new contents visible: whoever opens the name gets the old file or
    // the whole new one, never a part.
    if (!m_failed && ::renameat(m_dirfd, m_temp.constData(), m_dirfd, m_name.constData()) != 0)
        fail(errno);
    if (m_failed) {
        cancel();
        return false;
    }
    m_temp.clear();
    ::fsync(m_dirfd); // the new name itself on disk; the file is whole either way
    ::close(std::exchange(m_dirfd, -1));
    // Comes last, because a waiting quit may end the process inside leaveWrite.
    if (std::exchange(m_underWay, false))
        leaveWrite();
    return true;
}

// May be called at any stage and more than once, since each step resets what it released; after a
// successful commit() it does nothing. The error text is left alone, so errorString() still works
// afterwards.
void CheckedFile::cancel() {
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (m_dirfd >= 0) {
        // Has to happen while the folder's descriptor is still open, as the name is relative to
        // it.
        if (!m_temp.isEmpty())
            ::unlinkat(m_dirfd, m_temp.constData(), 0);
        ::close(std::exchange(m_dirfd, -1));
    }
    m_temp.clear();
    if (std::exchange(m_underWay, false))
        leaveWrite();
}

bool writeFileAt(const Folder& folder, const QString& name, const QByteArray& bytes,
                 QString* error) {
    CheckedFile file;
    const bool ok = file.open(folder, name) && file.write(bytes) && file.commit();
    if (!ok)
        setError(error, file.errorString());
    return ok;
}

// Device and inode together identify a file, so this tells whether the name still leads to the
// file described by st or whether it was removed or replaced meanwhile.
bool stillNamedAt(int folderFd, const QByteArray& name, const struct stat& st) {
    struct stat named {};
    return ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == st.st_dev && named.st_ino == st.st_ino;
}

QStringList leftoverTemporaries(const Folder& folder, const QString& name) {
    QStringList found;
    // Opened anew instead of duplicated: a duplicate shares its read position with the folder's
    // own descriptor, and a second listing would start where the first one stopped.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        // fdopendir takes the descriptor over only when it succeeds; then closedir closes it.
        if (fd >= 0)
            ::close(fd);
        return found;
    }
    const QByteArray prefix = temporaryPrefix(QFile::encodeName(name));
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        // For the name "notes", ".notes.brelo-tmp-0123456789Ab" is taken, but the same prefix
        // followed by "0123" is not, as the rest must be exactly twelve letters or digits.
        if (!entryName.startsWith(prefix) || !isRandomPart(entryName.mid(prefix.size())))
            continue;
        struct stat st {};
        if (::fstatat(folder.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            found.append(QFile::decodeName(entryName));
    }
    ::closedir(dir);
    found.sort();
    return found;
}

// The temporary of a write still going on looks just like a leftover, so this must not run while
// anyone may be writing to the name; that write's rename would then find its file gone.
int removeLeftoverTemporaries(const Folder& folder, const QString& name) {
    int removed = 0;
    for (const QString& temporary : leftoverTemporaries(folder, name)) {
        const QByteArray n = QFile::encodeName(temporary);
        // Looked at again just before it goes; unlinkat removes a name, never what a link at
        // it points to.
        struct stat st {};
        if (::fstatat(folder.fd(), n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::unlinkat(folder.fd(), n.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

// ---- locking ----------------------------------------------------------------------------------

FileLock::~FileLock() {
    // Closing the descriptor is what releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_dirfd >= 0)
        ::close(m_dirfd);
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_dirfd(std::exchange(other.m_dirfd, -1)),
      m_name(std::move(other.m_name)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_dirfd >= 0)
            ::close(m_dirfd);
        m_fd = std::exchange(other.m_fd, -1);
        m_dirfd = std::exchange(other.m_dirfd, -1);
        m_name = std::move(other.m_name);
    }
    return *this;
}

// Tries to lock the file at the name, making it if needed, for about waitMs; with 0 it tries once.
// busy becomes true only when time ran out, because another holder has the file or it was
// replaced, so the caller can tell that from a real failure.
FileLock FileLock::take(const Folder& folder, const QString& name, int waitMs, QString* error,
                        bool* busy) {
    if (busy)
        *busy = false;
    const QByteArray n = QFile::encodeName(name);
    const QString path = folder.filePath(name);
    struct timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    auto waited = [&start] {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative and still adds up: from 1.9 s to 3.1 s gives 2 *
        // 1000 - 800 = 1200 ms. The monotonic clock keeps a change of the system time out of the
        // wait.
        return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    };
    for (int pause = 1;;) {
        // Non-blocking: a FIFO at the name is opened without waiting for a writer, then refused.
        const int fd = ::openat(folder.fd(), n.constData(),
                                O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                                0600);
        if (fd < 0) {
            const int code = errno;
            setError(error, path + QStringLiteral(": ") +
                                (code == ELOOP ? QStringLiteral("not a plain file")
                                               : errnoText(code)));
            return {};
        }
        // Owns fd from here on, so each return below, and each new round of the loop, closes it.
        FileLock lock;
        lock.m_fd = fd;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            setError(error, path + QStringLiteral(": ") + errnoText(errno));
            return {};
        }
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            setError(error, path + (S_ISREG(st.st_mode) ? QStringLiteral(": belongs to another user")
                                                        : QStringLiteral(": not a plain file")));
            return {};
        }
        bool held = false;
        // flock has no timeout of its own, so it is polled without blocking.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                setError(error, path + QStringLiteral(": ") + errnoText(errno));
                return {};
            }
            if (waited() >= waitMs) {
                held = true;
                break;
            }
            const struct timespec nap {0, long(pause) * 1000000};
            ::nanosleep(&nap, nullptr);
            // The naps last 1, 2, 4, 8 and then 16 ms each: a short hold is noticed quickly and a
            // long one costs little. The wait may overrun waitMs by about one nap.
            pause = std::min(pause * 2, 16);
        }
        if (held) {
            setError(error, waitMs > 0 ? path + QStringLiteral(": held by another process for "
                                                               "more than %1 ms")
                                                    .arg(waitMs)
                                       : path + QStringLiteral(": held by another process"));
            if (busy)
                *busy = true;
            return {};
        }
        // The lock is on the file at the name only if no holder removed it meanwhile.
        struct stat now {};
        // Suppose A holds the file while B waits on it; A removes it and lets go, and C makes a
        // new one and locks that. B now has the lock of a file without a name, so without this
        // comparison B and C would both believe they hold the lock.
        if (::fstatat(folder.fd(), n.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            // Needed only by removeFile(). If duplicating fails, the lock is still held and
            // removeFile() does nothing.
            lock.m_dirfd = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
            lock.m_name = n;
            return lock;
        }
        if (waited() >= waitMs) {
            setError(error, path + QStringLiteral(": replaced while waiting for it"));
            if (busy)
                *busy = true;
            return {};
        }
    }
}

// To be called while the lock is held: waiters then find the name gone or changed and start again
// with a new file. The lock itself lasts until the object is destroyed.
void FileLock::removeFile() {
    if (m_fd >= 0 && m_dirfd >= 0)
        ::unlinkat(m_dirfd, m_name.constData(), 0);
}

bool writeSharedFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo info(path);
    const QByteArray parent = QFile::encodeName(info.absolutePath());
    // The folder as it is named (the temporary folder, a private folder of ours): only the
    // name inside it is guarded.
    const int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        setError(error, path + QStringLiteral(": ") + errnoText(errno));
        return false;
    }
    // Takes fd over and closes it on every return below.
    const Folder folder(fd, info.absolutePath());
    struct stat st {};
    // Asked before a temporary is made; commit() asks again just before the rename.
    if (::fstatat(fd, QFile::encodeName(info.fileName()).constData(), &st,
                  AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_uid != ::geteuid()) {
        setError(error, path + QStringLiteral(": belongs to another user"));
        return false;
    }
    CheckedFile file;
    const bool ok = file.open(folder, info.fileName()) && file.write(bytes) && file.commit();
    // The file's error starts with its absolute path, which is cut off by length. For "x.txt" in
    // /tmp, "/tmp/x.txt: reason" loses 10 characters and becomes "x.txt: reason".
    if (!ok)
        // Said with the name asked for, as the caller knows it.
        setError(error, path + file.errorString().mid(folder.filePath(info.fileName()).size()));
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
