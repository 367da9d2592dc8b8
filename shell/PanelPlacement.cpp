/*
 * Computes the panel's height and top-left corner by plain arithmetic on rectangles, keeping no
 * state. The origin hangs from a target, either the icon or a zero-sized rectangle at the pointer,
 * and is then clamped to the work area. Without a target it is a corner picked from the tray edge.
 */
#include "PanelPlacement.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <cmath>

namespace brelo {

int panelHeightFor(double fittingHeight) {
    // Rounding up keeps the last fraction of a pixel of content visible: 92.2 gives 93, while 50
    // gives the minimum, 92.
    return std::max(static_cast<int>(std::ceil(fittingHeight)), panelMinHeight);
}

bool panelNeedsResize(const QSizeF& content, int height, int width) {
    return std::abs(content.height() - height) >= 0.5 || std::abs(content.width() - width) >= 0.5;
}

TrayEdge trayEdge(const QRect& screen, const QRect& available) {
    // How far the screen reaches past the work area on each side; a tie keeps the earlier.
    const std::pair<TrayEdge, int> insets[] = {
        {TrayEdge::top, available.y() - screen.y()},
        {TrayEdge::bottom,
         screen.y() + screen.height() - (available.y() + available.height())},
        {TrayEdge::left, available.x() - screen.x()},
        {TrayEdge::right, screen.x() + screen.width() - (available.x() + available.width())},
    };
    const auto widest = std::max_element(std::begin(insets), std::end(insets),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    // On a 1080-high screen whose work area is 1040 high from y 0, bottom wins with 40. When no
    // inset is positive, the answer is top.
    return widest->second > 0 ? widest->first : TrayEdge::top;
}

QPoint panelOrigin(const PanelAnchor& anchor, const QRect& available, const QSize& size,
                   const QRect& screen) {
    QRect target;
    if (!anchor.icon.isEmpty()) {
        target = anchor.icon;
    } else if (anchor.pointer) {
        target = QRect(*anchor.pointer, QSize(0, 0));
    } else {
        const int left = available.x() + panelCornerMargin;
        const int right = available.x() + available.width() - size.width() - panelCornerMargin;
        const int top = available.y() + panelCornerMargin;
        const int bottom = available.y() + available.height() - size.height() - panelCornerMargin;
        switch (trayEdge(screen, available)) {
        case TrayEdge::top:
            return {right, top};
        case TrayEdge::bottom:
        case TrayEdge::right:
            return {right, bottom};
        case TrayEdge::left:
            return {left, bottom};
        }
    }

    // QRect::center() rounds down and bottom() is one short of the edge; work with edges.
    const int centreX = target.x() + target.width() / 2;
    const int centreY = target.y() + target.height() / 2;
    // With a work area from 0 to 1040, an icon at y 1045 and 30 high has its centre at 1060, past
    // 520. A 400-high panel then gets y 645, which the clamp below lifts to 640.
    const bool bottomTray = centreY >= available.y() + available.height() / 2;
    int x = centreX - size.width() / 2;
    int y = bottomTray ? target.y() - size.height() : target.y() + target.height();
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow. A panel larger than the work area starts at its left or top edge.
    x = std::clamp(x, available.x(),
                   std::max(available.x(), available.x() + available.width() - size.width()));
    y = std::clamp(y, available.y(),
                   std::max(available.y(), available.y() + available.height() - size.height()));
    return {x, y};
}

} // namespace brelo
