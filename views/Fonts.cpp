/*
 * Sets the application font and its CJK substitutes, and tests whether a font can draw a text by
 * laying it out and looking at the resulting glyphs.
 */
#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

namespace brelo {

namespace {
const QStringList& cjkFamilies() {
    static const QStringList families{QStringLiteral("WenQuanYi Micro Hei"),
                                      QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("Noto Sans CJK TC")};
    return families;
}
} // namespace

void addCjkFallback() {
    QFont::insertSubstitutions(QGuiApplication::font().family(), cjkFamilies());
}

void useFixedFonts() {
    const QString family = QStringLiteral("DejaVu Sans");
    if (QFontDatabase::families().contains(family)) {
        QFont f(family);
        // 13 pixels at 96 dpi are 13 * 72 / 96 = 9.75 points.
        f.setPointSizeF(13 * 72.0 / 96.0);
        QGuiApplication::setFont(f);
    }
    // Comes after setFont(), because the substitutes are attached to the application font's
    // current family.
    addCjkFallback();
}

bool fontCovers(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Glyph runs exist just for laid-out lines, so lines are created until the text is used up.
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // Index 0 is a font's missing-glyph box. An empty text has no runs and counts as covered.
        for (quint32 index : run.glyphIndexes())
            if (index == 0)
                return false;
    }
    return true;
}

} // namespace brelo
