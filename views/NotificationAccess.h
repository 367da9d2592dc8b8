// What the Notifications pane needs from the desktop, handed in by whoever builds the views:
// whether a notification service answers, asked without waiting, and a way to open the
// desktop's notification settings.
#pragma once

#include <QObject>

#include <functional>

namespace brelo {

struct NotificationAccess {
    // Asks whether a notification service answers; the reply comes later on the main thread
    // and is dropped once context is gone. Empty: taken as answering.
    std::function<void(QObject* context, std::function<void(bool present)> reply)> askPresent;
    // Opens the desktop's notification settings. Empty when the desktop has no such program.
    std::function<void()> openSettings;
};

// The access the application installs at start-up; empty parts until then.
const NotificationAccess& notificationAccess();
void setNotificationAccess(NotificationAccess access);

} // namespace brelo
