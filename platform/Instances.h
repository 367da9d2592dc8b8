// Running copies of the tray application for one user: the exclusive instance lock, the
// register of running copies, and asking another copy to quit.
//
// Every guarded copy holds a shared lock on "<folder>/instances/<pid>" while it runs. A copy
// is listed only while that lock is held, its real user is ours and its executable has our
// program's file name, so one-shot runs (which never register), copies of other users and
// copies with another lock folder (another HOME) are never listed nor signalled.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace brelo::instances {

// "<XDG data home>/Brelo", made with its parents when missing; empty when there is no home.
QString lockFolder();

// The executable of this process (its "/proc/self/exe" link).
QString ownProgramPath();

// Opens (creating it, mode 0644, close-on-exec) and exclusively locks the file without
// waiting; on success the file holds record alone and the open descriptor is returned.
// A busy lock leaves the file as it was.
std::optional<int> acquireLock(const QString& file, const QByteArray& record);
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

private:
    QString m_file;
    int m_fd = -1;
};

struct RunningCopy {
    pid_t pid = 0;
    QString path; // its executable
};

// The executable of a process when it runs as our real user and its executable's file name
// is program (an installed copy and a build copy differ only by folder); none otherwise.
std::optional<QString> sameProgram(pid_t pid, const QString& program);

// The other registered copies in folder that pass sameProgram, by process id.
QList<RunningCopy> otherCopies(const QString& folder, const QString& program);

// Sends SIGTERM through a process descriptor, after checking that the process behind it is
// still a registered copy of program: a reused process id is never signalled.
bool askToQuit(const QString& folder, pid_t pid, const QString& program);

} // namespace brelo::instances
