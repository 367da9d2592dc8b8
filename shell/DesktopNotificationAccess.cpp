/*
 * Joins the server check and the settings launcher into one NotificationAccess.
 */
#include "DesktopNotificationAccess.h"

#include "NotificationAvailability.h"

namespace brelo {

NotificationAccess desktopNotificationAccess()
{
    NotificationAccess access;
    access.askPresent = askNotificationServerPresent;
    const SettingsProgram program = notificationSettingsProgram();
    // The lambda keeps its own copy of program, which it needs after this function has returned.
    if (!program.program.isEmpty())
        access.openSettings = [program] { openNotificationSettings(program); };
    return access;
}

void installDesktopNotificationAccess() { setNotificationAccess(desktopNotificationAccess()); }

} // namespace brelo
