// The release feed: its two record types, the version order and the running version.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace brelo {

// One release of the feed.
struct AppcastRelease {
    QString version;                    // "version": compared with the running version, shown
    QString build;                      // "build": carried, never compared
    QString dmgURL;                     // "dmg_url": address of the release's image
    QString sha256;                     // "sha256": 64 hexadecimal digits, any letter case
    qint64 sizeBytes = 0;               // "size_bytes": carried, never compared
    std::optional<QString> notes;       // "notes": absent when missing or null
    std::optional<QString> publishedAt; // "publishedAt": free text, never parsed

    bool operator==(const AppcastRelease&) const = default;
};

// The feed document. Only the first release counts; the list is neither sorted nor searched.
struct Appcast {
    QList<AppcastRelease> releases;

    // Decodes a UTF-8 JSON document. Any malformed release (not only the first) fails the whole
    // document; error receives a short description of the first failure.
    static std::optional<Appcast> decode(const QByteArray& json, QString* error = nullptr);

    bool operator==(const Appcast&) const = default;
};

// The numeric parts of a version text: pieces between dots (empty pieces dropped), stripped of
// spaces and tabs; a piece that is not a signed decimal within 64 bits counts as 0.
QList<qint64> versionParts(const QString& version);

// True when candidate is strictly newer than reference; missing parts count as 0.
bool isVersionNewerThan(const QString& candidate, const QString& reference);

// The running version ("0" when the build gives none).
QString currentAppVersion();

} // namespace brelo
