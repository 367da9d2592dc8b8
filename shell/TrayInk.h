// The colours the tray item is drawn in. They follow the tray it sits in, never the
// application's palette: a light desktop theme often has a dark panel, and the other way round.
// - An XEmbed tray that publishes its colours (foreground, error, warning, success) gets them.
// - Otherwise the tray's background decides: the ink is whichever of near-black and near-white
//   reads better on it, and the warm and hot colours take their variant for that background,
//   darkened or lightened toward the ink where they would not read on it.
// - A StatusNotifierItem host draws the picture as given and tells nothing of its background,
//   so the item brings its own: a dark rounded plate with light ink, which reads on a light
//   panel and on a dark one alike.
// Plain values and rules, so each is checked without a tray.
#pragma once

#include "Theme.h"
#include "TrayHost.h"

#include <QColor>

#include <cstdint>
#include <optional>

namespace brelo {

struct TrayInk {
    QColor glyph;     // the glyph and a normal temperature
    QColor secondary; // the dash without a reading
    QColor warm;      // at or above the warning level
    QColor hot;       // at or above the threshold
    // The item's own backing, drawn behind glyph and title; none on a tray whose background
    // the ink was chosen for.
    std::optional<QColor> plate;
    // The plate while the panel is open; the tint over the item otherwise.
    QColor highlight;
    bool operator==(const TrayInk&) const = default;
};

// contrastRatio and contrastOn come with Theme.h.

// The least contrast every ink keeps against what is behind it.
inline constexpr double minimumContrast = 4.5;
// What a colour the ink dims or moves toward the ink is taken to: a margin above the least
// (the enhanced level of 7 : 1), since a glyph's anti-aliased pixels are paler than its
// colour, and a thin stroke off the pixel grid (a dash at scale 2) has no solid pixel at all.
inline constexpr double adjustedContrast = 7.0;

// Ink for a tray whose background colour is known.
TrayInk inkOnBackground(const QColor& background);
// Ink from the tray's published colours. When the background is known as well and the
// published foreground would not read on it, the background decides instead.
TrayInk inkFromTrayColors(const TrayColors& colors, const std::optional<QColor>& background);
// The item with its own plate, for a host that tells nothing of its background; open: the
// colours for the lighter plate shown while the panel is open.
TrayInk plateInk(bool open = false);

// The title's colour for a peak temperature (none: no reading) at the given levels.
QColor titleInk(const TrayInk& ink, std::optional<int64_t> peak, int amberC, int redC);

} // namespace brelo
