// Where the panel window goes and how tall it is. Pure rules, screen coordinates with the
// origin at the top left.
#pragma once

#include "PanelSurface.h"

#include <QRect>
#include <QSize>
#include <QSizeF>

namespace brelo {

inline constexpr int panelWidth = 300;
inline constexpr int panelMinHeight = 92;
// Margin from the work area's corner when there is neither tray geometry nor a pointer.
inline constexpr int panelCornerMargin = 8;

// The panel height for the content's fitting height: never below the minimum, whole pixels up.
int panelHeightFor(double fittingHeight);
// Whether a panel of this content size must be resized to width × height (half a pixel of slack).
bool panelNeedsResize(const QSizeF& content, int height, int width = panelWidth);

// The screen edge that holds the desktop's panels, as the work area shows it: the side where
// the screen reaches furthest past the work area.
enum class TrayEdge { top, bottom, left, right };
TrayEdge trayEdge(const QRect& screen, const QRect& available);

// The panel's top-left corner. Under the icon's centre, top on the icon's bottom edge, when the
// icon is in the upper half of the screen; otherwise (a bottom tray) its bottom on the icon's
// top edge. The pointer stands in for an icon without geometry. Without either the panel goes
// to the corner of the tray's edge of the work area: the right end of a top or bottom panel,
// the bottom end of a side panel (where trays sit), the top-right corner when the work area
// shows no panel. Always kept inside the available area.
QPoint panelOrigin(const PanelAnchor& anchor, const QRect& available, const QSize& size,
                   const QRect& screen);

} // namespace brelo
