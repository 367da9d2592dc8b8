// A label for any text, outside data included: always plain text (never rich text), painted in
// a palette ink or a light/dark colour resolved at paint time, on one line elided at the tail or
// middle, or wrapped with its height following the width. Digits can sit in equal cells.
#pragma once

#include "Theme.h"

#include <QLabel>

#include <functional>

class QFontMetricsF;
class QTextLayout;

namespace brelo {

class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(const QString& text = {}, const QFont& font = Theme::font(13),
                       Theme::Ink ink = Theme::Ink::primary, QWidget* parent = nullptr);

    void setPaintColor(PaintColor color);
    void setInk(Theme::Ink ink);
    // A fixed light/dark colour instead of an ink.
    void setColor(const DynamicColor& color);
    // A colour computed from the palette at paint time (temperature colours).
    void setColorFunction(std::function<QColor(const QPalette&)> color);
    // One line, cut with an ellipsis at this side (Qt::ElideNone: never cut, never shrunk).
    void setElide(Qt::TextElideMode mode);
    // Wrapped lines; the height follows the width. A word too long for a line of its own is
    // cut with an ellipsis at the line's end rather than at the label's edge.
    void setWrapping(bool on);
    // Extra space between wrapped lines, in pixels.
    void setLineSpacing(qreal extra);
    // Digits laid out in equal cells (one line, never elided).
    void setTabularDigits(bool on);
    // A one-line text that does not fit first shrinks down to this share of its size, then
    // is elided (1 = never shrinks).
    void setMinimumScale(qreal scale);
    // With a minimum scale: a text that does not fit even at that size wraps onto more lines
    // at that size instead of being elided, breaking between the parts of a " · " list (the
    // separator at a break is dropped: no line begins or ends with it).
    void setWrapWhenCut(bool on);
    // One line elided at the tail: this ending of the text (a tag) keeps its width, and the
    // text before it is cut first.
    void setKeptTail(const QString& tail);
    // Wrapped lines of even length: the text is laid out at the narrowest width that needs no
    // more lines, so no word is left alone on the last line.
    void setBalanced(bool on);

    QColor resolvedColor() const;
    // The text as drawn at the current width (with an ellipsis where it is cut).
    QString shownText() const;
    // The lines the text is drawn on at the current width, as drawn.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintColor m_color;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    bool m_wrap = false;
    bool m_wrapWhenCut = false;
    bool m_tabular = false;
    qreal m_minimumScale = 1;
    qreal m_lineSpacing = 0;
    QString m_keptTail;
    bool m_balanced = false;

    qreal naturalWidth(const QFont& font) const;
    QFont scaledFont(qreal scale) const;
    QFont fittedFont() const;
    // Wrapped at this inner width: always when wrapping, else when cut at the minimum scale.
    bool wrapsAt(qreal width) const;
    QFont wrapFont() const;
    // Lays the text out in lines of width; returns the height of the lines.
    qreal layOutLines(QTextLayout& layout, qreal width) const;
    // The lines at one wrap width, placed at x offset.
    qreal layOutAt(QTextLayout& layout, const QString& text, qreal width, qreal offset) const;
    QString elidedWithTail(const QFontMetricsF& fm, qreal width) const;
    // Each line as drawn: its text, with an ellipsis where a word is too long for the line.
    QStringList linesAt(qreal width) const;
    void updateSizePolicy();
};

// A plain-text QLabel in a font (for the few places that want QLabel itself).
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

} // namespace brelo
