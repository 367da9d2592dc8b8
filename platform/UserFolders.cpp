#include "UserFolders.h"

#include "SharedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace brelo {

QString userHomeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(found->pw_dir));
    return {};
}

namespace {
// A base folder: its variable when that holds an absolute path (a relative one is ignored),
// else the folder under the home folder; empty without either.
QString baseFolder(const char* variable, const char* underHome) {
    const QString set = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    const QString home = userHomeFolder();
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + QLatin1String(underHome);
}
} // namespace

QString userConfigFolder() { return baseFolder("XDG_CONFIG_HOME", ".config"); }

QString userDataFolder() { return baseFolder("XDG_DATA_HOME", ".local/share"); }

QString userCacheFolder() { return baseFolder("XDG_CACHE_HOME", ".cache"); }

QString userRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(runtime))
        return {};
    struct stat st {};
    if (::stat(QFile::encodeName(runtime).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    return QDir::cleanPath(runtime);
}

bool makeFolders(const QString& path, QString* error) {
    const QString full = QDir::cleanPath(QDir(path).absolutePath());
    for (qsizetype at = 0; at >= 0;) {
        at = full.indexOf(QLatin1Char('/'), at + 1);
        const QString step = at < 0 ? full : full.left(at);
        const QByteArray name = QFile::encodeName(step);
        if (::mkdir(name.constData(), 0777) == 0)
            continue;
        int code = errno;
        if (code == EEXIST) {
            struct stat st {};
            if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
            code = ENOTDIR;
        }
        if (error)
            *error = step + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    return true;
}

namespace {

// POSIX access-control lists as the kernel keeps them in the "system.posix_acl_access"
// attribute: a version word, then entries of a tag, rights and an id, all little-endian.
constexpr quint32 aclVersion = 2;
constexpr quint16 aclUser = 0x02;  // a named user
constexpr quint16 aclGroup = 0x08; // a named group
constexpr quint16 aclMask = 0x10;  // the most any named entry or the owning group gets

quint16 little16(const unsigned char* at) { return quint16(at[0] | at[1] << 8); }
quint32 little32(const unsigned char* at) {
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
}

} // namespace

QString aclOthersReason(int fd, unsigned rights) {
    // A few hundred entries at most on any filesystem; anything longer is refused unread.
    unsigned char acl[8 * 1024];
    const ssize_t size = ::fgetxattr(fd, "system.posix_acl_access", acl, sizeof acl);
    if (size < 0) {
        // No list, or a filesystem without them: the mode bits say it all.
        if (errno == ENODATA || errno == EOPNOTSUPP)
            return {};
        return QStringLiteral("its access-control list cannot be read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (size < 4 || (size - 4) % 8 != 0 || little32(acl) != aclVersion)
        return QStringLiteral("its access-control list cannot be read");
    unsigned mask = 7;
    for (ssize_t at = 4; at < size; at += 8)
        if (little16(acl + at) == aclMask)
            mask = little16(acl + at + 2);
    for (ssize_t at = 4; at < size; at += 8) {
        const quint16 tag = little16(acl + at);
        const unsigned granted = little16(acl + at + 2) & mask & rights;
        const quint32 id = little32(acl + at + 4);
        // A named group may hold other accounts, whoever is listed in it; a named user is
        // another account unless it is this one.
        if (granted != 0 && (tag == aclGroup || (tag == aclUser && id != ::geteuid())))
            return (granted & 2) != 0
                       ? QStringLiteral("an access-control entry lets another account write in it")
                       : QStringLiteral("an access-control entry lets another account in");
    }
    return {};
}

bool isPrivateGroupIn(gid_t gid, uid_t uid, const QByteArray& passwd, const QByteArray& group,
                      const QByteArray& nsswitch) {
    // Accounts and groups from local files only (and systemd's own, which never share a
    // user's group): a directory service may hold accounts no listing shows.
    for (const char* name : {"passwd", "group"}) {
        const QByteArray database(name);
        bool listed = false;
        for (const QByteArray& raw : nsswitch.split('\n')) {
            const qsizetype comment = raw.indexOf('#');
            const QByteArray line = (comment < 0 ? raw : raw.left(comment)).simplified();
            if (!line.startsWith(database + ':'))
                continue;
            listed = true;
            const QList<QByteArray> sources = line.mid(database.size() + 1).simplified().split(' ');
            for (const QByteArray& source : sources)
                if (!source.isEmpty() && !source.startsWith('[') && source != "files" &&
                    source != "systemd")
                    return false;
        }
        if (!listed)
            return false;
    }
    const QByteArray id = QByteArray::number(quint64(gid));
    QByteArray name;
    for (const QByteArray& line : passwd.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() >= 4 && fields[2] == QByteArray::number(quint64(uid)) && fields[3] == id)
            name = fields[0];
    }
    if (name.isEmpty())
        return false; // not this account's primary group, or the account is not in the files
    // No other account has it as its primary group...
    for (const QByteArray& line : passwd.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() >= 4 && fields[3] == id && fields[0] != name)
            return false;
    }
    // ... and it is named as the account and lists no one else, under any entry with its id.
    bool found = false;
    for (const QByteArray& line : group.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 4 || fields[2] != id)
            continue;
        if (fields[0] != name)
            return false;
        found = true;
        for (const QByteArray& member : fields[3].trimmed().split(','))
            if (!member.isEmpty() && member != name)
                return false;
    }
    return found;
}

namespace {

QByteArray accountFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    // The account files of a large site are a few megabytes at most.
    return file.open(QIODevice::ReadOnly) && file.size() < (qint64(16) << 20) ? file.readAll()
                                                                              : QByteArray();
}

// Whether the group is this user's own private group, as the system's account files show.
bool isOwnPrivateGroup(gid_t gid) {
    return isPrivateGroupIn(gid, ::geteuid(), accountFile("/etc/passwd"),
                            accountFile("/etc/group"), accountFile("/etc/nsswitch.conf"));
}

// Why another account could rename or replace what is in this folder; empty when none can.
// Group write counts as another account's unless the group is provably this user's own
// (isPrivateGroupIn); write given to another user or a named group by an access-control
// entry always does.
QString unsafeFolderReason(int fd, const struct stat& st) {
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return QStringLiteral("belongs to another user");
    if ((st.st_mode & S_ISVTX) != 0)
        return {};
    if (const QString why = aclOthersReason(fd, 2); !why.isEmpty())
        return why;
    if ((st.st_mode & S_IWOTH) != 0 ||
        ((st.st_mode & S_IWGRP) != 0 && !isOwnPrivateGroup(st.st_gid)))
        return QStringLiteral("other users may write in it");
    return {};
}

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

} // namespace

