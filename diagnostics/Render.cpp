/*
 * Turns widgets and tray glyphs into PNG files without showing a window on screen. A widget is
 * first laid out, then painted into an image at the scale from the environment, encoded in memory
 * and written to a path built from its name. Layout has to come first, because the image takes its
 * size from the widget. Failure travels as an empty value: a null image encodes to empty bytes,
 * and the callers test only those. The icon sheet shares the encoding and writing steps but draws
 * status images, and stops writing at the first failure.
 */
#include "Render.h"

#include "Fonts.h"
#include "Modes.h"
#include "SelfCheck.h"
#include "SharedFile.h"
#include "TrayGlyph.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>
#include <cstdio>

namespace brelo::diagnostics {

namespace {
constexpr int64_t defaultScale = 2;
// In device pixels, so at scale 2 a widget may be at most 8192 units on a side.
constexpr double maximumSide = 16384;

// A tray's own colour and the ink the item takes on it (the palette's text colour).
struct TrayBacking {
    const char* name;
    QColor background;
    QColor ink;
};
const TrayBacking trayBackings[] = {
    {"light", QColor(0xEC, 0xEC, 0xEC), QColor(Qt::black)},
    {"dark", QColor(0x2A, 0x2A, 0x2C), QColor(0xF2, 0xF2, 0xF2)},
};

// The item with a normal temperature in its tray slot (22 px high, as wide as the item).
QImage trayPicture(const TrayBacking& tray, bool highlighted, int scale) {
    constexpr int slotHeight = 22;
    const QImage item = renderStatusImage(
        glyphVariant(), statusLabel(QStringLiteral(" 52°"), tray.ink), scale, tray.ink, highlighted);
    if (item.isNull())
        return {};
    // Sized in real pixels: at scale 2 the slot is 44 high.
    QImage slot(item.width(), slotHeight * scale, QImage::Format_ARGB32);
    slot.fill(tray.background);
    QPainter painter(&slot);
    // With its device pixel ratio left above 1, the item would be drawn smaller than its pixel
    // size. The ratio is reset on a copy, so the painter maps pixels one to one.
    QImage pixels = item;
    pixels.setDevicePixelRatio(1);
    // Centres the item vertically: one 36 pixels high in a 44-pixel slot starts at 4.
    painter.drawImage(QPoint(0, (slot.height() - item.height()) / 2), pixels);
    return slot;
}
} // namespace

int64_t parseRenderScale(const std::optional<QByteArray>& value) {
    if (!value)
        return defaultScale;
    // toLongLong alone would accept blanks around the number. \z is used because $ would also
    // match before a final newline.
    static const QRegularExpression whole(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString text = QString::fromLatin1(*value);
    if (!whole.match(text).hasMatch())
        return defaultScale;
    bool ok = false;
    // Digits that overflow 64 bits clear ok and give the default. Zero and negative numbers do
    // pass, and renderToImage turns them down later.
    const qlonglong scale = text.toLongLong(&ok);
    return ok ? scale : defaultScale;
}

int64_t renderScale() {
    if (!qEnvironmentVariableIsSet("BRELO_RENDER_SCALE"))
        return parseRenderScale(std::nullopt);
    return parseRenderScale(qgetenv("BRELO_RENDER_SCALE"));
}

void layOutForRender(QWidget* widget) {
    // Must be set before show(), or a real window would appear.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->ensurePolished();
    // Twice: the first layout pass can change hints (polish, wrapped text).
    for (int pass = 0; pass < 2; ++pass) {
        QSize size = widget->sizeHint().expandedTo(widget->minimumSizeHint());
        // Equal limits mean a fixed width, which wins over the hint.
        if (widget->minimumWidth() == widget->maximumWidth())
            size.setWidth(widget->minimumWidth());
        // Follows the width step because the height of wrapped text depends on the final width.
        if (widget->hasHeightForWidth())
            size.setHeight(widget->heightForWidth(size.width()));
        // The maximum is applied last, so it wins if the limits conflict.
        size = size.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
        widget->resize(size);
        if (!widget->isVisible())
            widget->show();
        // Delivers the posted layout and polish events, so the second pass reads settled hints.
        QCoreApplication::processEvents();
    }
}

QImage renderToImage(QWidget* widget, int64_t scale) {
    // Calculated in double, so a huge scale can't overflow an int; the conversion happens only
    // after the limits are checked. A 320x200 widget at scale 2 gives 640x400, while a width of
    // 9000 gives 18000 and is refused.
    const double w = std::ceil(widget->width() * double(scale));
    const double h = std::ceil(widget->height() * double(scale));
    if (scale < 1 || w < 1 || h < 1 || w > maximumSide || h > maximumSide)
        return {};
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Lets the widget paint in its own units while the image holds scale times as many pixels.
    image.setDevicePixelRatio(double(scale));
    // A new QImage has undefined contents, so places the widget leaves unpainted would otherwise
    // show garbage.
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QByteArray pngBytes(const QImage& image) {
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // PNG stores colour not multiplied by alpha, hence the conversion from the premultiplied
    // format used for painting.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        return {};
    return bytes;
}

QString renderPath(const QString& name) {
    return QStringLiteral("/tmp/brelo-") + name + QStringLiteral(".png");
}

int renderViewToPNG(QWidget* widget, const QString& name) {
    layOutForRender(widget);
    const QByteArray png = pngBytes(renderToImage(widget, renderScale()));
    // A picture that can't be made, for example at scale 0, is reported on standard output and
    // still returns 0; only a failed write gives 1.
    if (png.isEmpty()) {
        printLine(QStringLiteral("render failed: ") + name);
        return 0;
    }
    // Passes the widget's size, not the image's: at scale 2 the line says 320x200 for a file of
    // 640x400 pixels.
    return writeRenderedPicture(name, png, widget->size());
}

int writeRenderedPicture(const QString& name, const QByteArray& png, QSize size) {
    const QString path = renderPath(name);
    if (!writeSharedFileOrWarn(path, png))
        return 1;
    printLine(QStringLiteral("ok %1 %2x%3").arg(path).arg(size.width()).arg(size.height()));
    return 0;
}

int renderIconSheet(const QString& folder) {
    // Comes before any drawing, since the labels are rendered as text.
    useFixedFonts();
    QString error;
    if (!ensurePrivateFolder(folder, &error)) {
        std::fprintf(stderr, "brelo: cannot use %s\n", qPrintable(error));
        return 1;
    }
    struct Sample {
        const char* key;
        const char* text;
    };
    const Sample samples[] = {{"hot", "67°"}, {"warm", "52°"}, {"cool", "38°"}, {"none", "—"}};
    // The first file that cannot be made ends the sheet: it is said, and nothing claims it.
    bool complete = true;
    // After a failure, later calls return at once. The loops still run to their end and draw their
    // images, but no further file is written.
    const auto writeImage = [&](const QImage& image, const QString& fileName) {
        if (!complete)
            return;
        const QString path = folder + QLatin1Char('/') + fileName;
        const QByteArray png = pngBytes(image);
        if (png.isEmpty()) {
            std::fprintf(stderr, "brelo: cannot draw %s\n", qPrintable(path));
            complete = false;
            return;
        }
        complete = writeSharedFileOrWarn(path, png);
    };
    const auto write = [&](MenubarGlyph::Variant variant, const QString& text, int scale,
                           const QString& fileName) {
        writeImage(
            renderStatusImage(variant, statusLabel(QStringLiteral(" ") + text, Qt::black), scale),
            fileName);
    };
    // Each variant gives five files: four samples at scale 2, such as the stem plus "-hot.png",
    // and one zoomed picture at scale 4.
    for (MenubarGlyph::Variant variant : MenubarGlyph::allVariants) {
        const QString stem = MenubarGlyph::variantName(variant);
        for (const Sample& s : samples)
            write(variant, QString::fromUtf8(s.text), 2,
                  stem + QLatin1Char('-') + QLatin1String(s.key) + QStringLiteral(".png"));
        write(variant, QStringLiteral("38°"), 4, stem + QStringLiteral("-zoom.png"));
    }

    // The item as a tray shows it, plain and with the open panel's highlight, on a light and
    // on a dark tray, at 1x and 2x: "tray-<light|dark>-<plain|highlighted>@<scale>x.png".
    for (const TrayBacking& tray : trayBackings) {
        // Two trays, two states and two scales make eight files.
        for (const bool highlighted : {false, true})
            for (const int scale : {1, 2})
                writeImage(trayPicture(tray, highlighted, scale),
                           QStringLiteral("tray-%1-%2@%3x.png")
                               .arg(QLatin1String(tray.name),
                                    highlighted ? QStringLiteral("highlighted")
                                                : QStringLiteral("plain"))
                               .arg(scale));
    }
    if (!complete)
        return 1;
    printLine(QStringLiteral("ok ") + folder);
    return 0;
}

} // namespace brelo::diagnostics
