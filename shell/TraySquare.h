// The square pictures handed to a StatusNotifierItem host. A square host shrinks a wide
// picture until the title is unreadable, so a showing title is drawn alone, its digits as
// tall as the square allows; otherwise the glyph fills it. Each size is drawn for itself (a
// host scaling one large picture down blurs the digits).
#pragma once

#include "TrayAppearance.h"
#include "TrayInk.h"

#include <QImage>

namespace brelo {

// The sides offered: GNOME's 16, the 22 most panels draw, 32 and 64 for larger and HiDPI
// panels.
inline constexpr int squareSides[] = {16, 22, 32, 64};

// The picture of side pixels. The temperature's digits alone, without the degree sign, as
// tall as the square allows and narrowed as far as it takes them to fit its width (three
// digits a little smaller than two, where narrowing alone would make them too thin).
QImage squareImage(const TrayAppearance& appearance, const TrayInk& ink, int side);

} // namespace brelo
