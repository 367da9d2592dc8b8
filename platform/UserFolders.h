// The user's own folders, found the way the XDG base directory rules describe.
#pragma once

#include "SharedFile.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace brelo {

// $HOME when it is an absolute path, else the account's home directory from the user database.
QString userHomeFolder();

// Each of the base folders below is empty without a home folder: nothing is then kept at the
// filesystem's root in its place.

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored), else
// <home>/.config.
QString userConfigFolder();

// $XDG_DATA_HOME when it is an absolute path (a relative one is ignored), else
// <home>/.local/share.
QString userDataFolder();

// $XDG_CACHE_HOME when it is an absolute path (a relative one is ignored), else
// <home>/.cache.
QString userCacheFolder();

// Makes a folder and any missing parents (mode 0777 less the umask); false with the system's
// reason for the first step that failed in *error.
bool makeFolders(const QString& path, QString* error = nullptr);

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user that no one else may
// write to; else empty.
QString userRuntimeFolder();

// Makes a folder only this user can enter: its parents as makeFolders does, the folder itself
// 0700 (an existing one is narrowed to that). False, with the reason in *error, when it cannot
// be made or what is at its name is not a real folder of this user (a link, another user's
// folder, a FIFO), which is never followed nor changed.
bool makePrivateFolder(const QString& path, QString* error = nullptr);

// Why an access-control list on the open file or folder fd gives another account any of the
// rights asked for (4 read, 2 write, 1 search), as its mask leaves them: an entry for another
// user, or for any named group. Empty when none does (or there is no list); a list that cannot
// be read is a reason too.
QString aclOthersReason(int fd, unsigned rights);

// Whether group gid is the private group of the account uid, proven from the account files
// (the text of /etc/passwd, /etc/group and /etc/nsswitch.conf): accounts and groups come
// from local files only (and systemd's), gid is the account's primary group and is named as
// the account, no other account has it as its primary group, and no entry with that id lists
// another member. Anything else, a directory service above all, proves nothing: false.
bool isPrivateGroupIn(gid_t gid, uid_t uid, const QByteArray& passwd, const QByteArray& group,
                      const QByteArray& nsswitch);

// Opens a folder that no other user can rename, replace or reach into: every folder on the way
// from the root, the folder itself included, belongs to root or this user and lets no one
// else write in it unless it has the sticky bit (where only an entry's owner may rename it).
// Links on the way are followed, and the folders they lead through are held to the same
// rule. Group write counts as someone else's unless the group is provably this user's own
// private group (isPrivateGroupIn, on the system's account files), and so does write given
// by an access-control entry to another user or a named group. Missing folders are made
// (0700) when create is set. Not open otherwise, with the reason in *error.
Folder openSafeFolder(const QString& path, bool create, QString* error = nullptr);

} // namespace brelo
