// A borderless button that paints its own text, with an optional symbol before or after it:
// the link-like buttons of the Settings and About windows. Its text is shown exactly as given
// ("Download & Install" keeps its "&"), it reacts on its whole rectangle, and it can underline
// its text while the pointer is over it.
#pragma once

#include "Theme.h"
#include "Widgets.h"

namespace brelo {

class PlainTextButton : public PlainButton {
    Q_OBJECT
public:
    // A symbol beside the text: its name and its box size in pixels.
    struct Symbol {
        QString name;
        qreal size = 0;
    };

    PlainTextButton(const QString& text, const QFont& font, QWidget* parent = nullptr);

    QString label() const { return m_text; }
    void setLabel(const QString& text);
    void setLeadingSymbol(Symbol symbol, qreal spacing);
    void setTrailingSymbol(Symbol symbol, qreal spacing);
    // The colour of text and symbols (the accent colour unless set).
    void setColor(PaintColor color);
    void setUnderlineOnHover(bool on) { m_underlineOnHover = on; }
    QColor resolvedColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The accent colour of the palette (the highlight) as it reads for text on the window.
    static QColor accent(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal contentWidth() const;

    QString m_text;
    Symbol m_leading;
    Symbol m_trailing;
    qreal m_leadingSpacing = 0;
    qreal m_trailingSpacing = 0;
    PaintColor m_color;
    bool m_underlineOnHover = false;
};

} // namespace brelo
