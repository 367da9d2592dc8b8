/*
 * Decides whether this process stays as the one running copy or has to exit, from a lock and an
 * election by path, start time and process id. ensureSingleInstance tries the lock first; even a
 * holder goes through the election in yieldUnlessWinner and gives the lock back if it loses. While
 * the lock is busy, a loop lists the other copies, elects, and either exits or ends them and tries
 * again. Lock, listing, termination and waiting come in through GuardParts, and no state is kept
 * here between calls.
 */
#include "SingleInstance.h"

#include <tuple>
#include <unistd.h>

namespace brelo::SingleInstance {

QString deletingLastPathComponent(const QString& path) {
    QString p = path;
    // Trailing slashes go first, so "/a/b/" gives "/a" just as "/a/b" does; the size test leaves a
    // lone "/" standing.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

bool isInstalled(const QString& path, const QString& installedFolder) {
    // Folders are compared as plain text: for "/a/b" the folder "/a" matches and "/a/" does not.
    return !installedFolder.isEmpty() && deletingLastPathComponent(path) == installedFolder;
}

std::optional<Candidate> winner(const QList<Candidate>& candidates,
                                const QString& installedFolder) {
    if (candidates.isEmpty())
        return std::nullopt;
    QList<Candidate> pool;
    for (const Candidate& c : candidates)
        if (isInstalled(c.path, installedFolder))
            pool.append(c);
    // With no installed copy among them, all candidates compete on age.
    if (pool.isEmpty())
        pool = candidates;
    const Candidate* best = &pool.first();
    // Start 500 with pid 90 beats start 700 with pid 12; at equal starts pid 12 wins. The strict
    // comparison keeps the first of two equals.
    for (const Candidate& c : pool)
        if (std::tie(c.startTime, c.pid) < std::tie(best->startTime, best->pid))
            best = &c;
    return *best;
}


std::optional<QByteArray> debugLine(const QString& message, const QByteArray& variable,
                                    bool variableSet) {
    if (!variableSet || variable != "1")
        return std::nullopt;
    return QByteArray("[single-instance] ") + message.toUtf8() + '\n';
}

void debugLog(const QString& message) {
    const QByteArray variable = qgetenv("BRELO_DEBUG_SINGLE");
    if (const auto line = debugLine(message, variable, qEnvironmentVariableIsSet("BRELO_DEBUG_SINGLE")))
        (void)!::write(STDERR_FILENO, line->constData(), line->size());
}

namespace {

QString pathOrUnknown(const Candidate& c) {
    return c.path.isEmpty() ? QStringLiteral("?") : c.path;
}

void terminateOthers(const GuardParts& parts, const QList<Candidate>& others) {
    for (const Candidate& other : others) {
        parts.trace(QStringLiteral("清理重复实例 pid=") + QString::number(other.pid) +
                    QLatin1Char(' ') + pathOrUnknown(other));
        parts.terminate(other);
    }
}

} // namespace

bool yieldUnlessWinner(const GuardParts& parts) {
    // The list must leave this process out: after a win, each entry in it is passed to terminate.
    const QList<Candidate> others = parts.otherInstances();
    if (others.isEmpty())
        return true;
    const auto best = winner(others + QList<Candidate>{parts.self}, parts.installedFolder);
    if (best && *best != parts.self) {
        parts.trace(QStringLiteral("锁在本地，但 ") + best->path + QStringLiteral(" 更该活，本进程退出"));
        return false;
    }
    // Reached only after winning, so a copy that loses ends nobody.
    terminateOthers(parts, others);
    return true;
}

namespace {

// The lock tried again after a wait: taken, the process stays; gone unavailable, the running
// copies decide; still busy, nothing is decided yet.
std::optional<bool> tryAgain(const GuardParts& parts) {
    switch (parts.acquireLock()) {
    case LockOutcome::taken:
        return true;
    case LockOutcome::unavailable:
        return yieldUnlessWinner(parts);
    case LockOutcome::busy:
        break;
    }
    return std::nullopt;
}

} // namespace

bool ensureSingleInstance(const GuardParts& parts) {
    switch (parts.acquireLock()) {
    case LockOutcome::taken:
        if (yieldUnlessWinner(parts))
            return true;
        // Released before the caller exits, so that the elected copy, which may be retrying, can
        // take it.
        parts.releaseLock();
        return false;
    case LockOutcome::unavailable:
        // Nothing to hold: the running copies alone decide.
        return yieldUnlessWinner(parts);
    case LockOutcome::busy:
        break;
    }
    // Each round lists the copies afresh, as they may quit or start meanwhile. Ten rounds that
    // each end in a takeover wait sleep 1.5 s in total, ten with an empty list 1.2 s.
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        const QList<Candidate> others = parts.otherInstances();
        if (others.isEmpty()) {
            // The holder may be a copy that is just quitting: try the lock again.
            parts.sleep(emptyListWaitUs);
            if (const auto decided = tryAgain(parts))
                return *decided;
            continue;
        }
        const auto best = winner(others + QList<Candidate>{parts.self}, parts.installedFolder);
        if (best && *best != parts.self) {
            parts.trace(QStringLiteral("已有实例在运行 pid=") + QString::number(best->pid) +
                        QLatin1Char(' ') + best->path + QStringLiteral("，本进程退出"));
            return false;
        }
        terminateOthers(parts, others);
        // The copies just told to end need time to let go of the lock before it is tried again.
        parts.sleep(takeOverWaitUs);
        if (const auto decided = tryAgain(parts))
            return *decided;
    }
    parts.trace(QStringLiteral("实例锁被占用且无法接管，本进程退出"));
    return false;
}

} // namespace brelo::SingleInstance
