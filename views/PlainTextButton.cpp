/*
 * Draws a text button from left to right: leading symbol, text, trailing symbol. contentWidth()
 * and paintEvent() add up the same parts and must be changed together, or the drawing no longer
 * fits the size. The size policy is fixed, so setters that change the extent call updateGeometry()
 * to have the new size hint applied. A symbol of size 0 counts as absent and takes neither room
 * nor spacing.
 */
#include "PlainTextButton.h"

#include "Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace brelo {

PlainTextButton::PlainTextButton(const QString& text, const QFont& font, QWidget* parent)
    : PlainButton(parent), m_text(text), m_color(&PlainTextButton::accent) {
    setFont(font);
    // The text is kept in m_text and not handed to the base class, so assistive tools need it as
    // the accessible name; setLabel has to renew it as well.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PlainTextButton::setLabel(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    // A new text of the same width causes no resize, so the repaint is asked for explicitly.
    update();
}

void PlainTextButton::setLeadingSymbol(Symbol symbol, qreal spacing) {
    m_leading = std::move(symbol);
    m_leadingSpacing = spacing;
    updateGeometry();
}

void PlainTextButton::setTrailingSymbol(Symbol symbol, qreal spacing) {
    m_trailing = std::move(symbol);
    m_trailingSpacing = spacing;
    updateGeometry();
}

void PlainTextButton::setColor(PaintColor color) {
    m_color = std::move(color);
    update();
}

QColor PlainTextButton::resolvedColor() const {
    return m_color.resolve(palette());
}

QColor PlainTextButton::accent(const QPalette& palette) {
    return Theme::accentText(palette);
}

// A text 100 px wide with a 10 px leading symbol and a spacing of 4 gives 114.
qreal PlainTextButton::contentWidth() const {
    qreal w = QFontMetricsF(font()).horizontalAdvance(m_text);
    if (m_leading.size > 0)
        w += m_leading.size + m_leadingSpacing;
    if (m_trailing.size > 0)
        w += m_trailing.size + m_trailingSpacing;
    return w;
}

QSize PlainTextButton::sizeHint() const {
    const QFontMetricsF fm(font());
    const qreal h = std::max({fm.height(), m_leading.size, m_trailing.size});
    // Rounded up, so that a width of 114.2 becomes 115 and the last glyph is not cut.
    return {int(std::ceil(contentWidth())), int(std::ceil(h))};
}

void PlainTextButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = resolvedColor();
    const QFontMetricsF fm(font());
    const qreal midY = height() / 2.0;
    qreal x = 0;
    if (m_leading.size > 0) {
        drawSymbol(p, m_leading.name, QRectF(x, midY - m_leading.size / 2, m_leading.size,
                                             m_leading.size),
                   color);
        x += m_leading.size + m_leadingSpacing;
    }
    QFont f = font();
    f.setUnderline(m_underlineOnHover && hovering());
    p.setFont(f);
    p.setPen(color);
    const qreal textWidth = fm.horizontalAdvance(m_text);
    const qreal top = midY - fm.height() / 2;
    // drawText takes the baseline at this point: at height 20 with a font height of 16 and an
    // ascent of 12, top is 2 and the baseline 14. This overload draws "&" as it is.
    p.drawText(QPointF(x, top + fm.ascent()), m_text);
    x += textWidth;
    if (m_trailing.size > 0) {
        x += m_trailingSpacing;
        drawSymbol(p, m_trailing.name,
                   QRectF(x, midY - m_trailing.size / 2, m_trailing.size, m_trailing.size), color);
    }
}

} // namespace brelo
