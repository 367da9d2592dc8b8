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
QSvgRenderer* renderer(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        std::shared_ptr<QSvgRenderer> r;
        const QString path = QStringLiteral(":/symbols/%1.svg").arg(name);
        if (!name.contains(QLatin1Char('/')) && QFile::exists(path)) {
            r = std::make_shared<QSvgRenderer>(path);
            if (!r->isValid())
                r.reset();
        }
        it = cache.insert(name, r);
    }
    return it->get();
}

// The small marks of rows, lists and links (a dash, a tick, a chevron, a link's arrow) are
// drawn as strokes along the middle of their images' outlines, in a weight that leaves a solid
// pixel across the stroke at every scale: the images' own strokes are thinner than a pixel at
// 9 px.
using StrokeLine = QList<QPointF>; // in the images' 960-unit box, y down
struct StrokeMark {
    QList<StrokeLine> lines;
};

const StrokeMark* strokeMark(const QString& name) {
    static const QHash<QString, StrokeMark> marks = {
        {QStringLiteral("minus"), {{StrokeLine{{230, 480}, {730, 480}}}}},
        {QStringLiteral("checkmark"), {{StrokeLine{{197, 489}, {378, 667}, {762, 287}}}}},
        {QStringLiteral("chevron.right"), {{StrokeLine{{375, 281}, {572, 479}, {375, 678}}}}},
        {QStringLiteral("arrow.up.right"),
         {{StrokeLine{{242, 672}, {684, 230}}, StrokeLine{{264, 230}, {684, 230}, {684, 650}}}}},
    };
    const auto it = marks.constFind(name);
    return it == marks.constEnd() ? nullptr : &*it;
}

// The stroke's width as a share of the image's side (about 1.5 px in a 9 px symbol's box).
constexpr qreal markWeight = 0.135;

void drawStrokeMark(QPainter& p, const StrokeMark& mark, qreal side, const QColor& color) {
    const qreal unit = side / 960.0;
    p.setPen(QPen(color, side * markWeight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (const StrokeLine& line : mark.lines) {
        QPolygonF scaled;
        for (const QPointF& point : line)
            scaled << point * unit;
        p.drawPolyline(scaled);
    }
}

} // namespace

bool hasSymbol(const QString& name) { return renderer(name) != nullptr; }

QImage symbolImage(const QString& name, qreal size, const QColor& color, qreal pixelRatio) {
    QSvgRenderer* r = renderer(name);
    const int side = std::max(1, int(std::ceil(size * pixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (const StrokeMark* mark = r ? strokeMark(name) : nullptr) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawStrokeMark(p, *mark, side, color);
    } else if (r) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QSizeF box = r->viewBoxF().size();
        box.scale(side, side, Qt::KeepAspectRatio);
        r->render(&p, QRectF((side - box.width()) / 2, (side - box.height()) / 2, box.width(),
                             box.height()));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

void drawSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color,
                qreal rotationDegrees) {
    if (!hasSymbol(name) || rect.isEmpty())
        return;
    const qreal side = std::min(rect.width(), rect.height());
    if (const StrokeMark* mark = strokeMark(name)) {
        // Strokes are drawn straight onto the device, never through a resampled image.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(rect.center());
        if (rotationDegrees != 0)
            painter.rotate(rotationDegrees);
        painter.translate(-side / 2, -side / 2);
        drawStrokeMark(painter, *mark, side, color);
        painter.restore();
        return;
    }
    // Draw at the device's resolution including the painter's own scaling.
    const qreal scale = painter.device()->devicePixelRatioF() *
                        std::max(std::abs(painter.worldTransform().m11()),
                                 std::abs(painter.worldTransform().m22()));
    const QImage image = symbolImage(name, side, color, std::max<qreal>(scale, 1));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = rect.center();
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
    m_name = name;
    describe();
    update();
}

void SymbolView::describe() {
    setAccessibleDescription(m_name == QLatin1String("externaldrive") ? localized("External drive")
                                                                      : QString());
}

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
    const qreal side = std::min<qreal>(m_size * boxScale, std::min(width(), height()));
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    drawSymbol(painter, m_name, box, resolvedColor(), m_rotation);
}

} // namespace brelo
