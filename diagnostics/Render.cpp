#include "Render.h"

#include "Fonts.h"
#include "Modes.h"
#include "SelfCheck.h"
#include "SharedFile.h"
#include "TrayGlyph.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>
#include <cstdio>

namespace brelo::diagnostics {

namespace {
constexpr int64_t defaultScale = 2;
constexpr double maximumSide = 16384;
} // namespace

int64_t parseRenderScale(const std::optional<QByteArray>& value) {
    if (!value)
        return defaultScale;
    static const QRegularExpression whole(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString text = QString::fromLatin1(*value);
    if (!whole.match(text).hasMatch())
        return defaultScale;
    bool ok = false;
    const qlonglong scale = text.toLongLong(&ok);
    return ok ? scale : defaultScale;
}

int64_t renderScale() {
    if (!qEnvironmentVariableIsSet("BRELO_RENDER_SCALE"))
        return parseRenderScale(std::nullopt);
    return parseRenderScale(qgetenv("BRELO_RENDER_SCALE"));
}

void layOutForRender(QWidget* widget) {
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->ensurePolished();
    // Twice: the first layout pass can change hints (polish, wrapped text).
    for (int pass = 0; pass < 2; ++pass) {
        QSize size = widget->sizeHint().expandedTo(widget->minimumSizeHint());
        if (widget->minimumWidth() == widget->maximumWidth())
            size.setWidth(widget->minimumWidth());
        if (widget->hasHeightForWidth())
            size.setHeight(widget->heightForWidth(size.width()));
        size = size.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
        widget->resize(size);
        if (!widget->isVisible())
            widget->show();
        QCoreApplication::processEvents();
    }
}

QImage renderToImage(QWidget* widget, int64_t scale) {
    const double w = std::ceil(widget->width() * double(scale));
    const double h = std::ceil(widget->height() * double(scale));
    if (scale < 1 || w < 1 || h < 1 || w > maximumSide || h > maximumSide)
        return {};
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(double(scale));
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
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        return {};
    return bytes;
}

QString renderPath(const QString& name) {
    return QStringLiteral("/tmp/brelo-") + name + QStringLiteral(".png");
}

void renderViewToPNG(QWidget* widget, const QString& name) {
    layOutForRender(widget);
    const QByteArray png = pngBytes(renderToImage(widget, renderScale()));
    if (png.isEmpty()) {
        printLine(QStringLiteral("render failed: ") + name);
        return;
    }
    const QString path = renderPath(name);
    // A failed write is reported on standard error; the result line stands all the same.
    writeSharedFileOrWarn(path, png);
    printLine(QStringLiteral("ok %1 %2x%3").arg(path).arg(widget->width()).arg(widget->height()));
}

int renderIconSheet(const QString& folder) {
    useFixedFonts();
    QString error;
    const bool usable = ensurePrivateFolder(folder, &error);
    if (!usable)
        std::fprintf(stderr, "brelo: %s\n", qPrintable(error));
    struct Sample {
        const char* key;
        const char* text;
    };
    const Sample samples[] = {{"hot", "67°"}, {"warm", "52°"}, {"cool", "38°"}, {"none", "—"}};
    const auto write = [&](MenubarGlyph::Variant variant, const QString& text, int scale,
                           const QString& fileName) {
        if (!usable)
            return;
        const QImage image =
            renderStatusImage(variant, statusLabel(QStringLiteral(" ") + text, Qt::black), scale);
        const QByteArray png = pngBytes(image);
        if (!png.isEmpty())
            writeSharedFileOrWarn(folder + QLatin1Char('/') + fileName, png);
    };
    for (MenubarGlyph::Variant variant : MenubarGlyph::allVariants) {
        const QString stem = MenubarGlyph::variantName(variant);
        for (const Sample& s : samples)
            write(variant, QString::fromUtf8(s.text), 2,
                  stem + QLatin1Char('-') + QLatin1String(s.key) + QStringLiteral(".png"));
        write(variant, QStringLiteral("38°"), 4, stem + QStringLiteral("-zoom.png"));
    }
    printLine(QStringLiteral("ok ") + folder);
    return 0;
}

} // namespace brelo::diagnostics
