#include "SingleInstance.h"

namespace brelo::SingleInstance {

QString deletingLastPathComponent(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

bool isInstalled(const QString& path) {
    return deletingLastPathComponent(path) == QLatin1String(installedFolder);
}

std::optional<Candidate> winner(const QList<Candidate>& candidates) {
    if (candidates.isEmpty())
        return std::nullopt;
    QList<Candidate> pool;
    for (const Candidate& c : candidates)
        if (isInstalled(c.path))
            pool.append(c);
    if (pool.isEmpty())
        pool = candidates;
    const Candidate* best = &pool.first();
    for (const Candidate& c : pool)
        if (c.pid < best->pid)
            best = &c;
    return *best;
}

} // namespace brelo::SingleInstance
