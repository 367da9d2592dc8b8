// The user's own folders, found the way the XDG base directory rules describe.
#pragma once

#include <QString>

namespace brelo {

// $HOME when it is an absolute path, else the account's home directory from the user database.
QString userHomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored), else
// <home>/.config.
QString userConfigFolder();

// Makes a folder and any missing parents (mode 0777 less the umask); false with the system's
// reason for the first step that failed in *error.
bool makeFolders(const QString& path, QString* error = nullptr);

} // namespace brelo
