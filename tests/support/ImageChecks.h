// What a person would see in a rendered picture: not blank, ink inside a rectangle, a colour
// near a point. No stored images are compared.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSet>

#include <cmath>
#include <cstdlib>

namespace brelo::test {

inline int colourDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Share of pixels that differ from the background by more than 48 (sum over RGB).
inline double inkShare(const QImage& image, QRgb background) {
    if (image.isNull())
        return 0;
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += colourDistance(image.pixel(x, y), background) > 48;
    return double(ink) / (double(image.width()) * image.height());
}

inline int distinctColours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// Pixels in rect (image pixels) that stand out from the background there.
inline int inkIn(const QImage& image, QRect rect, QRgb background, int threshold = 60) {
    rect = rect.intersected(image.rect());
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += colourDistance(image.pixel(x, y), background) > threshold;
    return ink;
}

// Share of an image's pixels whose colour (straight, not premultiplied) lies within 60 of a
// colour.
inline double shareNear(const QImage& image, const QColor& colour) {
    if (image.isNull())
        return 0;
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            hits += colourDistance(image.pixelColor(x, y).rgb(), colour.rgb()) < 60;
    return double(hits) / (double(image.width()) * image.height());
}

// Pixels in rect within tolerance of a colour.
inline int pixelsNear(const QImage& image, QRect rect, QColor colour, int tolerance = 40) {
    rect = rect.intersected(image.rect());
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += colourDistance(image.pixel(x, y), colour.rgb()) <= tolerance;
    return n;
}

inline double meanLuminance(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum += (0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)) / 255.0;
        }
    return sum / (double(image.width()) * image.height());
}

} // namespace brelo::test
