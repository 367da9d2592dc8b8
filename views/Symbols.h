// Symbol images by name ("exclamationmark.triangle.fill", "chevron.right", ...): one-colour SVGs
// built into the program, tinted with any colour when they are painted, sharp at any scale.
#pragma once

#include "Accessibility.h"
#include "Theme.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace brelo {

// True when a symbol of that name ships.
bool hasSymbol(const QString& name);

// Paints the symbol fitted into rect (aspect kept, centred) in one colour; nothing for an
// unknown name. rotationDegrees turns it about the centre.
void drawSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color,
                qreal rotationDegrees = 0);

// The symbol as an image of size × size device-independent pixels at a pixel ratio.
QImage symbolImage(const QString& name, qreal size, const QColor& color, qreal pixelRatio = 1);

// A symbol at a text size: the image's box is 1.25 × the size, since the images keep a margin
// around their drawing. Coloured by an ink, a light/dark colour or a colour function resolved
// at paint time. A screen reader sees a picture; the external drive's has the description
// "External drive".
class SymbolView : public QWidget, public AccessibleTraits {
    Q_OBJECT
public:
    static constexpr qreal boxScale = 1.25;

    SymbolView(const QString& name, qreal size, Theme::Ink ink = Theme::Ink::primary,
               QWidget* parent = nullptr);

    QString symbolName() const { return m_name; }
    void setSymbol(const QString& name);
    void setPaintColor(PaintColor color);
    void setInk(Theme::Ink ink);
    void setColor(const DynamicColor& color);
    void setColorFunction(std::function<QColor(const QPalette&)> color);
    void setRotation(qreal degrees);
    QColor resolvedColor() const;

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    QString m_name;
    qreal m_size;
    PaintColor m_color;
    qreal m_rotation = 0;
};

} // namespace brelo
