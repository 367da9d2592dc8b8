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

// Draws the program's focus ring around widget whenever it holds the keyboard focus that a
// key gave it (Tab, an arrow, a key that acted), not a click or the window's activation. The ring
// is an overlay in the widget's parent, so the widget's own painting stays as it is.
void showFocusRing(QWidget* widget);

// The widget the ring is drawn around now, or null.
QWidget* focusRingTarget();

// Gives widget the focus in place of a control that went away. The ring shows on it when
// ringShown (it showed on the control before: the user works with the keyboard).
void handFocusTo(QWidget* widget, bool ringShown);

} // namespace brelo
