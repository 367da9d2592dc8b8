#include "TextLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brelo {

TextLabel::TextLabel(const QString& text, const QFont& font, Theme::Ink ink, QWidget* parent)
    : QLabel(parent), m_color(ink) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextLabel::setPaintColor(PaintColor color) {
    m_color = std::move(color);
    update();
}

void TextLabel::setInk(Theme::Ink ink) { setPaintColor(ink); }

void TextLabel::setColor(const DynamicColor& color) { setPaintColor(color); }

void TextLabel::setColorFunction(std::function<QColor(const QPalette&)> color) {
    setPaintColor(std::move(color));
}

void TextLabel::setElide(Qt::TextElideMode mode) {
    m_elide = mode;
    updateGeometry();
    update();
}

void TextLabel::setWrapping(bool on) {
    m_wrap = on;
    setWordWrap(on);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(on);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void TextLabel::setTabularDigits(bool on) {
    m_tabular = on;
    updateGeometry();
    update();
}

void TextLabel::setMinimumScale(qreal scale) {
    m_minimumScale = std::clamp(scale, 0.1, 1.0);
    update();
}

QFont TextLabel::fittedFont() const {
    QFont f = font();
    if (m_minimumScale >= 1 || m_wrap)
        return f;
    const qreal available = contentsRect().width();
    const auto width = [&](const QFont& candidate) {
        return m_tabular ? Theme::tabularWidth(candidate, text())
                         : QFontMetricsF(candidate).horizontalAdvance(text());
    };
    const qreal full = width(f);
    if (full <= available || full <= 0)
        return f;
    const qreal scale = std::max(m_minimumScale, available / full);
    f.setPointSizeF(font().pointSizeF() * scale);
    return f;
}

QColor TextLabel::resolvedColor() const { return m_color.resolve(palette()); }

QString TextLabel::shownText() const {
    if (m_wrap || m_elide == Qt::ElideNone)
        return text();
    if (m_tabular && Theme::tabularWidth(fittedFont(), text()) <= contentsRect().width() + 0.5)
        return text();
    return QFontMetricsF(fittedFont()).elidedText(text(), m_elide, contentsRect().width());
}

QSize TextLabel::sizeHint() const {
    const QFontMetricsF fm(font());
    const qreal width =
        m_tabular ? Theme::tabularWidth(font(), text()) : fm.horizontalAdvance(text());
    const QMargins m = contentsMargins();
    if (m_wrap) {
        // One pixel of slack: whole-pixel metrics can be a fraction wider than the advance.
        const int w = int(std::ceil(std::min<qreal>(width, 300))) + 1;
        return {w + m.left() + m.right(), heightForWidth(w + m.left() + m.right())};
    }
    return {int(std::ceil(width)) + m.left() + m.right(),
            int(std::ceil(fm.height())) + m.top() + m.bottom()};
}

QSize TextLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    if (m_wrap) // the height follows the width; at least one line
        return {m.left() + m.right(),
                int(std::ceil(QFontMetricsF(font()).height())) + m.top() + m.bottom()};
    if (m_minimumScale < 1 || (m_elide != Qt::ElideNone && !m_tabular))
        return {m.left() + m.right(), sizeHint().height()};
    return sizeHint();
}

bool TextLabel::hasHeightForWidth() const { return m_wrap; }

int TextLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    if (!m_wrap)
        return sizeHint().height();
    const int inner = std::max(1, width - m.left() - m.right());
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, inner, 100000),
                                                      Qt::TextWordWrap | alignment(), text());
    return r.height() + m.top() + m.bottom();
}

void TextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(resolvedColor());
    const QFont drawn = fittedFont();
    painter.setFont(drawn);
    const QRect r = contentsRect();
    if (m_wrap) {
        painter.drawText(r, Qt::TextWordWrap | alignment(), text());
        return;
    }
    const QFontMetricsF fm(drawn);
    const qreal y = r.top() + (r.height() - fm.height()) / 2;
    if (m_tabular && Theme::tabularWidth(drawn, text()) <= r.width() + 0.5) {
        const qreal w = Theme::tabularWidth(drawn, text());
        qreal x = r.left();
        if (alignment() & Qt::AlignRight)
            x = r.right() + 1 - w;
        else if (alignment() & Qt::AlignHCenter)
            x = r.left() + (r.width() - w) / 2;
        Theme::drawTabular(painter, QPointF(x, y), drawn, text());
        return;
    }
    const QString shown = shownText();
    qreal x = r.left();
    const qreal w = fm.horizontalAdvance(shown);
    if (alignment() & Qt::AlignRight)
        x = r.right() + 1 - w;
    else if (alignment() & Qt::AlignHCenter)
        x = r.left() + (r.width() - w) / 2;
    painter.drawText(QPointF(x, y + fm.ascent()), shown);
}

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    return label;
}

} // namespace brelo
