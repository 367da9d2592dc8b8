// Files and folders Brelo writes: at fixed names in folders other users can write to (the
// temporary folder), and in this user's own folders, which an XDG variable may place where
// others can write too.
//
// Every write here is checked to its last byte: a new file made next to the name (O_EXCL),
// written in a checked loop, synced and closed (each step checked), then renamed over the
// name. A write cut short (a full disk, a file size limit) is a failed write that leaves the
// old file as it was. Nothing is opened in a way that can block (a FIFO or a device at a
// file's name) or through a link.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

namespace brelo {

// Makes a folder at a fixed name with mode 0700, or accepts the one already there when it is a
// real folder (not a link) owned by this user. False otherwise, with the reason in *error.
bool ensurePrivateFolder(const QString& path, QString* error = nullptr);

// Writes bytes to a fixed name: a new file made next to it (O_EXCL), written, synced and
// closed, then renamed over the name, so a link planted at the name is replaced and never
// followed. A name that belongs to another user is left alone. On failure the reason goes to
// *error.
bool writeSharedFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// writeSharedFile that reports a failure as one line on standard error ("brelo: …").
bool writeSharedFileOrWarn(const QString& path, const QByteArray& bytes);

// A folder entered once and worked in through its descriptor: what happens at its path
// afterwards (a link swapped in) does not change which folder the work goes to.
class Folder {
public:
    Folder() = default;
    Folder(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;

private:
    int m_fd = -1;
    QString m_path;
};

enum class FolderAccess {
    privateToUser, // made 0700, an existing one narrowed to that
    ownedByUser    // a folder other programs share (autostart): only others' write right goes
};

// Opens one of this user's folders. Its parents are taken as they are (made when missing, as
// makeFolders does, when create is set); the folder itself is made when missing (0700, when
// create is set), entered without following a link, and used only when it is a real folder
// owned by this user, whose rights are then narrowed as access says. Otherwise not open, with
// the reason in *error: a link, another user's folder or anything else at that name is never
// followed nor changed.
Folder openUserFolder(const QString& path, FolderAccess access, bool create,
                      QString* error = nullptr);

// A folder of this user inside an open one (made 0700 when missing and create is set), on
// the same terms as openUserFolder.
Folder openUserSubfolder(const Folder& parent, const QString& name, bool create,
                         QString* error = nullptr);

// openUserFolder for a folder of Brelo's own that it writes in, its parents made when missing:
// a failure is said once per folder in the system log ("folder not used: <folder>: reason").
Folder openOwnFolderOrSay(const QString& path, FolderAccess access = FolderAccess::privateToUser);

// A file read whole through a descriptor that is never a FIFO, socket, device or link.
struct FileRead {
    enum class Outcome {
        read,     // bytes hold the file
        missing,  // nothing at the name
        notAFile, // something that is not a plain file (set it aside or skip it)
        tooLarge, // a plain file larger than the limit, left unread
        failed    // the system refused (error says why)
    };
    Outcome outcome = Outcome::failed;
    QByteArray bytes;
    QString error;
    // What the file was when read (device, inode, size, change time), to notice a new one.
    QByteArray identity;
};

// Reads a file in a folder: opened non-blocking and without following a link; only a plain
// file of at most limit bytes is read.
FileRead readFileAt(const Folder& folder, const QString& name, qint64 limit);

// The identity readFileAt would give for what is at the name now; empty when nothing is.
QByteArray fileIdentityAt(const Folder& folder, const QString& name);

// A file written in parts (a download) the same checked way: nothing is at its name until
// commit() has put every byte on disk and renamed it there.
class CheckedFile {
public:
    CheckedFile() = default;
    ~CheckedFile(); // an uncommitted file leaves nothing behind
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // Makes the temporary file next to name in folder (whose descriptor is used, not kept).
    bool open(const Folder& folder, const QString& name);
    bool write(const QByteArray& bytes);
    // Syncs and closes the file and renames it over the name. False, with nothing at the name
    // changed, when any earlier step or this one failed.
    bool commit();
    void cancel();
    // The reason of the first failure.
    const QString& errorString() const { return m_error; }

private:
    void fail(int code);
    int m_dirfd = -1;
    int m_fd = -1;
    QByteArray m_temp;
    QByteArray m_name;
    QString m_path;
    QString m_error;
    bool m_failed = false;
    bool m_underWay = false; // counted among the writes a quit signal waits for
};

// Writes bytes to a name in folder with CheckedFile. A directory or another user's file at
// the name is left alone and the write fails.
bool writeFileAt(const Folder& folder, const QString& name, const QByteArray& bytes,
                 QString* error = nullptr);

// Whether name in the folder (never following a link) still is the file opened as st, and not a
// fresh file put there since, nor nothing.
bool stillNamedAt(int folderFd, const QByteArray& name, const struct stat& st);

// Renames what is at name in folder to a new name beside it, never following a link.
bool renameAt(const Folder& folder, const QString& from, const QString& to);

// The temporary files CheckedFile makes next to name ("." name ".brelo-tmp-" and twelve random
// letters and digits, a name no other program gives a file) that a crash or a signal left in
// folder: plain files of this user only, by their names. A file of the person's own beside the
// name (an editor's ".swp", a ".bak") is never one of them.
QStringList leftoverTemporaries(const Folder& folder, const QString& name);
// Removes those of them that are still plain files of this user (unlinkat, no link followed);
// gives how many went. Only where no write of the name can be under way (under its FileLock).
int removeLeftoverTemporaries(const Folder& folder, const QString& name);

// An exclusive lock between processes on a lock file in a folder, held while the object lives.
// The lock file is made when missing (0600) and opened without following a link or waiting
// on what is at its name: anything but a plain file of this user there is refused.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits at most waitMs for the lock (0: tries once, never waits); not held on failure, with
    // the reason in *error and *busy set when another process held it all that time.
    static FileLock take(const Folder& folder, const QString& name, int waitMs,
                         QString* error = nullptr, bool* busy = nullptr);
    bool isHeld() const { return m_fd >= 0; }
    // Removes the lock file while it is held: a process that waits on it takes the lock on a
    // new file instead.
    void removeFile();

private:
    int m_fd = -1;
    int m_dirfd = -1;
    QByteArray m_name;
};

// A quit signal that would end the process at once while a CheckedFile write is under way
// (between its temporary file's making and its rename or removal) calls this, from the
// handler, with the function that ends the process: true when it must not end now; end is then
// called (on the writing thread) as the last such write is done. Async-signal-safe.
bool holdQuitUntilWritesEnd(void (*end)());

} // namespace brelo
