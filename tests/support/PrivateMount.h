// A fresh file system mounted over a folder in a private mount namespace hides everything
// under it: the program, its HOME and the test data too when the build or source folder
// lies there (a clone under /tmp, a build in the account's home). These shell lines keep the
// folders a test needs at their places under the new mount.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace brelo::test {

// The folders of paths that lie under target (or are target), outermost only.
inline QStringList foldersUnder(const QString& target, const QStringList& paths) {
    const QString root = QDir::cleanPath(target);
    const auto inside = [](const QString& path, const QString& folder) {
        return path == folder || path.startsWith(folder == "/" ? folder : folder + '/');
    };
    QStringList found;
    for (const QString& p : paths) {
        const QString path = QDir::cleanPath(QDir(p).absolutePath());
        if (inside(path, root))
            found << path;
    }
    QStringList outermost;
    for (const QString& path : found) {
        bool nested = false;
        for (const QString& other : found)
            nested = nested || (other != path && inside(path, other));
        if (!nested && !outermost.contains(path))
            outermost << path;
    }
    return outermost;
}

// A word the shell reads back unchanged.
inline QString shellQuoted(const QString& word) {
    QString quoted = word;
    quoted.replace('\'', QStringLiteral("'\\''"));
    return '\'' + quoted + '\'';
}

// Shell lines (sh -c, in a mount namespace of its own) that mount a tmpfs with the given
// options over target while the folders keep (under target) stay where they are: the tmpfs
// is first mounted on staging, an empty folder, the kept folders are bound into it at their
// places, and then it is moved onto target. When a step fails it says "private mount
// refused" on standard error and exits with status 97.
inline QString tmpfsOverKeeping(const QString& target, const QString& options,
                                const QStringList& keep, const QString& staging) {
    const QString root = QDir::cleanPath(target);
    const QString refused = QStringLiteral(" || { echo 'private mount refused' >&2; exit 97; }; ");
    QString lines = QStringLiteral("mount -t tmpfs -o %1 tmpfs %2")
                        .arg(shellQuoted(options), shellQuoted(staging)) + refused;
    for (const QString& folder : foldersUnder(root, keep)) {
        const QString inStaging = staging + folder.mid(root == "/" ? 0 : root.size());
        lines += QStringLiteral("mkdir -p %1 && mount --rbind %2 %1")
                     .arg(shellQuoted(inStaging), shellQuoted(folder)) + refused;
    }
    return lines + QStringLiteral("mount --move %1 %2").arg(shellQuoted(staging), shellQuoted(root)) +
           refused;
}

// What a test run needs wherever it is: its build folder (the program, HOME and the runtime
// folder) and its source folder (the test data).
inline QStringList testFolders() {
    return {QStringLiteral(BRELO_BINARY_DIR), QStringLiteral(BRELO_SOURCE_DIR)};
}

} // namespace brelo::test
