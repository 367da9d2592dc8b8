// Small readers for sysfs attributes and escaped names, shared by discovery and volumes.
#pragma once

#include <QString>

namespace brelo::sysfs {

// The attribute file's text with white space trimmed at both ends; empty when unreadable.
QString readAttribute(const QString& path);

// The file name a symbolic link points at (its last path element), whether or not the
// target exists; empty when path is not a link.
QString linkTargetName(const QString& path);

// Decodes "\x20"-style escapes (udev, /dev/disk/by-label) into the original UTF-8 text.
QString decodeHexEscapes(const QString& text);

// Decodes "\040"-style octal escapes (mount tables) into the original UTF-8 text.
QString decodeOctalEscapes(const QByteArray& text);

} // namespace brelo::sysfs
