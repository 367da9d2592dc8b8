// A label for any text, outside data included: always plain text (never rich text), painted in
// a palette ink or a light/dark colour resolved at paint time, on one line elided at the tail or
// middle, or wrapped with its height following the width. Digits can sit in equal cells.
#pragma once

#include "Theme.h"

#include <QLabel>

#include <functional>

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
    // Wrapped lines; the height follows the width.
    void setWrapping(bool on);
    // Digits laid out in equal cells (one line, never elided).
    void setTabularDigits(bool on);
    // A one-line text that does not fit first shrinks down to this share of its size, then
    // is elided (1 = never shrinks).
    void setMinimumScale(qreal scale);

    QColor resolvedColor() const;
    // The text as drawn at the current width (elided when cut).
    QString shownText() const;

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
    bool m_tabular = false;
    qreal m_minimumScale = 1;

    QFont fittedFont() const;
};

// A plain-text QLabel in a font (for the few places that want QLabel itself).
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

} // namespace brelo
