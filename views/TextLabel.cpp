#include "TextLabel.h"

#include "LineBreaks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace brelo {

namespace {

const QString listSeparator = QStringLiteral(" · ");

// A " · " list broken between its parts only, as many parts on a line as fit; the separator at
// a break is dropped, so no line begins or ends with the dot. The lines are joined by line
// separators, the only breaks the layout makes (it lays such a text out without wrapping).
QString breakBetweenParts(const QString& text, const QFontMetricsF& fm, qreal width) {
    QStringList lines;
    QString line;
    for (const QString& part : text.split(listSeparator)) {
        const QString longer = line.isEmpty() ? part : line + listSeparator + part;
        if (line.isEmpty() || fm.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        lines << line;
        line = part;
    }
    lines << line;
    return lines.join(QChar(QChar::LineSeparator));
}

// A line of the layout as drawn: its part of the text, or, when a word too long for the line
// runs past it, that part cut with an ellipsis at the line's end.
bool runsPast(const QTextLine& line, qreal width) { return line.naturalTextWidth() > width + 0.5; }

QString lineText(const QTextLayout& layout, const QTextLine& line, const QFontMetricsF& fm,
                 qreal width) {
    QString part = withoutJoiners(layout.text().mid(line.textStart(), line.textLength()));
    part.remove(QChar(QChar::LineSeparator));
    return runsPast(line, width) ? fm.elidedText(part, Qt::ElideRight, width) : part;
}

// Where a line of this width starts inside a box of the given width, by the alignment.
qreal alignedX(Qt::Alignment alignment, qreal left, qreal boxWidth, qreal lineWidth) {
    if (alignment & Qt::AlignRight)
        return left + boxWidth - lineWidth;
    if (alignment & Qt::AlignHCenter)
        return left + (boxWidth - lineWidth) / 2;
    return left;
}

} // namespace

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
    updateSizePolicy();
}

void TextLabel::setLineSpacing(qreal extra) {
    m_lineSpacing = std::max<qreal>(0, extra);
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
    updateGeometry();
    update();
}

void TextLabel::setWrapWhenCut(bool on) {
    m_wrapWhenCut = on;
    updateSizePolicy();
}

void TextLabel::setKeptTail(const QString& tail) {
    m_keptTail = tail;
    update();
}

void TextLabel::setBalanced(bool on) {
    m_balanced = on;
    updateGeometry();
    update();
}

