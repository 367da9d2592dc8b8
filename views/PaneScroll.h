// The vertical scroll view the Settings panes put their rows in.
#pragma once

#include <QMargins>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace brelo {

// Fills pane with a frameless, transparent vertical scroll view and returns the stack of its
// content, padded by margins, spacing 0. The content is as tall as its rows need at the
// view's width (wrapped texts included), so the bar shows only when they do not fit; a
// click on blank space takes no focus.
QVBoxLayout* addPaneScroll(QWidget* pane, const QMargins& margins);

} // namespace brelo
