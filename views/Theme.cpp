/*
 * Derives the colours widgets paint with from a QPalette, and adds the font, number, time and
 * equal-width digit helpers that go with them. The colour functions take the palette as an
 * argument, so a caller that asks again at paint time follows a palette change. isDark judges a
 * palette by its window colour, and light/dark pairs, outlines and contrast minimums build on that
 * answer. Colours that have to stay legible go through readableOn, which flattens translucency
 * with laidOver and then shifts lightness until contrastRatio is high enough. walkRuns is the
 * single walk behind both measuring and drawing tabular text.
 */
#include "Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace brelo {

// The side is picked on each call from the palette passed in, so a stored pair needs no update
// when the palette changes.
QColor DynamicColor::resolve(const QPalette& palette) const {
    return Theme::isDark(palette) ? dark : light;
}

// Both limits are inclusive. With amber at 60 and red at 70, a reading of 59 is normal, 60 and 69
// are amber, and 70 is red; no reading gives none.
TemperatureLevel temperatureLevel(std::optional<int64_t> celsius, int amberLevel, int redLevel) {
    if (!celsius)
        return TemperatureLevel::none;
    // Red is tested first because a red reading normally passes the amber limit as well; the other
    // way round it would stop at amber.
    if (*celsius >= redLevel)
        return TemperatureLevel::red;
    if (*celsius >= amberLevel)
        return TemperatureLevel::amber;
    return TemperatureLevel::normal;
}

// A missing reading is painted in the quieter secondary ink, so it doesn't look like a normal
// temperature, which gets the primary one.
QColor temperatureColor(std::optional<int64_t> celsius, int amberLevel, int redLevel,
                        const QPalette& palette) {
    switch (temperatureLevel(celsius, amberLevel, redLevel)) {
    case TemperatureLevel::none:
        return Theme::secondary(palette);
    case TemperatureLevel::red:
        return Theme::redText(palette);
    case TemperatureLevel::amber:
        return Theme::amberText(palette);
    case TemperatureLevel::normal:
        break;
    }
    return Theme::primary(palette);
}

