#include "TrayGlyph.h"

#include "Symbols.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace brelo {

namespace MenubarGlyph {
QString variantName(Variant variant) {
    switch (variant) {
    case Variant::lidvent:
        return QStringLiteral("lidvent");
    case Variant::system:
        return QStringLiteral("system");
    case Variant::lid:
        break;
    }
    return QStringLiteral("lid");
}

Variant variantFromText(const QString& text) {
    for (Variant v : allVariants)
        if (variantName(v) == text)
            return v;
    return Variant::lid;
}
} // namespace MenubarGlyph

MenubarGlyph::Variant glyphVariant() {
    static const MenubarGlyph::Variant variant =
        MenubarGlyph::variantFromText(qEnvironmentVariable("BRELO_GLYPH"));
    return variant;
}

const QFont& menubarFont() {
    static const QFont font = Theme::font(11.5, Theme::medium);
    return font;
}

qreal StatusLabel::width() const { return Theme::tabularWidth(font, text); }

qreal StatusLabel::height() const { return QFontMetricsF(font).height(); }

void StatusLabel::paint(QPainter& painter, const QPointF& topLeft) const {
    painter.save();
    painter.setPen(color);
    Theme::drawTabular(painter, topLeft, font, text);
    painter.restore();
}

StatusLabel statusLabel(const QString& text, const QColor& color) {
    return StatusLabel{text, color, menubarFont()};
}

void drawDriveGlyph(MenubarGlyph::Variant variant, QPainter& painter, const QRectF& rect,
                    const QColor& color) {
    using MenubarGlyph::Variant;
    if (variant == Variant::system)
        return;
    painter.save();
    // The design box is 22 × 18 with the origin at the lower left and y growing upward.
    painter.translate(rect.left(), rect.bottom());
    painter.scale(rect.width() / 22.0, -rect.height() / 18.0);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(QRectF(0.8, 1.4, 20.4, 9.0), 2.3, 2.3);
    QPolygonF lid;
    lid << QPointF(2.5, 12.1) << QPointF(19.5, 12.1) << QPointF(16.9, 16.9)
        << QPointF(5.1, 16.9) << QPointF(2.5, 12.1);
    path.addPolygon(lid);
    path.closeSubpath();
    path.addEllipse(QRectF(15.45, 2.55, 2.7, 2.7));
    if (variant == Variant::lidvent)
        path.addRoundedRect(QRectF(2.7, 2.95, 9.3, 1.9), 0.95, 0.95);
    painter.fillPath(path, color);
    painter.restore();
}

namespace {
void paintGlyph(MenubarGlyph::Variant variant, QPainter& painter, const QColor& color) {
    const QSizeF box = MenubarGlyph::glyphSize;
    if (variant == MenubarGlyph::Variant::system) {
        if (!hasSymbol(QLatin1String(MenubarGlyph::systemSymbol)))
            return;
        // The symbol at its own size: a 16 px square at x 1, centred vertically.
        const qreal side = 16.0;
        drawSymbol(painter, QLatin1String(MenubarGlyph::systemSymbol),
                   QRectF(1, (box.height() - side) / 2, side, side), color);
        return;
    }
    drawDriveGlyph(variant, painter, QRectF(QPointF(0, 0), box), color);
}

QImage blankImage(QSizeF points, qreal scale) {
    const double w = std::ceil(points.width() * scale);
    const double h = std::ceil(points.height() * scale);
    if (!(scale > 0) || w < 1 || h < 1 || w > 16384 || h > 16384)
        return {};
    QImage image(int(w), int(h), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    return image;
}
} // namespace

QImage makeStatusGlyph(MenubarGlyph::Variant variant, qreal scale, const QColor& color) {
    QImage image = blankImage(MenubarGlyph::glyphSize, scale);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    paintGlyph(variant, painter, color);
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

QSizeF statusImageSize(const StatusLabel& title) {
    return {std::ceil(title.width()) + MenubarGlyph::glyphSize.width(),
            MenubarGlyph::glyphSize.height()};
}

void paintStatusHighlight(QPainter& painter, const QRectF& box, const QColor& glyphColor) {
    constexpr qreal opacity = 0.22;
    const qreal radius = box.height() / 4; // 4 px on the 16.2 px item
    QColor backing = glyphColor;
    backing.setAlphaF(float(glyphColor.alphaF() * opacity));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backing);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

QImage renderStatusImage(MenubarGlyph::Variant variant, const StatusLabel& title, qreal scale,
                         const QColor& glyphColor, bool highlighted) {
    const QSizeF size = statusImageSize(title);
    QImage image = blankImage(size, scale);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    if (highlighted)
        paintStatusHighlight(painter, QRectF(QPointF(0, 0), size), glyphColor);
    paintGlyph(variant, painter, glyphColor);
    // Centred, half a pixel above the middle (the title sits on the glyph's optical centre).
    const qreal boxHeight = MenubarGlyph::glyphSize.height();
    title.paint(painter,
                QPointF(MenubarGlyph::glyphSize.width(), (boxHeight - title.height()) / 2 - 0.5));
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace brelo
