#include "TrayInk.h"

#include "Theme.h"

#include <algorithm>
#include <cmath>

namespace brelo {

namespace {

QColor blend(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// The contrasts a colour is adjusted to, in order: with the margin, and where the background
// leaves no room for it (a mid grey), the least.
constexpr double adjustedTargets[] = {adjustedContrast, minimumContrast};

// The dash is dimmer than the glyph, as far as the contrast with a margin allows.
QColor dimmed(const QColor& ink, const QColor& background) {
    constexpr double most = 0.4, step = 0.05;
    for (const double target : adjustedTargets)
        for (double t = most; t > 0; t -= step) {
            const QColor c = blend(ink, background, t);
            if (contrastRatio(c, background) >= target)
                return c;
        }
    return ink;
}

// A colour that carries a meaning (warm, hot) as it is when it reads on the background; else
// moved toward the ink only as far as it takes to read there with the margin.
QColor readable(const QColor& color, const QColor& ink, const QColor& background) {
    if (contrastRatio(color, background) >= minimumContrast)
        return color;
    constexpr double step = 0.05;
    for (const double target : adjustedTargets)
        for (double t = step; t < 1; t += step) {
            const QColor c = blend(color, ink, t);
            if (contrastRatio(c, background) >= target)
                return c;
        }
    return ink;
}

const QColor darkInk(0x11, 0x11, 0x11);
const QColor lightInk(0xf5, 0xf5, 0xf5);
const QColor plateColor(0x26, 0x26, 0x26);
const QColor openPlateColor(0x45, 0x45, 0x45);

QColor tint(const QColor& ink) {
    QColor c = ink;
    c.setAlphaF(0.22f);
    return c;
}

} // namespace

TrayInk inkOnBackground(const QColor& background) {
    const QColor bg = laidOver(background, Qt::black);
    const bool darkOnIt = contrastRatio(darkInk, bg) >= contrastRatio(lightInk, bg);
    TrayInk ink;
    ink.glyph = darkOnIt ? darkInk : lightInk;
    ink.secondary = dimmed(ink.glyph, bg);
    // The warm and hot colours made for a light background are the darker ones.
    ink.warm = readable(darkOnIt ? Theme::amber().light : Theme::amber().dark, ink.glyph, bg);
    ink.hot = readable(darkOnIt ? Theme::red().light : Theme::red().dark, ink.glyph, bg);
    ink.highlight = tint(ink.glyph);
    return ink;
}

TrayInk inkFromTrayColors(const TrayColors& colors, const std::optional<QColor>& background) {
    if (background && contrastRatio(colors.foreground, *background) < minimumContrast)
        return inkOnBackground(*background);
    TrayInk ink;
    ink.glyph = colors.foreground;
    ink.secondary = background ? dimmed(colors.foreground, *background) : colors.foreground;
    ink.warm = background ? readable(colors.warning, ink.glyph, *background) : colors.warning;
    ink.hot = background ? readable(colors.error, ink.glyph, *background) : colors.error;
    ink.highlight = tint(ink.glyph);
    return ink;
}

TrayInk plateInk(bool open) {
    TrayInk ink;
    ink.plate = plateColor;
    ink.glyph = lightInk;
    // Each plate gets its own: the design's red reads on the dark plate, and only on the
    // lighter one of the open panel has it to move toward the ink (a pale red there).
    const QColor& behind = open ? openPlateColor : plateColor;
    ink.secondary = dimmed(lightInk, behind);
    ink.warm = readable(Theme::amber().dark, lightInk, behind);
    ink.hot = readable(Theme::red().dark, lightInk, behind);
    ink.highlight = openPlateColor;
    return ink;
}

QColor titleInk(const TrayInk& ink, std::optional<int64_t> peak, int amberC, int redC) {
    switch (temperatureLevel(peak, amberC, redC)) {
    case TemperatureLevel::none:
        return ink.secondary;
    case TemperatureLevel::red:
        return ink.hot;
    case TemperatureLevel::amber:
        return ink.warm;
    case TemperatureLevel::normal:
        break;
    }
    return ink.glyph;
}

} // namespace brelo