namespace {

// Undoes the sRGB transfer curve for a channel in 0..1: linear near black, a power curve above.
// Luminance has to be summed from linear light, not from the stored values.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    // The colour may be held as HSL, so it is converted before its channels are read. Alpha plays
    // no part in the result.
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Source-over blending with an opaque result. The background's own alpha is not read. Black at
// alpha 0.25 over white gives 0 × 0.25 + 1 × 0.75 = 0.75 in each channel.
QColor laidOver(const QColor& ink, const QColor& background) {
    const double a = ink.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(float(mix(ink.redF(), background.redF())),
                            float(mix(ink.greenF(), background.greenF())),
                            float(mix(ink.blueF(), background.blueF())));
}

double contrastOn(const QColor& ink, const QColor& background) {
    return contrastRatio(laidOver(ink, background), background);
}

namespace Theme {

// Normal and lighter weights pass straight through. A heavier one is kept if the family has it,
// otherwise it moves up to the next heavier face, and stays as asked if there is none. With faces
// at 400 and 700, a wanted 600 becomes 700.
QFont::Weight faceWeight(const QFont& font, QFont::Weight wanted) {
    if (wanted <= QFont::Normal)
        return wanted;
    // The weights of the upright faces of the family the font resolves to (a desktop's
    // "Sans Serif" is an alias, not a family with faces of its own).
    static QHash<QString, QList<int>> known;
    const QString family = QFontInfo(font).family();
    auto it = known.find(family);
    if (it == known.end()) {
        QList<int> weights;
        for (const QString& style : QFontDatabase::styles(family))
            if (!QFontDatabase::italic(family, style))
                weights.append(QFontDatabase::weight(family, style));
        // Ascending order makes the first match in the search below the nearest heavier face.
        std::sort(weights.begin(), weights.end());
        it = known.insert(family, weights);
    }
    if (it->isEmpty() || it->contains(int(wanted)))
        return wanted;
    for (int weight : std::as_const(*it))
        if (weight >= int(wanted))
            return QFont::Weight(weight);
    return wanted;
}

QFont font(qreal px, QFont::Weight weight) {
    QFont f = QGuiApplication::font();
    qreal dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    // Points are 1/72 inch, so the pixel size is converted through the screen's logical DPI: 13 px
    // at 96 DPI is 13 × 72 / 96 = 9.75 pt. TextLabel scales this point size when it shrinks a
    // text.
    f.setPointSizeF(px * 72.0 / dpi);
    f.setWeight(faceWeight(f, weight));
    return f;
}

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor primaryAt(const QPalette& palette, qreal opacity) {
    QColor c = palette.color(QPalette::WindowText);
    // Replaces the alpha of the window text colour rather than multiplying it. The result is
    // translucent, so its contrast depends on what lies underneath.
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QColor ink(const QPalette& palette, Ink which) {
    switch (which) {
    case Ink::secondary:
        return primaryAt(palette, secondaryOpacity);
    case Ink::tertiary:
        return primaryAt(palette, tertiaryOpacity);
    case Ink::primary:
        break;
    }
    return primaryAt(palette, primaryOpacity);
}

QColor primary(const QPalette& palette) { return ink(palette, Ink::primary); }
QColor secondary(const QPalette& palette) { return ink(palette, Ink::secondary); }
QColor tertiary(const QPalette& palette) { return ink(palette, Ink::tertiary); }

const DynamicColor& amber() {
    static const DynamicColor c{QColor::fromRgbF(0.706f, 0.412f, 0.055f),
                                QColor::fromRgbF(0.96f, 0.70f, 0.28f)};
    return c;
}

const DynamicColor& red() {
    static const DynamicColor c{QColor::fromRgbF(0.753f, 0.212f, 0.173f),
                                QColor::fromRgbF(1.0f, 0.42f, 0.38f)};
    return c;
}

const DynamicColor& green() {
    static const DynamicColor c{QColor(0x34, 0xC7, 0x59), QColor(0x30, 0xD1, 0x58)};
    return c;
}

QColor hairline(const QPalette& palette) { return primaryAt(palette, 0.11); }
QColor footerTint(const QPalette& palette) { return primaryAt(palette, 0.025); }

qreal deviceScale(const QPainter& painter) {
    // The absolute value covers a flipped painter. A vertical scale of zero, as under a quarter
    // turn, falls back to 1 so that callers can divide by the result.
    const qreal scale = std::abs(painter.deviceTransform().m22());
    return scale > 0 ? scale : 1;
}

// Fills a strip one device pixel thick just inside the given edge of rect. At a scale of 2 the
// strip is 0.5 logical units, which a fixed thickness of 1 would double.
void paintHairline(QPainter& painter, const QRectF& rect, Qt::Edge edge, const QColor& color) {
    const qreal m11 = std::abs(painter.deviceTransform().m11());
    const qreal vertical = 1 / deviceScale(painter);
    const qreal horizontal = m11 > 0 ? 1 / m11 : 1;
    QRectF line = rect;
    switch (edge) {
    case Qt::TopEdge:
        line.setHeight(vertical);
        break;
    case Qt::BottomEdge:
        line.setTop(rect.bottom() - vertical);
        break;
    case Qt::LeftEdge:
        line.setWidth(horizontal);
        break;
    case Qt::RightEdge:
        line.setLeft(rect.right() - horizontal);
        break;
    }
    painter.save();
    // Antialiasing would spread a strip lying between two pixels over both and make it paler; save
    // and restore keep the change from the caller.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(line, color);
    painter.restore();
}

QString groupedNumber(uint64_t value, const QLocale& locale) {
    const QString text = locale.toString(qulonglong(value));
    return text.isEmpty() ? QString::number(qulonglong(value)) : text;
}

QString hourMinutePattern(const QLocale& locale) {
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    // Seconds go with the separator in front of them.
    static const QRegularExpression seconds(QStringLiteral("[^Hhm]?s+"));
    // "HH:mm:ss" becomes "HH:mm". The character class leaves out H, h and m, so a seconds field
    // that directly follows another field doesn't take a letter of it along.
    pattern.remove(seconds);
    // Day periods ("B", "b") of newer locale data are not understood here: show AM/PM.
    static const QRegularExpression dayPeriod(QStringLiteral("B+|b+"));
    pattern.replace(dayPeriod, QStringLiteral("AP"));
    return pattern.trimmed();
}

QString timeText(const QTime& time, const QLocale& locale) {
    return locale.toString(time, hourMinutePattern(locale));
}

QPalette lightPalette() {
    if (QStyle* style = QApplication::style())
        return style->standardPalette();
    return QPalette(QColor(0xEF, 0xEF, 0xEF));
}

QPalette darkPalette() {
    const QColor window(0x2A, 0x2A, 0x2C);
    const QColor text(0xF2, 0xF2, 0xF2);
    QPalette p(window);
    // setColor without a group writes the active, inactive and disabled groups alike. The disabled
    // colours must therefore be set after these, or they would be overwritten.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    // Controls (check boxes, text fields) sit a step lighter than the window, so an empty
    // box still shows where it is.
    p.setColor(QPalette::Base, QColor(0x41, 0x41, 0x44));
    p.setColor(QPalette::AlternateBase, QColor(0x48, 0x48, 0x4B));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3C));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x41, 0x9C, 0xFF));
    p.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3C));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    p.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4C));
    p.setColor(QPalette::Midlight, QColor(0x3F, 0x3F, 0x41));
    p.setColor(QPalette::Mid, QColor(0x2F, 0x2F, 0x31));
    p.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
    p.setColor(QPalette::Shadow, Qt::black);
    // Disabled controls lose their colour: a switched-off slider is grey, not accent blue.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                      QPalette::HighlightedText, QPalette::Link})
        p.setColor(QPalette::Disabled, role, QColor(0x7A, 0x7A, 0x7E));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x5A, 0x5A, 0x5E));
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0x32, 0x32, 0x34));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0x32, 0x32, 0x34));
    return p;
}

