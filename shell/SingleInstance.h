// The election among running copies of the program: a copy installed directly in the
// applications folder wins, else (or among several installed ones) the lowest process id.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace brelo::SingleInstance {

struct Candidate {
    qint32 pid = 0;
    QString path; // the copy's bundle path; empty when it reports none

    bool operator==(const Candidate&) const = default;
};

// The folder an installed copy sits in directly.
inline constexpr const char* installedFolder = "/Applications";

// The path without its last component ("/a/b.app" -> "/a", "/b.app" -> "/", "b.app" -> "").
QString deletingLastPathComponent(const QString& path);

// True when the copy sits directly in the applications folder.
bool isInstalled(const QString& path);

// The copy that stays; none for an empty list. On equal ids the earlier one wins.
std::optional<Candidate> winner(const QList<Candidate>& candidates);

} // namespace brelo::SingleInstance
