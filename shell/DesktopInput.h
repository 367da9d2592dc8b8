// What the shell asks of the desktop about input: where the pointer is, whether a mouse
// button is down, which application is in front, and presses outside our windows. X11 answers
// for the whole desktop; elsewhere (Wayland, offscreen) only our own windows are known.
#pragma once

#include "OutsideClickMonitor.h"
#include "PanelController.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace brelo {

// True on the X11 platform with a display connection.
bool onX11();
// True when that X server is XWayland: it sees the pointer only while it is over an X window,
// and no tray host of a Wayland desktop is an X window.
bool onXWayland();
// The pointer relative to a window's top-left corner, as the X server has the window mapped
// (wherever the window manager or compositor put it); none off X11.
std::optional<QPoint> pointerInWindow(unsigned long window);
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