bool lightForced() {
    return qEnvironmentVariable("BRELO_LIGHT") == QLatin1String("1");
}

// Values other than 1 and 2 count as no preference, so an unknown number leaves the choice to the
// platform palette.
ColorScheme colorSchemeFromPortal(uint value) {
    switch (value) {
    case 1:
        return ColorScheme::preferDark;
    case 2:
        return ColorScheme::preferLight;
    default:
        return ColorScheme::noPreference;
    }
}

bool desktopPrefersDark(const QPalette& platform, ColorScheme scheme) {
    switch (scheme) {
    case ColorScheme::preferDark:
        return true;
    case ColorScheme::preferLight:
        return false;
    case ColorScheme::noPreference:
        break;
    }
    return isDark(platform);
}

// The platform palette is only asked whether it is dark. An explicit scheme outranks it, and
// BRELO_LIGHT set to exactly "1" outranks both.
QPalette paletteForDesktop(const QPalette& platform, ColorScheme scheme) {
    return !lightForced() && desktopPrefersDark(platform, scheme) ? darkPalette() : lightPalette();
}

QColor controlOutline(const QPalette& palette) {
    // darker(140) divides the brightness by 1.4 and lighter(110) multiplies it by 1.1, so a window
    // grey of 239 ends near 188.
    if (!isDark(palette))
        return palette.color(QPalette::Window).darker(140).lighter(110); // the style's own
    // Window text laid over the window at a quarter: about 2.2 : 1 on the dark window.
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    constexpr float share = 0.25f;
    return QColor::fromRgbF(window.redF() + (text.redF() - window.redF()) * share,
                            window.greenF() + (text.greenF() - window.greenF()) * share,
                            window.blueF() + (text.blueF() - window.blueF()) * share);
}

double boundaryContrast(const QPalette& palette) {
    return isDark(palette) ? 2.4 : 1.65;
}

// Returns an opaque colour: the given one, flattened, if it already reads well enough, else the
// first step towards white or black that does. Hue and saturation are held, so the colour stays
// recognisable.
QColor readableOn(const QColor& color, const QColor& background, double ratio) {
    const QColor bg = laidOver(background, Qt::black);
    const QColor start = laidOver(color, bg);
    // Aim a little above the ratio, so that rounding to whole channel values keeps it.
    const double target = ratio * 1.02;
    if (contrastRatio(start, bg) >= target)
        return start;
    // Moves towards whichever extreme contrasts more with the background, as that direction has
    // the most room to reach the target.
    const bool lighter = contrastRatio(Qt::white, bg) > contrastRatio(Qt::black, bg);
    const QColor hsl = start.toHsl();
    // Qt reports a hue of -1 for greys, which fromHslF does not accept; with no saturation, 0
    // serves as well.
    const float hue = std::max(0.0f, hsl.hslHueF());
    const float saturation = hsl.hslSaturationF();
    constexpr int steps = 256;
    const float from = hsl.lightnessF();
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / steps;
        const float lightness = lighter ? from + (1 - from) * t : from * (1 - t);
        const QColor c = QColor::fromHslF(hue, saturation, lightness).toRgb();
        if (contrastRatio(c, bg) >= target)
            return c;
    }
    // Reached when no step met the target. The extreme is the best this direction offers, but its
    // contrast can still be below the requested ratio.
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QColor accentText(const QPalette& palette) {
    return readableOn(palette.color(QPalette::Highlight), palette.color(QPalette::Window),
                      textContrast);
}