Folder openSafeFolder(const QString& path, bool create, QString* error) {
    auto fail = [error](const QString& where, const QString& why) {
        if (error)
            *error = (where.isEmpty() ? QStringLiteral("/") : where) + QStringLiteral(": ") + why;
        return Folder();
    };
    const QString full = QDir::cleanPath(QDir(path).absolutePath());
    // The folders walked so far, the last one open; a ".." of a link goes back up this list.
    std::vector<Folder> walked;
    auto enterRoot = [&]() -> QString {
        walked.clear();
        const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errnoText(errno);
        walked.emplace_back(fd, QString());
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return errnoText(errno);
        return unsafeFolderReason(fd, st);
    };
    if (const QString why = enterRoot(); !why.isEmpty())
        return fail({}, why);
    QStringList pending = full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int links = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            if (walked.size() > 1)
                walked.pop_back();
            continue;
        }
        const Folder& here = walked.back();
        const QString at = here.path() + QLatin1Char('/') + name;
        const QByteArray n = QFile::encodeName(name);
        struct stat st {};
        if (::fstatat(here.fd(), n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !create)
                return fail(at, errnoText(errno));
            if (::mkdirat(here.fd(), n.constData(), 0700) != 0 && errno != EEXIST)
                return fail(at, errnoText(errno));
            if (::fstatat(here.fd(), n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return fail(at, errnoText(errno));
        }
        if (S_ISLNK(st.st_mode)) {
            // The link sits in a folder already found safe; where it leads is walked next.
            if (++links > 40)
                return fail(at, errnoText(ELOOP));
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t length =
                ::readlinkat(here.fd(), n.constData(), target.data(), size_t(target.size()));
            if (length < 0 || length >= target.size())
                return fail(at, errnoText(length < 0 ? errno : ENAMETOOLONG));
            target.truncate(length);
            const QString to = QFile::decodeName(target);
            pending = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
            if (to.startsWith(QLatin1Char('/'))) {
                if (const QString why = enterRoot(); !why.isEmpty())
                    return fail({}, why);
            }
            continue;
        }
        const int fd = ::openat(here.fd(), n.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return fail(at, errno == ENOTDIR ? QStringLiteral("not a folder") : errnoText(errno));
        Folder next(fd, at);
        if (::fstat(fd, &st) != 0)
            return fail(at, errnoText(errno));
        if (const QString why = unsafeFolderReason(fd, st); !why.isEmpty())
            return fail(at, why);
        walked.push_back(std::move(next));
    }
    // Said by the name asked for, which is how the caller knows it.
    const int fd = ::fcntl(walked.back().fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return fail(full, errnoText(errno));
    return Folder(fd, full);
}

bool makePrivateFolder(const QString& path, QString* error) {
    const QString full = QDir::cleanPath(QDir(path).absolutePath());
    const QString parent = QFileInfo(full).path();
    return (parent == full || makeFolders(parent, error)) && ensurePrivateFolder(full, error);
}

} // namespace brelo
