#include "SwitchButton.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace brelo {

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QSize SwitchButton::sizeHint() const { return {26, 15}; }

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(0, 0, 26, 15).translated((width() - 26) / 2.0, (height() - 15) / 2.0);
    const qreal radius = track.height() / 2;
    // The off track reads on the window like an empty check box does.
    QColor fill =
        isChecked() ? palette().color(QPalette::Highlight) : Theme::controlBoundary(palette());
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    p.fillPath(path, fill);
    const qreal knob = track.height() - 3;
    const qreal x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    // The knob's ring sets it apart from the white of a light window as the track does.
    QColor ring = Theme::controlBoundary(palette());
    if (!isEnabled())
        ring.setAlphaF(ring.alphaF() * 0.5f);
    p.setPen(QPen(ring, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace brelo