// Here the text colour takes the background's place in readableOn, and the fill is what gets
// adjusted; accentText does the reverse against the window.
QColor accentFill(const QPalette& palette) {
    // The fill moves away from the text on it: darker under white text, in either palette.
    return readableOn(palette.color(QPalette::Highlight),
                      palette.color(QPalette::HighlightedText), textContrast);
}

QColor amberText(const QPalette& palette) {
    return readableOn(amber().resolve(palette), palette.color(QPalette::Window), textContrast);
}

QColor redText(const QPalette& palette) {
    return readableOn(red().resolve(palette), palette.color(QPalette::Window), textContrast);
}

QColor markInk(const QPalette& palette) {
    // The secondary ink is translucent; readableOn flattens it over the window, so the mark comes
    // out opaque.
    return readableOn(secondary(palette), palette.color(QPalette::Window), textContrast);
}

QColor controlBoundary(const QPalette& palette) {
    // A little above the least, so the anti-aliased rim of a round track still reaches it.
    return readableOn(primaryAt(palette, 0.12), palette.color(QPalette::Window),
                      boundaryContrast(palette) * 1.1);
}

QColor focusRing(const QPalette& palette) {
    // The stronger the tint, the closer the window comes to the accent: read against it, the
    // ring reads on the plain window too.
    const QColor tinted = laidOver(primaryAt(palette, strongestTint), palette.color(QPalette::Window));
    return readableOn(palette.color(QPalette::Highlight), tinted, markContrast);
}

namespace {
// The widest of the ten digits sets the cell, so none overflows it and a changing number keeps its
// width.
qreal digitCell(const QFontMetricsF& fm) {
    qreal cell = 0;
    for (char d = '0'; d <= '9'; ++d)
        cell = std::max(cell, fm.horizontalAdvance(QChar(d)));
    return cell;
}

// Calls visit(run, isDigit, x) for each run of digits / other characters.
template <typename Visit>
qreal walkRuns(const QFontMetricsF& fm, const QString& text, Visit visit) {
    const qreal cell = digitCell(fm);
    qreal x = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool digit = text[i].isDigit();
        qsizetype j = i;
        while (j < text.size() && text[j].isDigit() == digit)
            ++j;
        const QString run = text.mid(i, j - i);
        if (digit) {
            for (QChar ch : run) {
                // Each digit is visited alone and centred in its cell, so a narrow 1 has equal
                // space on both sides. With cells of 8 and a colon 3 wide, "12:05" has cells at 0,
                // 8, 19 and 27, the colon at 16, and a total width of 35.
                visit(QString(ch), true, x + (cell - fm.horizontalAdvance(ch)) / 2);
                x += cell;
            }
        } else {
            // Other characters stay together as one run, which keeps their kerning and shaping.
            visit(run, false, x);
            x += fm.horizontalAdvance(run);
        }
        i = j;
    }
    return x;
}
} // namespace

qreal tabularWidth(const QFont& font, const QString& text) {
    const QFontMetricsF fm(font);
    // The visitor does nothing; only the final x counts. Sharing the walk with drawTabular keeps
    // the measured width equal to the drawn one, which TextLabel relies on when it aligns the
    // text.
    return walkRuns(fm, text, [](const QString&, bool, qreal) {});
}

void drawTabular(QPainter& painter, const QPointF& topLeft, const QFont& font,
                 const QString& text) {
    painter.save();
    painter.setFont(font);
    const QFontMetricsF fm(font);
    // drawText places text by its baseline, so the ascent is added to the top edge the caller
    // gives.
    const qreal baseline = topLeft.y() + fm.ascent();
    walkRuns(fm, text, [&](const QString& run, bool, qreal x) {
        painter.drawText(QPointF(topLeft.x() + x, baseline), run);
    });
    painter.restore();
}

} // namespace Theme
} // namespace brelo
