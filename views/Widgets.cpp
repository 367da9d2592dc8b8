/*
 * Implements the shared widgets and the helpers they draw with. Painting follows stored state:
 * setters, timer ticks and hover changes store a value and call update(), and the paint handlers
 * read it back. Divider edges live in a dynamic property, so any widget can carry them without a
 * special base class. The animation switch is one global that spinners consult as they are shown.
 */
#include "Widgets.h"

#include "KeyboardFocus.h"
#include "Theme.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace brelo {

// Requests made while one is pending fold into it. The zero timer has the owner as its context, so
// Qt drops the call if the owner is destroyed first. The callback also uses this object, which
// must therefore last as long as the owner.
void NextTurn::request() {
    if (m_queued)
        return;
    m_queued = true;
    QTimer::singleShot(0, m_owner, [this] {
        // Cleared before the action runs, so a request made from inside the action queues another
        // turn instead of being lost.
        m_queued = false;
        m_action();
    });
}

namespace {
bool g_animations = true;
}

Spinner::Spinner(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(22, 20);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // With 30 degrees every 40 ms, twelve ticks make a full turn in 480 ms; the modulo keeps
        // the angle below 360.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    setObjectName(QStringLiteral("spinner"));
    installAccessibility();
}

void Spinner::addAccessibleState(QAccessible::State& state) const {
    state.busy = true;
}

QSize Spinner::sizeHint() const { return {22, 20}; }

bool Spinner::isTurning() const { return m_timer->isActive(); }

// Running timers are not touched: a spinner already on screen keeps its state until it is next
// hidden and shown.
void Spinner::setAnimationsEnabled(bool on) { g_animations = on; }
bool Spinner::animationsEnabled() { return g_animations; }

void Spinner::showEvent(QShowEvent* event) {
    if (g_animations)
        m_timer->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event) {
    // The angle is kept, so the arc goes on from where it stopped when shown again.
    m_timer->stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A small control's ring (16 px) scaled to 0.6 about the centre.
    const qreal d = 16 * 0.6;
    // The ring is 9.6 wide, so in the 22 × 20 box its top left corner is at (6.2, 5.2).
    const QRectF ring(QPointF((width() - d) / 2, (height() - d) / 2), QSizeF(d, d));
    QPen track(Theme::primaryAt(palette(), 0.12), 1.5);
    painter.setPen(track);
    painter.drawEllipse(ring);
    QPen arc(Theme::secondary(palette()), 1.5);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise when positive. Negating
    // the growing angle turns the 100 degree arc clockwise.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

void setDividers(QWidget* widget, Qt::Edges edges) {
    if (dividers(widget) == edges)
        return;
    widget->setProperty("dividers", int(edges));
    widget->update();
}

Qt::Edges dividers(const QWidget* widget) {
    // A widget without the property yields an invalid variant, which toInt reads as 0: no edges.
    return Qt::Edges(widget->property("dividers").toInt());
}

void paintDividers(QWidget& widget) {
    const Qt::Edges edges = dividers(&widget);
    if (!edges)
        return;
    QPainter painter(&widget);
    const QColor color = Theme::hairline(widget.palette());
    for (Qt::Edge edge : {Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge, Qt::RightEdge})
        if (edges & edge)
            Theme::paintHairline(painter, QRectF(widget.rect()), edge, color);
}

Hairline::Hairline(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setDividers(this, Qt::BottomEdge);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setDividers(this, Qt::RightEdge);
    }
    setObjectName(QStringLiteral("hairline"));
}

QSize Hairline::sizeHint() const { return {1, 1}; }

void Hairline::paintEvent(QPaintEvent*) { paintDividers(*this); }

PlainButton::PlainButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    showFocusRing(this);
}

void PlainButton::setHoverOpacity(qreal opacity) {
    m_hoverOpacity = opacity;
    update();
}

void PlainButton::setCornerRadius(qreal radius) {
    m_radius = radius;
    update();
}

QSize PlainButton::sizeHint() const {
    // The content's layout decides the size; the fixed values serve only a button without a
    // layout.
    return layout() ? layout()->sizeHint() : QSize(16, 16);
}

QSize PlainButton::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize(0, 0);
}

bool PlainButton::hasHeightForWidth() const {
    return layout() ? layout()->hasHeightForWidth() : false;
}

int PlainButton::heightForWidth(int width) const {
    // The total height includes the layout's margins; -1 is Qt's answer for no preferred height.
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void PlainButton::paintEvent(QPaintEvent*) {
    if (!m_hovering || m_hoverOpacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = Theme::primaryAt(palette(), m_hoverOpacity);
    if (m_radius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, tint);
    } else {
        painter.fillRect(rect(), tint);
    }
}

void PlainButton::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void PlainButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void PlainButton::hideEvent(QHideEvent* event) {
    // A button can be hidden while the pointer is over it; resetting here keeps the tint from
    // still being there when it is shown again.
    setHovering(false);
    QAbstractButton::hideEvent(event);
}

void PlainButton::keyPressEvent(QKeyEvent* event) {
    // Enter on the number pad arrives with KeypadModifier, so that one is masked out. Other
    // modifiers, as in Ctrl+Return, leave the key to the base class, which also handles Space.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Every hover change passes through here, so the repaint and the signal happen only when the value
// really changes, even if a leave and a hide follow each other.
void PlainButton::setHovering(bool on) {
    if (m_hovering == on)
        return;
    m_hovering = on;
    update();
    emit hoveringChanged(on);
}

} // namespace brelo
