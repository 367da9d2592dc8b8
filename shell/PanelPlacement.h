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
// Margin from the screen corner when there is neither tray geometry nor a pointer.
inline constexpr int panelCornerMargin = 8;

// The panel height for the content's fitting height: never below the minimum, whole pixels up.
int panelHeightFor(double fittingHeight);
// Whether a panel of this content size must be resized to width × height (half a pixel of slack).
bool panelNeedsResize(const QSizeF& content, int height, int width = panelWidth);

// The panel's top-left corner. Under the icon's centre, top on the icon's bottom edge, when the
// icon is in the upper half of the screen; otherwise (a bottom tray) its bottom on the icon's
// top edge. The pointer stands in for an icon without geometry; without either the panel goes
// to the top-right corner. Always kept inside the available area.
QPoint panelOrigin(const PanelAnchor& anchor, const QRect& available, const QSize& size);

} // namespace brelo
