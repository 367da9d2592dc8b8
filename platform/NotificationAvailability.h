// Whether desktop notifications can be shown, asked without blocking, and the desktop's own
// notification settings.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace brelo {

// Asks the session bus whether a notification server owns its name. The reply comes later
// on context's thread (never inside this call) and is dropped when context is gone first.
// False when there is no session bus or it does not answer.
void askNotificationServerPresent(QObject* context, std::function<void(bool present)> reply);

// A settings program that shows the desktop's notification settings.
struct SettingsProgram {
    QString program;      // absolute path of the executable
    QStringList arguments;
    bool operator==(const SettingsProgram&) const = default;
};

// The first program of a fixed list of desktop settings programs that is installed (found
// on PATH as an executable file); an empty program when none is.
SettingsProgram notificationSettingsProgram();

// Starts the program directly (no shell), detached. False when it could not be started.
bool openNotificationSettings(const SettingsProgram& program);

} // namespace brelo
