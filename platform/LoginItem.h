// The application's login item: an XDG autostart entry that starts this program at login.
#pragma once

#include <QByteArray>
#include <QString>

namespace brelo {

class LoginItem {
public:
    // Raw status values.
    enum Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

    // programPath: the executable the entry starts; entryPath: the autostart file.
    LoginItem(QString programPath, QString entryPath);

    // The login item of this executable for the current user.
    static LoginItem forCurrentProgram();
    // The login item of the program at this path, as the system gives it (bytes): a path that
    // is not valid UTF-8 has no faithful form in an entry, which is UTF-8 text, and the item
    // refuses to register.
    static LoginItem forProgramBytes(const QByteArray& programPath, QString entryPath);
    // $XDG_CONFIG_HOME/autostart/<application id>.desktop; empty when there is no home folder
    // (the item then reads as not registered and cannot be registered).
    static QString defaultEntryPath();

    // Why a program at this path cannot be started from an entry: empty when it can. The
    // entry's Exec line carries the path quoted, but a control character (a line feed above
    // all, which would end the line and start a key of its own) has no safe form there.
    static QString unwritableProgramReason(const QString& programPath);

    // Why this item's program cannot be started from an entry: its path is not valid UTF-8, is
    // empty (not found), or holds a control character (unwritableProgramReason). Empty when it
    // can.
    QString programProblem() const;

    Status status() const;
    // On failure return false and set *error to a description. A program path that an entry
    // cannot hold is refused and nothing is written.
    bool registerItem(QString* error) const;
    bool unregisterItem(QString* error) const;

    const QString& programPath() const { return m_program; }
    const QString& entryPath() const { return m_entry; }

private:
    QString m_program;
    QString m_entry;
    QString m_notUtf8; // the refusal of a path that is not valid UTF-8
};

} // namespace brelo
