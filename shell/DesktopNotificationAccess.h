// The desktop's side of the Notifications pane: the session bus answers whether a
// notification server runs, and the desktop's settings program (when one is installed)
// opens its notification settings.
#pragma once

#include "NotificationAccess.h"

namespace brelo {

// Built once, at start-up: the settings program is looked up then.
NotificationAccess desktopNotificationAccess();

// Makes it the access every Notifications pane uses (call once, after the application object
// exists).
void installDesktopNotificationAccess();

} // namespace brelo
