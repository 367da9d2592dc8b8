#include "Instances.h"

#include "SharedFile.h"
#include "SystemLog.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <type_traits>
#include <limits>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The mark of this program's executables: an ELF note that every build of it carries, in a
// loaded segment that stripping keeps. A program that merely bears the name has none.
asm(".pushsection .note.brelo, \"a\", %note\n"
    ".balign 4\n"
    ".long 6\n"          // the name's size: "Brelo" and its NUL
    ".long 18\n"         // the description's size: "com.korvale.brelo" and its NUL
    ".long 0x6f6c6572\n" // the type
    ".asciz \"Brelo\"\n"
    ".balign 4\n"
    ".asciz \"com.korvale.brelo\"\n"
    ".balign 4\n"
    ".popsection\n");

namespace brelo::instances {

namespace {

constexpr const char* registerFolder = "instances";
// Left-over register entries removed by one listing at most: enough for every copy killed
// since the last start, small enough that a start never waits long on a register that has
// grown very large.
constexpr int leftOverRemovalsPerListing = 1000;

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

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Opens a name in folder without following a link and without waiting on a FIFO or a device.
int openAt(const Folder& folder, const QByteArray& name, int flags) {
    return ::openat(folder.fd(), name.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                    0600);
}

bool isPlainFile(int fd, struct stat* st) {
    return ::fstat(fd, st) == 0 && S_ISREG(st->st_mode);
}

// True while some process holds a lock on the register entry (a plain file).
bool isHeld(const Folder& entries, const QByteArray& name) {
    const int fd = openAt(entries, name, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool held = isPlainFile(fd, &st) && ::flock(fd, LOCK_EX | LOCK_NB) != 0 &&
                      errno == EWOULDBLOCK;
    ::close(fd); // also drops the probe's own lock
    return held;
}

// The processes holding a whole-file lock on the file, from the kernel's lock table.
QList<pid_t> lockHolders(const struct stat& st) {
    QFile table(QStringLiteral("/proc/locks"));
    QList<pid_t> holders;
    if (!table.open(QIODevice::ReadOnly))
        return holders;
    // "1: FLOCK  ADVISORY  WRITE 2312 fe:00:10953306 0 EOF"; waiters carry "->".
    const QByteArray file = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') +
                            ':' + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') +
                            ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.value(1) != "FLOCK" || fields.value(5) != file)
            continue;
        bool ok = false;
        const pid_t pid = static_cast<pid_t>(fields.value(4).toInt(&ok));
        if (ok)
            holders.append(pid);
    }
    return holders;
}

// Whether a process of this user may hold the lock on the file. A lock the table does not
// show is taken to be this user's.
bool heldByThisUser(const struct stat& st) {
    const QList<pid_t> holders = lockHolders(st);
    return holders.isEmpty() || std::any_of(holders.cbegin(), holders.cend(), [](pid_t pid) {
               return pid > 0 && realUid(pid) == ::getuid();
           });
}

// Removes a register entry that no running copy holds. The entry is locked here first, so a
// copy cannot take it meanwhile, and removed only while it is still the file at that name.
// Anything that is not a plain file is left alone.
void removeUnheld(const Folder& entries, const QByteArray& name) {
    const int fd = openAt(entries, name, O_RDONLY);
    if (fd < 0)
        return;
    struct stat st {};
    if (isPlainFile(fd, &st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        stillNamedAt(entries.fd(), name, st))
        ::unlinkat(entries.fd(), name.constData(), 0);
    ::close(fd);
}

// The register in a lock folder, entered through descriptors; not open when it is not there,
// is not this user's, or there is no lock folder.
Folder registerOf(const QString& folder) {
    if (!isLockFolderPath(folder))
        return {};
    const Folder top = openUserFolder(folder, FolderAccess::privateToUser, false);
    return top.isOpen() ? openUserSubfolder(top, QLatin1String(registerFolder), false) : Folder();
}

// A register entry's name as a process id: decimal digits only, no leading zero.
pid_t entryPid(const char* name) {
    if (name[0] < '1' || name[0] > '9')
        return 0;
    qint64 pid = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return 0;
        pid = pid * 10 + (*c - '0');
        if (pid > std::numeric_limits<pid_t>::max())
            return 0;
    }
    return static_cast<pid_t>(pid);
}

// The ids of the processes running now (a snapshot: some may end or start meanwhile).
QSet<pid_t> runningProcesses() {
    QSet<pid_t> ids;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return ids;
    while (const dirent* item = ::readdir(proc))
        if (const pid_t pid = entryPid(item->d_name))
            ids.insert(pid);
    ::closedir(proc);
    return ids;
}

// Puts a fresh empty file (0600) at the name in folder, in place of whatever is there.
bool replaceWithFreshFileAt(const Folder& folder, const QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = name + '.' + QByteArray::number(::getpid()) + '.' +
                                QByteArray::number(attempt);
        const int fd = ::openat(folder.fd(), temp.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        ::close(fd);
        if (::renameat(folder.fd(), temp.constData(), folder.fd(), name.constData()) == 0)
            return true;
        ::unlinkat(folder.fd(), temp.constData(), 0);
        return false;
    }
    return false;
}

LockAttempt unavailable(const QString& file, const QString& reason) {
    LockAttempt attempt;
    attempt.error = file + QStringLiteral(": ") + reason;
    return attempt;
}

void writeRecord(int fd, const QByteArray& record) {
    if (::ftruncate(fd, 0) != 0)
        return;
    qsizetype done = 0;
    while (done < record.size()) {
        const ssize_t n = ::pwrite(fd, record.constData() + done, record.size() - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the lock counts; the record is only informative
        done += n;
    }
}

QString entryOf(const QString& folder, pid_t pid) {
    return folder + QLatin1Char('/') + QLatin1String(registerFolder) + QLatin1Char('/') +
           QString::number(pid);
}

} // namespace

QString lockFolder(QString* error) {
    // A folder refused is said once: this runs once per start.
    const auto refused = [](const QString& reason) {
        systemLog(QStringLiteral("folder not used: %1").arg(reason));
    };
    QString problem = QStringLiteral("no home folder");
    const QString data = userDataFolder();
    if (!data.isEmpty()) {
        const QString folder = data + QStringLiteral("/Brelo");
        if (makePrivateFolder(folder, &problem))
            return folder;
        refused(problem);
    }
    // The data folder may sit where others can write (a shared XDG_DATA_HOME) and hold
    // something at our name that we refuse; the session's own runtime folder then keeps the
    // lock, so that copies are still kept out.
    const QString runtime = userRuntimeFolder();
    if (!runtime.isEmpty()) {
        const QString folder = runtime + QStringLiteral("/Brelo");
        QString runtimeProblem;
        if (ensurePrivateFolder(folder, &runtimeProblem))
            return folder;
        refused(runtimeProblem);
    }
    // Else a private folder of this user in the temporary folder, so that the guard still
    // keeps other copies out; said, since it is not where the lock usually is.
    const QString temporary = QStringLiteral("/tmp/brelo-instance-%1").arg(::geteuid());
    QString temporaryProblem;
    if (ensurePrivateFolder(temporary, &temporaryProblem)) {
        std::fprintf(stderr, "brelo: the instance lock is kept in %s (%s)\n",
                     QFile::encodeName(temporary).constData(), problem.toLocal8Bit().constData());
        return temporary;
    }
    refused(temporaryProblem);
    if (error)
        *error = problem + QStringLiteral("; ") + temporaryProblem;
    return {};
}

bool isLockFolderPath(const QString& folder) {
    return !folder.isEmpty() && QDir::isAbsolutePath(folder);
}

QString ownProgramPath() { return readLink("/proc/self/exe"); }

std::optional<quint64> startTime(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so the fields
    // are counted from the last ')'; the start time is the 22nd field.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    bool ok = false;
    const quint64 ticks = fields.value(22 - 3).toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

LockAttempt acquireLock(const QString& file, const QByteArray& record) {
    // The folder is entered once; the lock file is worked on through it, so a link swapped in
    // for the folder meanwhile is never followed.
    QString problem;
    const QFileInfo info(file);
    if (!isLockFolderPath(file) || info.fileName().isEmpty())
        return unavailable(file, QStringLiteral("no lock folder"));
    const Folder folder =
        openUserFolder(info.absolutePath(), FolderAccess::privateToUser, false, &problem);
    if (!folder.isOpen())
        return unavailable(file, problem.mid(info.absolutePath().size() + 2));
    const QByteArray name = QFile::encodeName(info.fileName());
    // A replaced file is tried again; a second replacement in a row means something keeps
    // putting one back, and the lock is left alone.
    for (int round = 0; round < 3; ++round) {
        // No O_TRUNC: a copy that fails to take the lock must leave the holder's record alone.
        const int fd = ::openat(folder.fd(), name.constData(),
                                O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat st {};
        if (fd < 0) {
            problem = systemReason(errno);
        } else if (!isPlainFile(fd, &st)) {
            problem = QStringLiteral("not a plain file");
        } else if (st.st_uid != ::geteuid()) {
            problem = QStringLiteral("belongs to another user");
        } else if (st.st_nlink != 1) {
            // Another name for some other file: it is never written nor narrowed.
            problem = QStringLiteral("has other names");
        } else {
            // A file left readable by others by an earlier version.
            if ((st.st_mode & 07777) != 0600)
                (void)::fchmod(fd, 0600);
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // The name may have been given a fresh file meanwhile; only the file it
                // names now counts.
                if (stillNamedAt(folder.fd(), name, st)) {
                    writeRecord(fd, record);
                    LockAttempt taken;
                    taken.outcome = LockAttempt::Outcome::taken;
                    taken.fd = fd;
                    return taken;
                }
                ::close(fd);
                problem = QStringLiteral("replaced while it was being locked");
                continue;
            }
            const int code = errno;
            if (code != EWOULDBLOCK) {
                ::close(fd);
                return unavailable(file, systemReason(code));
            }
            if (heldByThisUser(st)) {
                ::close(fd);
                LockAttempt busy;
                busy.outcome = LockAttempt::Outcome::busy;
                return busy;
            }
            problem = QStringLiteral("locked by another user");
        }
        if (fd >= 0)
            ::close(fd);
        if (round == 2 || !replaceWithFreshFileAt(folder, name))
            break;
    }
    return unavailable(file, problem);
}

void releaseLock(int fd) {
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

Registration::Registration(const QString& folder) {
    if (!isLockFolderPath(folder))
        return;
    // Both folders entered through descriptors: the entry is made in the register of this
    // user's own lock folder, whatever is swapped in at their names meanwhile.
    const Folder top = openUserFolder(folder, FolderAccess::privateToUser, false);
    Folder entries = top.isOpen()
                         ? openUserSubfolder(top, QLatin1String(registerFolder), true)
                         : Folder();
    if (!entries.isOpen())
        return;
    m_file = entryOf(folder, ::getpid());
    const QByteArray name = QByteArray::number(::getpid());
    int replaced = 0;
    for (int round = 0; round < 50; ++round) {
        const int fd = ::openat(entries.fd(), name.constData(),
                                O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat st {};
        // A probe of another copy holds the entry only for a moment.
        const bool locked = fd >= 0 && isPlainFile(fd, &st) && st.st_nlink == 1 &&
                            ::flock(fd, LOCK_SH) == 0;
        if (locked && stillNamedAt(entries.fd(), name, st)) {
            m_fd = fd;
            m_folderFd = ::fcntl(entries.fd(), F_DUPFD_CLOEXEC, 0);
            return;
        }
        if (fd >= 0)
            ::close(fd);
        // Gone from its name: a copy starting meanwhile removed it as left over by an earlier
        // process with this id. Made again.
        if (locked)
            continue;
        // Whatever sits at this process's own entry is left over: a fresh file replaces it.
        if (++replaced > 2 || !replaceWithFreshFileAt(entries, name))
            return;
    }
}

Registration::~Registration() {
    if (m_fd < 0)
        return;
    ::unlinkat(m_folderFd, QByteArray::number(::getpid()).constData(), 0);
    ::close(m_folderFd);
    ::close(m_fd);
}

namespace {

// Whether the executable open as fd carries the program's mark (an ELF note named "Brelo"
// whose description is the application id). Only the headers and note segments are read.
bool carriesProgramMark(int fd) {
    auto readAt = [fd](void* to, size_t size, off_t at) {
        return ::pread(fd, to, size, at) == ssize_t(size);
    };
    // Executables of this machine's word size only, as this one is.
    using Ehdr = std::conditional_t<sizeof(void*) == 8, Elf64_Ehdr, Elf32_Ehdr>;
    using Phdr = std::conditional_t<sizeof(void*) == 8, Elf64_Phdr, Elf32_Phdr>;
    using Nhdr = std::conditional_t<sizeof(void*) == 8, Elf64_Nhdr, Elf32_Nhdr>;
    Ehdr own {};
    if (!readAt(&own, sizeof own, 0) || std::memcmp(own.e_ident, ELFMAG, SELFMAG) != 0 ||
        own.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        own.e_phentsize != sizeof(Phdr) || own.e_phnum > 256)
        return false;
    static const QByteArray name("Brelo", 6);
    static const QByteArray description("com.korvale.brelo", 18);
    for (unsigned i = 0; i < own.e_phnum; ++i) {
        Phdr segment {};
        if (!readAt(&segment, sizeof segment, off_t(own.e_phoff + i * sizeof segment)))
            return false;
        if (segment.p_type != PT_NOTE || segment.p_filesz > 64 * 1024)
            continue;
        QByteArray notes(qsizetype(segment.p_filesz), Qt::Uninitialized);
        if (!readAt(notes.data(), size_t(notes.size()), off_t(segment.p_offset)))
            return false;
        const auto padded = [](quint64 n) { return (n + 3) & ~quint64(3); };
        for (quint64 at = 0; at + sizeof(Nhdr) <= quint64(notes.size());) {
            Nhdr note {};
            std::memcpy(&note, notes.constData() + at, sizeof note);
            const quint64 nameAt = at + sizeof note;
            const quint64 descAt = nameAt + padded(note.n_namesz);
            const quint64 end = descAt + padded(note.n_descsz);
            if (end > quint64(notes.size()))
                break;
            if (notes.sliced(qsizetype(nameAt), qsizetype(note.n_namesz)) == name &&
                notes.sliced(qsizetype(descAt), qsizetype(note.n_descsz)) == description)
                return true;
            at = end;
        }
    }
    return false;
}

// Whether the executable behind a process's "exe" link is this program: the same file as this
// process's, or one with the program's mark. The link opens the very file the process runs,
// also once an upgrade has replaced it.
bool runsThisProgram(const QByteArray& link) {
    const int fd = ::open(link.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat theirs {};
    struct stat ours {};
    const bool same = ::fstat(fd, &theirs) == 0 && ::stat("/proc/self/exe", &ours) == 0 &&
                      theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino;
    const bool ourProgram = same || (S_ISREG(theirs.st_mode) && carriesProgramMark(fd));
    ::close(fd);
    return ourProgram;
}

} // namespace

std::optional<QString> sameExecutable(pid_t pid) {
    if (pid <= 0 || realUid(pid) != ::getuid())
        return std::nullopt;
    const QByteArray link = QByteArray("/proc/") + QByteArray::number(pid) + "/exe";
    const QString path = readLink(link);
    if (path.isEmpty() || !runsThisProgram(link))
        return std::nullopt;
    return path;
}

std::optional<QString> sameProgram(pid_t pid, const QString& program) {
    if (pid <= 0 || program.isEmpty() || realUid(pid) != ::getuid())
        return std::nullopt;
    // The name first: it rules out nearly every process at the cost of one link read.
    const QByteArray link = QByteArray("/proc/") + QByteArray::number(pid) + "/exe";
    const QString path = readLink(link);
    if (path.isEmpty() || QFileInfo(path).fileName() != program || !runsThisProgram(link))
        return std::nullopt;
    return path;
}

namespace {

// A file of /proc/PID as NUL-separated items (the last one's NUL may be missing).
std::optional<QList<QByteArray>> procItems(pid_t pid, const char* file) {
    if (pid <= 0)
        return std::nullopt;
    QFile items(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!items.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = items.readAll();
    if (bytes.isEmpty())
        return std::nullopt; // a process that is ending (or a kernel thread) tells nothing
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes.split('\0');
}

} // namespace

std::optional<QStringList> argumentsOf(pid_t pid) {
    const auto items = procItems(pid, "cmdline");
    if (!items)
        return std::nullopt;
    QStringList arguments;
    for (const QByteArray& item : *items)
        arguments.append(QString::fromLocal8Bit(item));
    return arguments;
}

std::optional<QByteArray> environmentValueOf(pid_t pid, const QByteArray& name) {
    const auto items = procItems(pid, "environ");
    if (!items || name.isEmpty())
        return std::nullopt;
    const QByteArray key = name + '=';
    for (const QByteArray& item : *items)
        if (item.startsWith(key))
            return item.mid(key.size());
    return std::nullopt;
}

QList<RunningCopy> otherCopies(const QString& folder, const QString& program) {
    QList<RunningCopy> copies;
    if (!isLockFolderPath(folder)) {
        // No lock folder at all, so no register: every process of this user running this
        // program counts, so that the guard still keeps a second copy out.
        const pid_t self = ::getpid();
        QList<pid_t> pids = runningProcesses().values();
        std::sort(pids.begin(), pids.end());
        for (const pid_t pid : pids)
            if (pid != self)
                if (const auto path = sameProgram(pid, program))
                    copies.append({pid, *path, startTime(pid).value_or(0)});
        return copies;
    }
    // Read as the folder gives its names, unsorted, with no look at the entry of a process
    // that is gone: a register grown large by copies that were killed is still read quickly,
    // and it shrinks by a bounded number of entries per listing.
    const Folder entries = registerOf(folder);
    const int listed = entries.isOpen() ? ::fcntl(entries.fd(), F_DUPFD_CLOEXEC, 0) : -1;
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return copies;
    }
    const pid_t self = ::getpid();
    const QSet<pid_t> running = runningProcesses();
    int removals = 0;
    while (const dirent* item = ::readdir(dir)) {
        const pid_t pid = entryPid(item->d_name);
        if (pid <= 0 || pid == self)
            continue;
        // Looked at one by one only when the snapshot does not settle it.
        if (!running.contains(pid) && removals >= leftOverRemovalsPerListing)
            continue;
        const bool gone = !running.contains(pid) && ::kill(pid, 0) != 0 && errno == ESRCH;
        const QByteArray entry(item->d_name);
        if (!gone) {
            if (const auto path = sameProgram(pid, program)) {
                // Not held: a copy still registering, or a one-shot run that took a left-over
                // entry's id; its entry goes once it has ended.
                if (isHeld(entries, entry))
                    copies.append({pid, *path, startTime(pid).value_or(0)});
                continue;
            }
        }
        // The process is gone or is not a copy of ours: the entry is left over, unless a copy
        // holds it all the same.
        if (removals < leftOverRemovalsPerListing) {
            ++removals;
            removeUnheld(entries, entry);
        }
    }
    ::closedir(dir);
    std::sort(copies.begin(), copies.end(),
              [](const RunningCopy& a, const RunningCopy& b) { return a.pid < b.pid; });
    return copies;
}

bool askToQuit(const QString& folder, pid_t pid, const QString& program,
               const std::function<bool(pid_t)>& unregisteredCopy) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return false;
    // The descriptor pins the process: if it is still alive when signalled, the checks
    // below were made on that same process, not on a later one with a reused id.
    const bool copy = sameProgram(pid, program) &&
                      (isLockFolderPath(folder)
                           ? isHeld(registerOf(folder), QByteArray::number(pid))
                           : unregisteredCopy && unregisteredCopy(pid));
    bool sent = false;
    if (copy)
        sent = ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0;
    ::close(pidfd);
    return sent;
}

} // namespace brelo::instances
