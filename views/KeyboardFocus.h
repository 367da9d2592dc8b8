// Keyboard access to the views: the order Tab and Shift+Tab follow through a view, and the
// ring drawn around the control that has the keyboard focus.
#pragma once

#include <QList>

class QWidget;

namespace brelo {

// The focus stops under root in reading order: the order of its layouts, depth first, then
// any stop no layout holds. A stop is a widget that takes the focus by Tab; hidden and
// disabled ones are listed too.
QList<QWidget*> focusOrder(QWidget* root);

// Whether a listed stop can take the focus now: shown, enabled, and for a button of an
// exclusive group that has a chosen button, the chosen one (arrows move within the group).
bool isFocusStop(QWidget* widget);

// Moves the focus to the next (or previous) stop under root after the one holding it now,
// wrapping at the ends, and scrolls it into view. False when root has no stop.
bool moveFocus(QWidget* root, bool next);

// The first stop under root that can take the focus now, or null.
QWidget* firstFocusStop(QWidget* root);

// The program's focus ring: a 2 px line in Theme::focusRing with a 1 px gap of the window
// colour inside it, 3 px around a control. It shows around the control that holds the keyboard
// focus while the keyboard is in use: the focus came by Tab, an arrow or a key that acted, or
// came with a window opened or a pop-up closed by a key, or a key was pressed while the control
// held the focus (a lone Tab stop, a control clicked first). A click hides it again. A text
// field being typed in shows it however it got the focus. Every control of the program's
// windows that takes the focus by Tab shows it, Qt's own (check boxes, pickers, sliders,
// fields) included; pop-ups do not. The ring is an overlay in the control's parent, so the
// control's own painting stays as it is.
void installFocusRings();

// Installs the rings (as installFocusRings): widget, a control that takes the focus by Tab,
// shows one.
void showFocusRing(QWidget* widget);

// The ring of widget is drawn around host, one of its ancestors, instead (a segment of a
// picker: the whole picker; a field: the box it sits in).
void setFocusRingHost(QWidget* widget, QWidget* host);

// The widget the ring is drawn around now (a control, or the host it gave), or null.
QWidget* focusRingTarget();

// A pointer action that reached the program by another way than Qt's input events (a tray
// host's activation over D-Bus): the keyboard is not in use.
void notePointerInput();

// Gives widget the focus in place of a control that went away. The ring shows on it when
// ringShown (it showed on the control before: the user works with the keyboard).
void handFocusTo(QWidget* widget, bool ringShown);

} // namespace brelo
