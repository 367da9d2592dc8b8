// Files and folders at fixed names in folders other users can write to (the temporary folder).
#pragma once

#include <QByteArray>
#include <QString>

namespace brelo {

// Makes a folder at a fixed name with mode 0700, or accepts the one already there when it is a
// real folder (not a link) owned by this user. False otherwise, with the reason in *error.
bool ensurePrivateFolder(const QString& path, QString* error = nullptr);

// Writes bytes to a fixed name: a new file made next to it (O_EXCL, 0600), written and flushed,
// then renamed over the name, so a link planted at the name is replaced and never followed.
// A name that belongs to another user is left alone. On failure the reason goes to *error.
bool writeSharedFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// writeSharedFile that reports a failure as one line on standard error ("brelo: …").
bool writeSharedFileOrWarn(const QString& path, const QByteArray& bytes);

} // namespace brelo
