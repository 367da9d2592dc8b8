// Running copies of the tray application for one user: the exclusive instance lock, the
// register of running copies, and asking another copy to quit.
//
// Every guarded copy holds a shared lock on "<folder>/instances/<pid>" while it runs. A copy
// is listed only while that lock is held, its real user is ours and its executable is a
// build of this program with our program's file name (sameProgram), so one-shot runs (which never register), copies of other users and
// copies with another lock folder (another HOME) are never listed nor signalled.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/types.h>

namespace brelo::instances {

// "<data home>/Brelo" (the data home found as for the preferences, also without HOME), made
// with its parents and kept to this user (0700). When that cannot be one of this user's own
// folders (no home, or a link, another user's folder or a FIFO at that name, which is left
// alone), "<runtime folder>/Brelo" instead, else "/tmp/brelo-instance-<uid>" (said on
// standard error). Each of these folders that is refused is said in the system log. Every one
// is entered through a descriptor, never through a link. Empty, with the reasons in *error,
// when none can be had.
QString lockFolder(QString* error = nullptr);

// Whether a path can name a lock folder: an absolute path. An empty or relative one (no lock
// folder) never stands for the current folder.
bool isLockFolderPath(const QString& folder);

// The executable of this process (its "/proc/self/exe" link).
QString ownProgramPath();

// When a process started, in clock ticks since boot ("/proc/PID/stat", field 22); none when
// it cannot be read.
std::optional<quint64> startTime(pid_t pid);

struct LockAttempt {
    enum class Outcome {
        taken,      // the lock is held through fd; the file holds the record alone
        busy,       // a process of this user holds it
        unavailable // no lock file can be opened here; error says why
    };
    Outcome outcome = Outcome::unavailable;
    int fd = -1;
    QString error;
};

// Opens (creating it 0600, close-on-exec, never following a link or waiting on a special
// file) and exclusively locks the file without waiting. A busy lock leaves the file as it
// was. A lock this user cannot have taken (held only by other users' processes) and a file
// at that name this user cannot use (another user's, not a plain file) are replaced by a
// fresh file; the other user keeps an open file no one else looks at.
LockAttempt acquireLock(const QString& file, const QByteArray& record);
// Unlocks and closes a descriptor from acquireLock.
void releaseLock(int fd);

// Registers this process in folder for as long as the returned object lives (the register
// entry is removed when it is destroyed).
class Registration {
public:
    explicit Registration(const QString& folder);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    bool isRegistered() const { return m_fd >= 0; }
    // The register entry; empty when not registered.
    QString file() const { return isRegistered() ? m_file : QString(); }

private:
    QString m_file;
    int m_fd = -1;
    int m_folderFd = -1; // the register, where the entry is removed again
};

struct RunningCopy {
    pid_t pid = 0;
    QString path;          // its executable
    quint64 startTime = 0; // clock ticks since boot
};

// The executable of a process when it passes sameExecutable and its executable's file name
// is program (an installed copy and a build copy differ only by folder); none otherwise.
std::optional<QString> sameProgram(pid_t pid, const QString& program);

// The executable of a process when it runs as our real user and runs this program: the
// same file as this process (also after an upgrade has replaced it), or any build of this
// program, installed or not, known by the mark (an ELF note) every build of it carries;
// none otherwise. Another program put under this program's name is not this program.
std::optional<QString> sameExecutable(pid_t pid);

// The arguments a process was started with, its program first ("/proc/PID/cmdline"); none
// when they cannot be read.
std::optional<QStringList> argumentsOf(pid_t pid);
// The value a variable had in a process's environment when it started ("/proc/PID/environ");
// none when the variable was not set or the environment cannot be read.
std::optional<QByteArray> environmentValueOf(pid_t pid, const QByteArray& name);

// The other registered copies in folder that pass sameProgram, by process id; without a
// folder (no lock folder could be had), every other process that passes sameProgram. Only plain
// files in the register count; nothing there is waited on. Entries left over by processes
// that are gone or are not copies of program are removed on the way, unless something still
// holds them.
QList<RunningCopy> otherCopies(const QString& folder, const QString& program);

// Sends SIGTERM through a process descriptor, after checking that the process behind it is
// still a registered copy of program: a reused process id is never signalled. Without a lock
// folder there is no register: the process is signalled when it passes sameProgram and
// unregisteredCopy (called with its id while the process descriptor pins it) says it is a
// copy that runs the guard; without unregisteredCopy, never.
bool askToQuit(const QString& folder, pid_t pid, const QString& program,
               const std::function<bool(pid_t)>& unregisteredCopy = {});

} // namespace brelo::instances
