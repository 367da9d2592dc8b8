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
    // Qt blends text as if onto an opaque background of the other lightness: dark text on the
    // item's transparent picture shows as heavy as it is drawn, light text comes out thin. Light
    // text is drawn as a mask and then tinted, so the title weighs the same on a dark tray as on
    // a light one. The mask sits on whole device pixels and is laid down unscaled.
    if (color.lightness() < 128) {
        painter.save();
        painter.setPen(color);
        Theme::drawTabular(painter, topLeft, font, text);
        painter.restore();
        return;
    }
    const qreal scale = Theme::deviceScale(painter);
    const QPointF device = painter.deviceTransform().map(topLeft);
    const QPoint origin(int(std::floor(device.x())), int(std::floor(device.y())));
    constexpr int pad = 2; // device pixels of room for glyphs that overhang their advance
    const QSize size(int(std::ceil(width() * scale)) + 2 * pad,
                     int(std::ceil(height() * scale)) + 2 * pad);
    if (size.width() > 16384 || size.height() > 16384)
        return;
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(scale); // the glyphs hinted for the picture's own pixels
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHints(painter.renderHints());
        m.setPen(Qt::black);
        Theme::drawTabular(m, (device - QPointF(origin) + QPointF(pad, pad)) / scale, font, text);
        m.setCompositionMode(QPainter::CompositionMode_SourceIn);
        m.fillRect(QRectF(QPointF(0, 0), mask.deviceIndependentSize()), color);
    }
    mask.setDevicePixelRatio(1);
    painter.save();
    painter.resetTransform();
    painter.drawImage(origin - QPoint(pad, pad), mask);
    painter.restore();
}

StatusLabel statusLabel(const QString& text, const QColor& color) {
    return StatusLabel{text, color, menubarFont()};
}

namespace {
// The outline's horizontal edges in design units: the body's bottom and top, the lid's bottom
// and top.
constexpr double bodyBottom = 1.4, bodyTop = 10.4, lidBottom = 12.1, lidTop = 16.9;

// Moves a design y so that it lands on a whole device pixel once drawn (an edge between two
// pixel rows shows as a grey row of its own at small sizes).
double snappedY(const QTransform& toDevice, double y) {
    const double device = toDevice.map(QPointF(0, y)).y();
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    return invertible ? back.map(QPointF(0, std::round(device))).y() : y;
}
} // namespace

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
    const QTransform toDevice = painter.combinedTransform();
    const auto y = [&toDevice](double design) { return snappedY(toDevice, design); };
    const double b0 = y(bodyBottom), b1 = y(bodyTop), l0 = y(lidBottom), l1 = y(lidTop);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(QRectF(0.8, b0, 20.4, b1 - b0), 2.3, 2.3);
    QPolygonF lid;
    lid << QPointF(2.5, l0) << QPointF(19.5, l0) << QPointF(16.9, l1) << QPointF(5.1, l1)
        << QPointF(2.5, l0);
    path.addPolygon(lid);
    path.closeSubpath();
    path.addEllipse(QRectF(15.45, 2.55, 2.7, 2.7));
    if (variant == Variant::lidvent)
        path.addRoundedRect(QRectF(2.7, 2.95, 9.3, 1.9), 0.95, 0.95);
    painter.fillPath(path, color);
    painter.restore();
}

QRectF glyphOutlineRect(const QRectF& rect) {
    const double sx = rect.width() / 22.0, sy = rect.height() / 18.0;
    return QRectF(rect.left() + 0.8 * sx, rect.bottom() - lidTop * sy, 20.4 * sx,
                  (lidTop - bodyBottom) * sy);
}

void paintStatusGlyph(MenubarGlyph::Variant variant, QPainter& painter, const QRectF& rect,
                      const QColor& color) {
    if (variant == MenubarGlyph::Variant::system) {
        if (!hasSymbol(QLatin1String(MenubarGlyph::systemSymbol)))
            return;
        // The symbol at its own size: a 16 px square at x 1 of the box, centred vertically.
        const qreal unit = rect.width() / MenubarGlyph::glyphSize.width();
        const qreal side = 16.0 * unit;
        drawSymbol(painter, QLatin1String(MenubarGlyph::systemSymbol),
                   QRectF(rect.left() + unit, rect.top() + (rect.height() - side) / 2, side, side),
                   color);
        return;
    }
    drawDriveGlyph(variant, painter, rect, color);
}

namespace {
void paintGlyph(MenubarGlyph::Variant variant, QPainter& painter, const QColor& color) {
    paintStatusGlyph(variant, painter, QRectF(QPointF(0, 0), MenubarGlyph::glyphSize), color);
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

QSizeF glyphImageSize(qreal height) {
    return {MenubarGlyph::glyphSize.width() * height / MenubarGlyph::glyphSize.height(), height};
}

QSizeF statusImageSize(const StatusLabel& title, qreal height) {
    return {std::ceil(title.width()) + glyphImageSize(height).width(), height};
}

void paintStatusBacking(QPainter& painter, const QRectF& box, const QColor& color, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

void paintStatusHighlight(QPainter& painter, const QRectF& box, const QColor& glyphColor) {
    constexpr qreal opacity = 0.22;
    QColor backing = glyphColor;
    backing.setAlphaF(float(glyphColor.alphaF() * opacity));
    paintStatusBacking(painter, box, backing, box.height() / 4); // 4 px on the 16.2 px item
}

namespace {
QImage renderItem(MenubarGlyph::Variant variant, const StatusLabel* title, qreal scale,
                  const QColor& glyphColor, bool highlighted, const QColor& plate, qreal height) {
    const QSizeF glyph = glyphImageSize(height);
    const QSizeF size = title ? statusImageSize(*title, height) : glyph;
    QImage image = blankImage(size, scale);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    const QRectF box(QPointF(0, 0), size);
    if (plate.isValid()) {
        paintStatusBacking(painter, box, plate, box.height() / 4);
    } else if (highlighted) {
        paintStatusHighlight(painter, box, glyphColor);
    }
    paintStatusGlyph(variant, painter, QRectF(QPointF(0, 0), glyph), glyphColor);
    // Centred, half a pixel above the middle (the title sits on the glyph's optical centre),
    // on a whole device pixel so that thin strokes (the dash) fill whole pixel rows.
    if (title) {
        const qreal top = std::round(((height - title->height()) / 2 - 0.5) * scale) / scale;
        title->paint(painter, QPointF(glyph.width(), top));
    }
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}
} // namespace

QImage renderStatusImage(MenubarGlyph::Variant variant, const StatusLabel& title, qreal scale,
                         const QColor& glyphColor, bool highlighted, const QColor& plate,
                         qreal height) {
    return renderItem(variant, &title, scale, glyphColor, highlighted, plate, height);
}

QImage renderGlyphImage(MenubarGlyph::Variant variant, qreal scale, const QColor& glyphColor,
                        bool highlighted, const QColor& plate, qreal height) {
    return renderItem(variant, nullptr, scale, glyphColor, highlighted, plate, height);
}

} // namespace brelo
