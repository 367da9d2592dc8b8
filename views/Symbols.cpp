/*
 * Draws named SVG symbols in any colour. renderer loads and caches each SVG, symbolImage renders
 * it into a tinted square image, drawSymbol places that image at the painter's real resolution,
 * and SymbolView is a widget that calls drawSymbol with its own name, colour and rotation. The
 * colour is resolved from the palette at each painting, so a view stores a rule for its colour,
 * not a fixed value.
 */
#include "Symbols.h"

#include "Localization.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace brelo {

namespace {
// The pointer belongs to the cache, which never drops an entry, so callers must not delete it.
// Null means there is no usable symbol of that name.
QSvgRenderer* renderer(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        std::shared_ptr<QSvgRenderer> r;
        const QString path = QStringLiteral(":/symbols/%1.svg").arg(name);
        // A slash would let the name reach outside the symbols folder, so such names count as
        // unknown.
        if (!name.contains(QLatin1Char('/')) && QFile::exists(path)) {
            r = std::make_shared<QSvgRenderer>(path);
            if (!r->isValid())
                r.reset();
        }
        // Failures are stored too, as null, so an unknown name is looked up in the resources only
        // once.
        it = cache.insert(name, r);
    }
    return it->get();
}
} // namespace

bool hasSymbol(const QString& name) { return renderer(name) != nullptr; }

QImage symbolImage(const QString& name, qreal size, const QColor& color, qreal pixelRatio) {
    QSvgRenderer* r = renderer(name);
    // Rounded up so that no part is lost: 10.5 at a ratio of 1.25 is 13.125 and gives 14 pixels.
    // At least 1, so a size of zero still makes a valid image.
    const int side = std::max(1, int(std::ceil(size * pixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (r) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QSizeF box = r->viewBoxF().size();
        box.scale(side, side, Qt::KeepAspectRatio);
        r->render(&p, QRectF((side - box.width()) / 2, (side - box.height()) / 2, box.width(),
                             box.height()));
        // SourceIn keeps the coverage already drawn and replaces its colour, so the SVG's own
        // colours do not matter, only its opacity.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    // Set after the painting, which therefore works in whole device pixels; from here on the image
    // counts as about size units wide.
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

void drawSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color,
                qreal rotationDegrees) {
    // An unknown symbol draws nothing, and an empty rectangle ends here too.
    if (!hasSymbol(name) || rect.isEmpty())
        return;
    const qreal side = std::min(rect.width(), rect.height());
    // Draw at the device's resolution including the painter's own scaling.
    const qreal scale = painter.device()->devicePixelRatioF() *
                        std::max(std::abs(painter.worldTransform().m11()),
                                 std::abs(painter.worldTransform().m22()));
    // A 16 unit symbol on a screen of ratio 2, with the painter scaled by 1.5, is rendered at 48
    // pixels. The absolute values above keep a mirrored painter from giving a negative scale.
    const QImage image = symbolImage(name, side, color, std::max<qreal>(scale, 1));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = rect.center();
    // With the origin at the centre of the rectangle, the rotation turns the symbol on the spot;
    // restore then undoes both for the caller.
    painter.translate(centre);
    if (rotationDegrees != 0)
        painter.rotate(rotationDegrees);
    painter.drawImage(QRectF(-side / 2, -side / 2, side, side), image);
    painter.restore();
}

SymbolView::SymbolView(const QString& name, qreal size, Theme::Ink ink, QWidget* parent)
    : QWidget(parent), m_name(name), m_size(size), m_color(ink) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    installAccessibility();
    describe();
}

void SymbolView::setSymbol(const QString& name) {
    // The size hint depends on m_size alone, so a new symbol needs a repaint but no new layout.
    m_name = name;
    describe();
    update();
}

void SymbolView::describe() {
    // Other symbols get an empty description, which also clears the old one when setSymbol moves
    // away from the drive.
    setAccessibleDescription(m_name == QLatin1String("externaldrive") ? localized("External drive")
                                                                      : QString());
}

// setInk, setColor and setColorFunction all end here, so the last one called decides the colour.
void SymbolView::setPaintColor(PaintColor color) {
    m_color = std::move(color);
    update();
}

void SymbolView::setInk(Theme::Ink ink) { setPaintColor(ink); }

void SymbolView::setColor(const DynamicColor& color) { setPaintColor(color); }

void SymbolView::setColorFunction(std::function<QColor(const QPalette&)> color) {
    setPaintColor(std::move(color));
}

void SymbolView::setRotation(qreal degrees) {
    m_rotation = degrees;
    update();
}

QColor SymbolView::resolvedColor() const { return m_color.resolve(palette()); }

QSize SymbolView::sizeHint() const {
    const int side = int(std::ceil(m_size * boxScale));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A widget made smaller than the hint shrinks the symbol; a larger one leaves it at its own
    // size, centred.
    const qreal side = std::min<qreal>(m_size * boxScale, std::min(width(), height()));
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    drawSymbol(painter, m_name, box, resolvedColor(), m_rotation);
}

} // namespace brelo
