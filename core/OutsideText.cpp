/*
 * Cleans and shortens outside text for display. shownText works on whole code points, replacing
 * breaks and dropping controls, while boundedText counts graphemes through graphemeBoundaries.
 * Neither calls the other, so a caller that needs both applies both.
 */
#include "OutsideText.h"

#include <QTextBoundaryFinder>

namespace brelo {

namespace {

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isBreak(char32_t c) {
    return c == u'\t' || c == u'\n' || c == 0x0B || c == 0x0C || c == u'\r' || c == 0x85 ||
           c == 0x2028 || c == 0x2029;
}

} // namespace

QString shownText(const QString& text) {
    QList<char32_t> kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // Breaks are tested first: tabs and newlines are also Other_Control and would otherwise
        // vanish, joining the words around them.
        if (isBreak(c))
            kept.append(U' ');
        else if (!isBidiControl(c) && QChar::category(c) != QChar::Other_Control)
            kept.append(c);
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

QList<qsizetype> graphemeBoundaries(const QString& text) {
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        bounds << at;
    return bounds;
}

QString boundedText(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return text; // never more characters than UTF-16 units
    const QList<qsizetype> ends = graphemeBoundaries(text);
    if (ends.size() <= limit)
        return text;
    if (limit <= 0)
        return {};
    // One place is kept for the "…": "abcdef" with limit 4 cuts at ends[2] = 3 and gives "abc…".
    return text.left(limit >= 2 ? ends[limit - 2] : 0) + QStringLiteral("…");
}

} // namespace brelo