void TextLabel::updateSizePolicy() {
    // A text whose height follows its width takes the height its width needs: a fixed height
    // (the hint's, measured at some other width) would cut it or leave a gap.
    QSizePolicy policy = sizePolicy();
    const bool flowing = m_wrap || m_wrapWhenCut;
    policy.setVerticalPolicy(flowing ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(flowing);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

qreal TextLabel::naturalWidth(const QFont& f) const {
    return m_tabular ? Theme::tabularWidth(f, text()) : QFontMetricsF(f).horizontalAdvance(text());
}

QFont TextLabel::scaledFont(qreal scale) const {
    QFont f = font();
    if (scale < 1)
        f.setPointSizeF(font().pointSizeF() * scale);
    return f;
}

QFont TextLabel::fittedFont() const {
    if (m_minimumScale >= 1 || m_wrap)
        return font();
    const qreal available = contentsRect().width();
    const qreal full = naturalWidth(font());
    if (full <= available || full <= 0)
        return font();
    return scaledFont(std::max(m_minimumScale, available / full));
}

bool TextLabel::wrapsAt(qreal width) const {
    if (m_wrap)
        return true;
    return m_wrapWhenCut && naturalWidth(scaledFont(m_minimumScale)) > width + 0.5;
}

QFont TextLabel::wrapFont() const { return m_wrap ? font() : scaledFont(m_minimumScale); }

qreal TextLabel::layOutAt(QTextLayout& layout, const QString& text, qreal width,
                         qreal offset) const {
    layout.setText(text);
    layout.setFont(wrapFont());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(m_wrapWhenCut ? QTextOption::NoWrap : QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (line.lineNumber() > 0)
            y += m_lineSpacing;
        line.setPosition(QPointF(offset, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

qreal TextLabel::layOutLines(QTextLayout& layout, qreal width) const {
    if (m_wrapWhenCut)
        return layOutAt(layout, breakBetweenParts(text(), QFontMetricsF(wrapFont()), width), width,
                        0);
    // Japanese breaks between phrases (Chinese keeps its last two characters together), and a
    // program's or a file's name never at its hyphens; a phrase or a name longer than a whole
    // line breaks where Qt would break it.
    QString laidOut = joinPhrases(joinNames(text()));
    const auto runsPastAny = [](const QTextLayout& l, qreal lineWidth) {
        for (int i = 0; i < l.lineCount(); ++i)
            if (runsPast(l.lineAt(i), lineWidth))
                return true;
        return false;
    };
    qreal height = layOutAt(layout, laidOut, width, 0);
    if (laidOut != text() && runsPastAny(layout, width)) {
        laidOut = text();
        height = layOutAt(layout, laidOut, width, 0);
    }
    if (!m_balanced || layout.lineCount() < 2 || runsPastAny(layout, width))
        return height;
    // The narrowest width that keeps the number of lines, to a pixel.
    const int lines = layout.lineCount();
    qreal low = width / lines, high = width;
    QTextLayout trial;
    while (high - low > 1) {
        const qreal mid = (low + high) / 2;
        layOutAt(trial, laidOut, mid, 0);
        if (trial.lineCount() == lines && !runsPastAny(trial, mid))
            high = mid;
        else
            low = mid;
    }
    // Centred lines stay centred in the whole width.
    const qreal offset = alignedX(alignment(), 0, width, high);
    return layOutAt(layout, laidOut, high, offset);
}

QStringList TextLabel::linesAt(qreal width) const {
    QTextLayout layout;
    layOutLines(layout, width);
    const QFontMetricsF fm(wrapFont());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines << lineText(layout, layout.lineAt(i), fm, width);
    return lines;
}

QColor TextLabel::resolvedColor() const { return m_color.resolve(palette()); }

QString TextLabel::shownText() const {
    const qreal width = contentsRect().width();
    if (wrapsAt(width)) // a list's lines lost their separator at the breaks
        return linesAt(width).join(m_wrapWhenCut ? listSeparator : QString());
    if (m_elide == Qt::ElideNone)
        return text();
    if (m_tabular && Theme::tabularWidth(fittedFont(), text()) <= width + 0.5)
        return text();
    const QFontMetricsF fm(fittedFont());
    if (m_elide == Qt::ElideRight && !m_keptTail.isEmpty())
        return elidedWithTail(fm, width);
    return fm.elidedText(text(), m_elide, width);
}

QString TextLabel::elidedWithTail(const QFontMetricsF& fm, qreal width) const {
    const QString& whole = text();
    if (fm.horizontalAdvance(whole) <= width || !whole.endsWith(m_keptTail) ||
        whole.size() == m_keptTail.size())
        return fm.elidedText(whole, Qt::ElideRight, width);
    const QString head =
        fm.elidedText(whole.chopped(m_keptTail.size()), Qt::ElideRight,
                      width - fm.horizontalAdvance(m_keptTail));
    // No room even for an ellipsis before the tail: the whole text is cut as usual.
    if (head.isEmpty())
        return fm.elidedText(whole, Qt::ElideRight, width);
    return head + m_keptTail;
}

QStringList TextLabel::shownLines() const {
    const qreal width = contentsRect().width();
    if (wrapsAt(width))
        return linesAt(width);
    return {shownText()};
}

QSize TextLabel::sizeHint() const {
    const QFontMetricsF fm(font());
    const qreal width = naturalWidth(font());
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
    if (m_wrap || m_wrapWhenCut) // the height follows the width; at least one line
        return {m.left() + m.right(),
                int(std::ceil(QFontMetricsF(font()).height())) + m.top() + m.bottom()};
    if (m_minimumScale < 1 || (m_elide != Qt::ElideNone && !m_tabular))
        return {m.left() + m.right(), sizeHint().height()};
    return sizeHint();
}

bool TextLabel::hasHeightForWidth() const { return m_wrap || m_wrapWhenCut; }

int TextLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const qreal inner = std::max(1, width - m.left() - m.right());
    if (!wrapsAt(inner)) // one line (a text that fits, or is not wrapped at all)
        return int(std::ceil(QFontMetricsF(font()).height())) + m.top() + m.bottom();
    QTextLayout layout;
    return int(std::ceil(layOutLines(layout, inner))) + m.top() + m.bottom();
}

void TextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(resolvedColor());
    const QRect r = contentsRect();
    if (wrapsAt(r.width())) {
        // A word too long for its line ends in an ellipsis at the edge.
        QTextLayout layout;
        const qreal height = layOutLines(layout, r.width());
        qreal top = r.top();
        if (alignment() & Qt::AlignVCenter)
            top += (r.height() - height) / 2;
        else if (alignment() & Qt::AlignBottom)
            top += r.height() - height;
        const QFontMetricsF fm(wrapFont());
        painter.setFont(wrapFont());
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (!runsPast(line, r.width())) {
                line.draw(&painter, QPointF(r.left(), top));
                continue;
            }
            const QString cut = lineText(layout, line, fm, r.width());
            const qreal x = alignedX(alignment(), r.left(), r.width(), fm.horizontalAdvance(cut));
            painter.drawText(QPointF(x, top + line.y() + line.ascent()), cut);
        }
        return;
    }
    const QFont drawn = fittedFont();
    painter.setFont(drawn);
    const QFontMetricsF fm(drawn);
    const qreal y = r.top() + (r.height() - fm.height()) / 2;
    if (m_tabular && Theme::tabularWidth(drawn, text()) <= r.width() + 0.5) {
        const qreal w = Theme::tabularWidth(drawn, text());
        Theme::drawTabular(painter, QPointF(alignedX(alignment(), r.left(), r.width(), w), y),
                           drawn, text());
        return;
    }
    const QString shown = shownText();
    const qreal x = alignedX(alignment(), r.left(), r.width(), fm.horizontalAdvance(shown));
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
