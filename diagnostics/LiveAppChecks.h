// The panel's checks inside the launched application: they drive the panel controller the way
// the tray icon, hover and presses elsewhere do, then read back what a user would see. Each
// ends the application loop with its exit status.
#pragma once

#include <QRect>
#include <QString>

namespace brelo {
class AppDelegate;
class PanelController;
} // namespace brelo

namespace brelo::diagnostics {

// "label: origin=(x,y) size=(wxh) top=t" for the panel's window (zeros when it has none).
void printPopoverFrame(const QString& label, const PanelController& panel);
// "{{x, y}, {w, h}}"
QString rectString(const QRect& rect);

// --anchortest: four frame lines; always status 0.
void runAnchorCheck(AppDelegate& delegate);
// --uitest: the open/close timing table.
void runPopoverTimingCheck(AppDelegate& delegate);
// --hovertest: hover open, exit, pinning and outside clicks; status 1 without tray geometry.
void runHoverCheck(AppDelegate& delegate);

} // namespace brelo::diagnostics
