// Shared look of every view: fonts by fractional pixel size, spacing, the text colours taken
// from the palette, the warning colours with a light and a dark form, the hairline and footer
// tints, number and time formatting, and the light and dark palettes the renderer uses.
// Colours are resolved from the painting widget's palette at paint time (never baked in), so
// a palette change only needs a repaint.
#pragma once

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QString>
#include <QTime>

#include <cstdint>
#include <functional>
#include <optional>

class QPainter;
class QPointF;

namespace brelo {

// A colour with a light and a dark form, picked by the palette it is drawn with.
struct DynamicColor {
    QColor light;
    QColor dark;
    QColor resolve(const QPalette& palette) const;
};

// Where a temperature stands against the warning levels.
enum class TemperatureLevel { none, normal, amber, red };

// Red at or above the red level, else amber at or above the amber level, else normal; none
// without a temperature. The red test comes first.
TemperatureLevel temperatureLevel(std::optional<int64_t> celsius, int amberLevel, int redLevel);

// The colour of a temperature: red / amber (dynamic), the primary text colour when normal,
// the secondary text colour without a temperature.
QColor temperatureColor(std::optional<int64_t> celsius, int amberLevel, int redLevel,
                        const QPalette& palette);

// The contrast ratio of two opaque colours, from 1 (same luminance) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// A colour that may be translucent, laid over an opaque background.
QColor laidOver(const QColor& ink, const QColor& background);
// The contrast of a colour that may be translucent against a background: laid over it first.
double contrastOn(const QColor& ink, const QColor& background);

namespace Theme {

// Text colours: the palette's window text at a fixed opacity.
enum class Ink { primary, secondary, tertiary };
// The opacities of the inks: secondary text reads at 4.5 : 1 or more on the window of either
// palette, tertiary at 3 : 1 or more, and secondary stays the stronger.
inline constexpr qreal primaryOpacity = 0.85;
inline constexpr qreal secondaryOpacity = 0.6;
inline constexpr qreal tertiaryOpacity = 0.45;

// Font weights the views use (CSS numbers, as QFont::Weight).
inline constexpr QFont::Weight light = QFont::Light;
inline constexpr QFont::Weight regular = QFont::Normal;
inline constexpr QFont::Weight medium = QFont::Medium;
inline constexpr QFont::Weight semibold = QFont::DemiBold;
inline constexpr QFont::Weight bold = QFont::Bold;

// The application's font family at a size in device-independent pixels (fractions kept). A
// weight above regular that the family has no face for becomes the nearest heavier face it
// has (DejaVu Sans has no medium: medium shows bold rather than falling back to regular).
QFont font(qreal px, QFont::Weight weight = regular);
// The weight of the face a font of that family would draw wanted with, by the rule above.
QFont::Weight faceWeight(const QFont& font, QFont::Weight wanted);

// Spacing where a stack uses the default spacing.
inline constexpr int spacing = 8;

// The appearance: dark when the palette's window colour has a lightness below 128.
bool isDark(const QPalette& palette);
// Picks one of two values by the palette's appearance.
template <typename T> T pick(const QPalette& palette, T dark, T lightValue) {
    return isDark(palette) ? dark : lightValue;
}

// Window text at the opacity of each ink.
QColor ink(const QPalette& palette, Ink which);
QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
// Window text at any opacity (hover and selection tints).
QColor primaryAt(const QPalette& palette, qreal opacity);

const DynamicColor& amber();
const DynamicColor& red();
const DynamicColor& green();
// Separator lines: primary at 0.11. Panel footer background: primary at 0.025.
QColor hairline(const QPalette& palette);
QColor footerTint(const QPalette& palette);
// Device pixels per unit of the painter: the picture's scale, which lives in the painter's
// device transform (a widget rendered into a 2x image still reports its own ratio, 1).
qreal deviceScale(const QPainter& painter);
// A separator is one device pixel thick at every scale: fills that line along one edge of
// rect, inside it, without antialiasing (so it always covers one row or column of pixels).
void paintHairline(QPainter& painter, const QRectF& rect, Qt::Edge edge, const QColor& color);

// A whole number with the locale's grouping ("1,234" in English); plain digits in C.
QString groupedNumber(uint64_t value, const QLocale& locale = QLocale());

// The locale's short time format reduced to hour and minute in its 12- or 24-hour habit
// ("HH:mm", "h:mm AP").
QString hourMinutePattern(const QLocale& locale = QLocale());
QString timeText(const QTime& time, const QLocale& locale = QLocale());

// The program's two palettes: the style's light palette and a dark one. The running program
// and the renderer draw with one of these, never with the palette the platform hands out.
QPalette lightPalette();
QPalette darkPalette();
// True when BRELO_LIGHT is exactly "1": windows that honour it use lightPalette().
bool lightForced();

// The desktop's own light or dark preference as the freedesktop portal tells it
// (org.freedesktop.appearance color-scheme: 0 none, 1 dark, 2 light).
enum class ColorScheme { noPreference, preferDark, preferLight };
ColorScheme colorSchemeFromPortal(uint value);
// Whether the desktop wants dark windows: the portal's preference where it states one, else
// the lightness of the platform palette's window (what Qt read from the platform theme or
// the desktop's colour scheme).
bool desktopPrefersDark(const QPalette& platform, ColorScheme scheme);
// The palette the program draws its windows in for that desktop state; BRELO_LIGHT forces
// the light one.
QPalette paletteForDesktop(const QPalette& platform, ColorScheme scheme);

// The outline of an empty control (a check box, a field's edge) against the palette's
// window: at least as distinct in the dark palette as the style draws it in the light one.
QColor controlOutline(const QPalette& palette);

// The least contrasts against what they stand on: text (links and warning texts included),
// marks that carry a meaning (ticks, dashes, chevrons), and the edge or empty track of a
// control, which in each palette reads at least as well as an empty check box there.
inline constexpr double textContrast = 4.5;
inline constexpr double markContrast = 3.0;
double boundaryContrast(const QPalette& palette);

// The colour with its hue and saturation kept, made darker (on a light background) or
// lighter (on a dark one) only as far as it takes to read at ratio there; the colour itself
// when it already does. A translucent colour is laid over the background first.
QColor readableOn(const QColor& color, const QColor& background, double ratio);

// The accent as text on the window: links and the symbols beside them.
QColor accentText(const QPalette& palette);
// The accent as a fill under text in the highlighted-text colour (the chosen segment).
QColor accentFill(const QPalette& palette);
// Amber and red as text on the window.
QColor amberText(const QPalette& palette);
QColor redText(const QPalette& palette);
// The colour of thin marks (dashes, chevrons): the secondary ink, which reads like text, so
// that even a stroke's partly covered pixels stand out from the window at 3 : 1.
QColor markInk(const QPalette& palette);
// The edge and the empty track of a switch or slider: readable on the window at
// boundaryContrast.
QColor controlBoundary(const QPalette& palette);
// The keyboard focus ring: the accent, as dark (light palette) or as light (dark palette) as
// it takes to read at markContrast against the window and against the tints the views lay on
// it (a hovered row, a picker's fill, a selected tab).
QColor focusRing(const QPalette& palette);
// The strongest tint of the primary colour a view lays on the window under a ring.
inline constexpr qreal strongestTint = 0.1;

// Digits laid out in equal cells (the widest digit's advance), so a number keeps its width
// while it changes. Other characters keep their own advance.
qreal tabularWidth(const QFont& font, const QString& text);
// Draws text so that its box starts at topLeft (ascent below it), digits in equal cells.
void drawTabular(QPainter& painter, const QPointF& topLeft, const QFont& font,
                 const QString& text);

} // namespace Theme

// A colour chosen once and resolved from the palette each time it is painted: an ink, a
// light/dark colour or a function of the palette (temperature colours).
class PaintColor {
public:
    PaintColor(Theme::Ink ink = Theme::Ink::primary) : m_ink(ink) {}
    PaintColor(const DynamicColor& color)
        : m_function([color](const QPalette& p) { return color.resolve(p); }) {}
    PaintColor(std::function<QColor(const QPalette&)> function) : m_function(std::move(function)) {}

    QColor resolve(const QPalette& palette) const {
        return m_function ? m_function(palette) : Theme::ink(palette, m_ink);
    }

private:
    Theme::Ink m_ink = Theme::Ink::primary;
    std::function<QColor(const QPalette&)> m_function;
};

} // namespace brelo
