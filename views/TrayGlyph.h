// The tray item's picture: the drive glyph (three variants) and the temperature title beside
// it. The tray, the About view, the mock menu bar of the screenshot scenes and the icon sheet
// all paint through these functions. Sizes are in device-independent pixels; the glyph box is
// 19.8 × 16.2.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace brelo {

namespace MenubarGlyph {
enum class Variant { lid = 0, lidvent = 1, system = 2 };
inline constexpr Variant allVariants[] = {Variant::lid, Variant::lidvent, Variant::system};
// "lid", "lidvent", "system".
QString variantName(Variant variant);
// Exactly "lid", "lidvent" or "system"; anything else gives lid.
Variant variantFromText(const QString& text);
// The box the glyph is drawn in.
inline constexpr QSizeF glyphSize{19.8, 16.2};
// The symbol the system variant shows.
inline constexpr const char* systemSymbol = "externaldrive";
} // namespace MenubarGlyph

// The process-wide variant, from BRELO_GLYPH on first use; it does not change afterwards.
MenubarGlyph::Variant glyphVariant();

// The title font: 11.5 px medium (digits are laid in equal cells when drawn).
const QFont& menubarFont();

// The tray title: text, font and colour.
struct StatusLabel {
    QString text;
    QColor color;
    QFont font;
    // Width with digits in equal cells, and line height.
    qreal width() const;
    qreal height() const;
    // Draws the title with its box's top-left corner at topLeft.
    void paint(QPainter& painter, const QPointF& topLeft) const;
};
StatusLabel statusLabel(const QString& text, const QColor& color);

// Draws the glyph outline of a variant fitted into rect: a 22 × 18 design box with y growing
// upward, filled once with the even-odd rule (body and lid solid, light and vent holes).
// The system variant draws nothing here.
void drawDriveGlyph(MenubarGlyph::Variant variant, QPainter& painter, const QRectF& rect,
                    const QColor& color = Qt::black);

// The glyph of a variant fitted into a 19.8 × 16.2 box scaled to rect (the system variant
// shows the "externaldrive" symbol, 16 × 16 of that box).
void paintStatusGlyph(MenubarGlyph::Variant variant, QPainter& painter, const QRectF& rect,
                      const QColor& color);
// The part of a glyph box that the lid and lidvent outlines cover.
QRectF glyphOutlineRect(const QRectF& rect);

// The glyph alone as an image of 19.8 × 16.2 at a pixel ratio (the system variant shows the
// "externaldrive" symbol; an empty image when that symbol is missing).
QImage makeStatusGlyph(MenubarGlyph::Variant variant, qreal scale,
                       const QColor& color = Qt::black);

// A rounded backing of one colour over box, behind the glyph and the title.
void paintStatusBacking(QPainter& painter, const QRectF& box, const QColor& color, qreal radius);
// The item's highlight while its panel is open: a rounded backing over box in the glyph's
// colour, translucent, so that it reads on a light and a dark tray alike.
void paintStatusHighlight(QPainter& painter, const QRectF& box, const QColor& glyphColor);

// The whole item: glyph, then the title at x 19.8, vertically centred on whole device pixels;
// width ceil(title width) + 19.8, height 16.2, pixels each × scale rounded up. RGBA,
// transparent background, or the highlight's backing when highlighted; a valid plate colour is
// drawn as a rounded backing of its own instead. A null image when no image of that size can be
// made. Given a height (a tray slot lower than the item), the item is drawn for it: the glyph's
// box scaled to that height, the title as it is.
QImage renderStatusImage(MenubarGlyph::Variant variant, const StatusLabel& title, qreal scale,
                         const QColor& glyphColor = Qt::black, bool highlighted = false,
                         const QColor& plate = QColor(),
                         qreal height = MenubarGlyph::glyphSize.height());
// The same without a title: the glyph alone on the same backing, 19.8 × 16.2 (or scaled to a
// height). Uses no font.
QImage renderGlyphImage(MenubarGlyph::Variant variant, qreal scale,
                        const QColor& glyphColor = Qt::black, bool highlighted = false,
                        const QColor& plate = QColor(),
                        qreal height = MenubarGlyph::glyphSize.height());
// The item's size in device-independent pixels for a title (none: the glyph alone), at the
// item's height or a lower one.
QSizeF statusImageSize(const StatusLabel& title, qreal height = MenubarGlyph::glyphSize.height());
QSizeF glyphImageSize(qreal height = MenubarGlyph::glyphSize.height());

} // namespace brelo
