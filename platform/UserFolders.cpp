#include "UserFolders.h"

#include "SharedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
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

// Whether the group is this user's private group: the account's own group, named as the
// account is, with no other member listed.
bool isOwnPrivateGroup(gid_t gid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> userBuffer(size > 0 ? size_t(size) : 16384);
    struct passwd user {};
    struct passwd* foundUser = nullptr;
    if (::getpwuid_r(::geteuid(), &user, userBuffer.data(), userBuffer.size(), &foundUser) != 0 ||
        !foundUser || foundUser->pw_gid != gid)
        return false;
    size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> groupBuffer(size > 0 ? size_t(size) : 16384);
    struct group entry {};
    struct group* found = nullptr;
    for (;;) {
        const int code = ::getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &found);
        if (code != ERANGE)
            break;
        groupBuffer.resize(groupBuffer.size() * 2);
    }
    if (!found || std::strcmp(found->gr_name, foundUser->pw_name) != 0)
        return false;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (std::strcmp(*member, foundUser->pw_name) != 0)
            return false;
    return true;
}

// Why another user could rename or replace what is in this folder; empty when none can.
QString unsafeFolderReason(const struct stat& st) {
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return QStringLiteral("belongs to another user");
    if ((st.st_mode & S_ISVTX) != 0)
        return {};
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
        return unsafeFolderReason(st);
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
        if (const QString why = unsafeFolderReason(st); !why.isEmpty())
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
