// Offscreen pictures of views: lay a widget out at its natural size without a window, paint it
// into an image at a scale, and write it as a PNG at a fixed name under /tmp. Also the icon
// sheet of the tray item's glyphs.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace brelo::diagnostics {

// BRELO_RENDER_SCALE: a whole decimal number (optional sign) that fits 64 bits; 2 when the
// variable is absent or anything else.
int64_t renderScale();
int64_t parseRenderScale(const std::optional<QByteArray>& value);

// Polishes and lays the widget out at its natural size, without showing it on a screen:
// its own width (fixed or hinted) and the height that width needs.
void layOutForRender(QWidget* widget);

// The laid-out widget painted into an image of its size × scale (transparent where nothing
// paints). A null image for a scale below 1 or a side above 16384 pixels.
QImage renderToImage(QWidget* widget, int64_t scale);

// PNG bytes of an image; empty when it cannot be encoded.
QByteArray pngBytes(const QImage& image);

// "/tmp/brelo-<name>.png".
QString renderPath(const QString& name);

// Lays out, renders at renderScale() and writes "/tmp/brelo-<name>.png"; prints
// "ok <path> <W>x<H>" (size in device-independent pixels) or "render failed: <name>".
// Returns the exit status: 1 when the picture could not be written (said on standard error,
// no line on standard output), else 0.
int renderViewToPNG(QWidget* widget, const QString& name);
// Writes png to renderPath(name) and prints "ok <path> <W>x<H>" for size (device-independent
// pixels). The exit status: 1 when it could not be written (said on standard error, no line
// printed), else 0.
int writeRenderedPicture(const QString& name, const QByteArray& png, QSize size);

// Writes the 15 status images into folder (a private folder at a fixed name), then the item
// as a tray shows it, plain and highlighted, on a light and a dark tray at 1x and 2x, and
// prints "ok <folder>". Returns 0; when the folder cannot be used or a file cannot be made,
// says why on standard error, prints no "ok" line and returns 1.
int renderIconSheet(const QString& folder);

} // namespace brelo::diagnostics
