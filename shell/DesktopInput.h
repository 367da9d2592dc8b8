// What the shell asks of the desktop about input: where the pointer is, whether a mouse
// button is down, which application is in front, and presses outside our windows. X11 answers
// for the whole desktop; elsewhere (Wayland, offscreen) only our own windows are known.
#pragma once

#include "OutsideClickMonitor.h"
#include "PanelController.h"

#include <QString>

#include <memory>

class QWidget;

namespace brelo {

// True on the X11 platform with a display connection.
bool onX11();
// Whether any mouse button is down anywhere on the desktop (X11), else in our own windows.
bool anyMouseButtonDown();
// The class name of the window in front ("-" when there is none or it cannot be known).
QString frontmostApplicationName();

// The outside-click monitor for this platform: XInput2 raw presses on the root window on X11;
// elsewhere the panel losing activation counts as a press outside.
std::unique_ptr<OutsideClickMonitor> makeOutsideClickMonitor(QWidget* panel);

// The platform parts of the controller's host: pointer, buttons, activation.
void fillDesktopInput(PanelController::Host& host);

} // namespace brelo
