// The election among running copies of the program: a copy installed directly in the
// installed folder wins, else (or among several installed ones) the oldest: the earliest
// start, and on equal starts the lowest process id (process ids wrap, start times do not).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brelo::SingleInstance {

struct Candidate {
    qint32 pid = 0;
    QString path;          // the copy's program path; empty when it reports none
    quint64 startTime = 0; // when it started, in clock ticks since boot

    bool operator==(const Candidate&) const = default;
};

// The path without its last component ("/a/b.app" -> "/a", "/b.app" -> "/", "b.app" -> "").
QString deletingLastPathComponent(const QString& path);

// True when the copy sits directly in installedFolder (the folder the program is installed
// into; an empty folder matches nothing).
bool isInstalled(const QString& path, const QString& installedFolder);

// The copy that stays; none for an empty list. Equal in start and id, the earlier one wins.
std::optional<Candidate> winner(const QList<Candidate>& candidates,
                                const QString& installedFolder);

// The guard's trace line for a message ("[single-instance] " + message + line feed) when
// BRELO_DEBUG_SINGLE is exactly "1"; none otherwise.
std::optional<QByteArray> debugLine(const QString& message, const QByteArray& variable,
                                    bool variableSet);
// Writes debugLine for the current environment to standard error in one write.
void debugLog(const QString& message);

enum class LockOutcome {
    taken,       // held from now on
    busy,        // another process of this user holds it
    unavailable  // there is no lock this process could take (it says why itself)
};

// What the guard works with; the application gives the real lock, listing and signal.
struct GuardParts {
    Candidate self;                 // this process
    QString installedFolder;        // the folder an installed copy sits in
    // Tries the exclusive lock (kept held when taken).
    std::function<LockOutcome()> acquireLock;
    // Gives the lock back (a copy that holds it but loses the election).
    std::function<void()> releaseLock;
    std::function<QList<Candidate>()> otherInstances; // this process excluded
    std::function<void(const Candidate&)> terminate;
    std::function<void(int microseconds)> sleep;
    std::function<void(const QString&)> trace = debugLog;
};

inline constexpr int lockAttempts = 10;
inline constexpr int emptyListWaitUs = 120'000;
inline constexpr int takeOverWaitUs = 150'000;

// Called while holding the lock: true when this process stays (it asks the others to quit),
// false when another copy should live.
bool yieldUnlessWinner(const GuardParts& parts);

// True when this process may go on: it holds the lock, or took it over, or, with no lock to
// be had, no running copy is elected over it.
bool ensureSingleInstance(const GuardParts& parts);

} // namespace brelo::SingleInstance
