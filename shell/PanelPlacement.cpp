#include "PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace brelo {

int panelHeightFor(double fittingHeight) {
    return std::max(static_cast<int>(std::ceil(fittingHeight)), panelMinHeight);
}

bool panelNeedsResize(const QSizeF& content, int height, int width) {
    return std::abs(content.height() - height) >= 0.5 || std::abs(content.width() - width) >= 0.5;
}

QPoint panelOrigin(const PanelAnchor& anchor, const QRect& available, const QSize& size) {
    QRect target;
    if (!anchor.icon.isEmpty())
        target = anchor.icon;
    else if (anchor.pointer)
        target = QRect(*anchor.pointer, QSize(0, 0));
    else
        return {available.x() + available.width() - size.width() - panelCornerMargin,
                available.y() + panelCornerMargin};

    // QRect::center() rounds down and bottom() is one short of the edge; work with edges.
    const int centreX = target.x() + target.width() / 2;
    const int centreY = target.y() + target.height() / 2;
    const bool bottomTray = centreY >= available.y() + available.height() / 2;
    int x = centreX - size.width() / 2;
    int y = bottomTray ? target.y() - size.height() : target.y() + target.height();
    x = std::clamp(x, available.x(),
                   std::max(available.x(), available.x() + available.width() - size.width()));
    y = std::clamp(y, available.y(),
                   std::max(available.y(), available.y() + available.height() - size.height()));
    return {x, y};
}

} // namespace brelo
