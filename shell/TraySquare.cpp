#include "TraySquare.h"

#include "TrayGlyph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace brelo {

namespace {

constexpr QChar degreeSign(0x00B0);
// The digits' height as a share of the square, the plate's rounded corners above and below.
constexpr qreal digitShare = 0.62;
// How far digits may be narrowed to fit, as a share of their own width.
constexpr qreal narrowest = 0.72;

// The number alone: the title's padding and its degree sign go (the square has no room for
// it beside digits as tall as these).
QString squareNumber(const QString& title) {
    QString number = title.trimmed();
    while (number.endsWith(degreeSign) || number.endsWith(QLatin1Char('C')) ||
           number.endsWith(QLatin1Char('F')))
        number.chop(1);
    return number.trimmed();
}

void paintTemperature(QPainter& painter, const QRectF& box, const QString& title,
                      const QColor& color) {
    const QString number = squareNumber(title);
    if (number.isEmpty())
        return;
    const qreal side = box.height();
    const qreal margin = std::max<qreal>(1, side * 0.05);
    const qreal width = box.width() - 2 * margin;
    QFont font = menubarFont();
    font.setWeight(QFont::Bold);
    // The pixel size whose digits are digitShare of the square tall.
    font.setPixelSize(100);
    const qreal capPerPixel = QFontMetricsF(font).capHeight() / 100;
    font.setPixelSize(std::max(1, int(std::floor(side * digitShare / capPerPixel))));
    qreal numberWidth = QFontMetricsF(font).horizontalAdvance(number);
    // Too wide even narrowed: smaller digits.
    if (numberWidth * narrowest > width) {
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * width /
                                                     (numberWidth * narrowest)))));
        numberWidth = QFontMetricsF(font).horizontalAdvance(number);
    }
    const qreal squeeze = std::min<qreal>(1, width / numberWidth);
    // Whole pixels for the baseline and the left edge: the digits' edges stay crisp.
    const qreal left = std::round(box.center().x() - numberWidth * squeeze / 2);
    // Digits stand on the baseline with the cap height; a dash (no reading) sits near the
    // middle of that height, so its own ink is centred instead.
    const QFontMetricsF metrics(font);
    const bool digits = std::any_of(number.cbegin(), number.cend(),
                                    [](QChar c) { return c.isDigit(); });
    QPainterPath outline;
    outline.addText(0, 0, font, number);
    const qreal inkMiddle =
        digits ? -metrics.capHeight() / 2 : outline.boundingRect().center().y();
    const qreal baseline = std::round(box.center().y() - inkMiddle);
    painter.save();
    painter.setPen(color);
    painter.setFont(font);
    painter.translate(left, baseline);
    painter.scale(squeeze, 1);
    painter.drawText(QPointF(0, 0), number);
    painter.restore();
}

} // namespace

QImage squareImage(const TrayAppearance& appearance, const TrayInk& ink, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = image.rect();
    if (ink.plate) {
        // The item's plate, lighter while the panel is open.
        paintStatusBacking(painter, box, appearance.highlighted ? ink.highlight : *ink.plate,
                           side * 0.2);
    } else if (appearance.highlighted) {
        paintStatusHighlight(painter, box, ink.glyph);
    }
    if (appearance.showsTitle()) {
        paintTemperature(painter, box, appearance.title,
                         titleInk(ink, appearance.titlePeak, appearance.amberC, appearance.redC));
    } else {
        // The glyph across the inner width, its outline centred (the design box has room
        // below the body and above the lid).
        const qreal margin = side * 0.08;
        const QRectF inner = box.adjusted(margin, margin, -margin, -margin);
        const QSizeF glyph = MenubarGlyph::glyphSize.scaled(inner.size(), Qt::KeepAspectRatio);
        QRectF rect(QPointF(inner.left() + (inner.width() - glyph.width()) / 2, 0), glyph);
        const QRectF outline = glyphOutlineRect(rect);
        rect.translate(0, box.center().y() - outline.center().y());
        paintStatusGlyph(glyphVariant(), painter, rect, ink.glyph);
    }
    return image;
}

} // namespace brelo
