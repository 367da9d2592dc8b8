#include "UserFolders.h"

#include "SharedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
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

bool makePrivateFolder(const QString& path, QString* error) {
    const QString full = QDir::cleanPath(QDir(path).absolutePath());
    const QString parent = QFileInfo(full).path();
    return (parent == full || makeFolders(parent, error)) && ensurePrivateFolder(full, error);
}

} // namespace brelo
