#include "KeyboardFocus.h"

#include "Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <algorithm>

namespace brelo {

namespace {

bool takesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

struct Walk {
    QWidget* root;
    QList<QWidget*> stops;
    QSet<QWidget*> seen;

    void layout(QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* w = item->widget())
                widget(w);
            else if (QLayout* inner = item->layout())
                this->layout(inner);
        }
    }

    void widget(QWidget* w) {
        if ((w->isWindow() && w != root) || seen.contains(w))
            return;
        seen.insert(w);
        if (w != root && takesTab(w))
            stops.append(w);
        if (QLayout* l = w->layout())
            layout(l);
        if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget())
            widget(scroll->widget());
        // Stops that no layout holds keep their place after the others.
        for (QObject* child : w->children())
            if (auto* c = qobject_cast<QWidget*>(child))
                widget(c);
    }
};

// The listed stop that is or holds the focus widget, or -1.
qsizetype indexOfFocus(const QList<QWidget*>& order) {
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (const qsizetype i = order.indexOf(w); i >= 0)
            return i;
        if (w->isWindow())
            break;
    }
    return -1;
}

void scrollIntoView(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(widget, 0, 0);
            return;
        }
        if (w->isWindow())
            return;
    }
}

// The ring: a transparent overlay in the target's parent, a little larger than the target,
// stacked above its siblings. Being a focus frame keeps it out of what screen readers list.
class FocusRing : public QFocusFrame {
public:
    static constexpr int margin = 3;

    explicit FocusRing(QWidget* parent) : QFocusFrame(parent) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    // The widget the ring is drawn around, and the one holding the focus (the same, or a
    // part of it).
    QWidget* target() const { return m_target; }
    QWidget* focus() const { return m_focus; }

    void attach(QWidget* host, QWidget* focus) {
        m_focus = focus;
        if (m_target == host) {
            place();
            return;
        }
        unwatch();
        m_target = host;
        place();
    }

    void detach() {
        unwatch();
        m_target = nullptr;
        m_focus = nullptr;
        hide();
    }

    void place() {
        QWidget* parent = ringParent();
        if (!parent || !m_target->isVisible()) {
            hide();
            return;
        }
        if (parentWidget() != parent)
            setParent(parent);
        // The target and the widgets between it and the ring's parent: a move of any of
        // them moves the ring.
        unwatch();
        for (QWidget* w = m_target; w && w != parent; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.append(w);
        }
        const QRect target(m_target->mapTo(parent, QPoint(0, 0)), m_target->size());
        const QRect wanted = target.adjusted(-margin, -margin, margin, margin);
        setGeometry(wanted & parent->rect());
        m_ring = wanted.translated(-geometry().topLeft());
        raise();
        show();
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (std::none_of(m_watched.cbegin(), m_watched.cend(),
                         [watched](const QPointer<QWidget>& w) { return w.data() == watched; }))
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ParentChange:
            place();
            break;
        case QEvent::Hide:
            if (watched == m_target)
                hide();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        if (!m_target)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Where the parent cuts the ring off (a row as wide as the panel), it runs just
        // inside the target instead.
        const QRectF ring = QRectF(m_ring & rect()).adjusted(1, 1, -1, -1);
        const QPalette& pal = m_target->palette();
        // A line of the window colour inside the ring keeps it apart from the control's own
        // edge or fill (an accent-coloured groove or segment).
        p.setPen(QPen(pal.color(QPalette::Window), 1));
        p.drawRoundedRect(ring.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        p.setPen(QPen(Theme::focusRing(pal), 2));
        p.drawRoundedRect(ring, 4, 4);
    }

private:
    // The nearest of the target's first few ancestors with room for the whole ring (a name
    // button that fills its field), else the target's parent, which then cuts the ring off
    // (a row as wide as the panel).
    QWidget* ringParent() const {
        if (!m_target || !m_target->parentWidget())
            return nullptr;
        QWidget* parent = m_target->parentWidget();
        QWidget* p = parent;
        for (int level = 0; level < 4 && p && !p->isWindow(); ++level, p = p->parentWidget()) {
            const QRect target(m_target->mapTo(p, QPoint(0, 0)), m_target->size());
            if (p->rect().contains(target.adjusted(-margin, -margin, margin, margin)))
                return p;
        }
        return parent;
    }

    void unwatch() {
        for (const QPointer<QWidget>& w : std::as_const(m_watched))
            if (w)
                w->removeEventFilter(this);
        m_watched.clear();
    }

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_focus;
    QList<QPointer<QWidget>> m_watched;
    QRect m_ring;
};

QPointer<FocusRing>& ringHolder() {
    static QPointer<FocusRing> ring;
    return ring;
}

// The one ring, made in the parent of the first widget it is drawn around (it moves to the
// parent of each next one).
FocusRing* ringFor(QWidget* widget) {
    QPointer<FocusRing>& holder = ringHolder();
    if (!holder)
        holder = new FocusRing(widget->parentWidget());
    return holder;
}

constexpr const char* hostProperty = "focusRingHost";

QWidget* ringHost(QWidget* widget) {
    auto* host = qobject_cast<QWidget*>(widget->property(hostProperty).value<QObject*>());
    return host && host->isAncestorOf(widget) ? host : widget;
}

// A control of the program's windows that takes the focus by Tab; not a window, nor a part of a
// pop-up (a picker's list, a menu).
bool showsRing(QWidget* widget) {
    if (widget->isWindow() || !widget->parentWidget() || !takesTab(widget))
        return false;
    const Qt::WindowType type = widget->window()->windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

// A field the user types in: the ring shows wherever the typing goes.
bool isTextEntry(const QWidget* widget) {
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    return edit && !edit->isReadOnly();
}

bool onlyModifier(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

// Follows the input and the focus of the whole application: whether the keyboard or a pointer
// was used last, and which control the ring goes around.
class FocusWatch : public QObject {
public:
    using QObject::QObject;

    bool keyboardInUse = false;

    void show(QWidget* widget) { ringFor(widget)->attach(ringHost(widget), widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (event->spontaneous() && !onlyModifier(static_cast<QKeyEvent*>(event)->key()))
                keyUsed();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (event->spontaneous())
                pointerUsed();
            break;
        case QEvent::FocusIn:
            if (watched->isWidgetType())
                focusIn(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::FocusOut:
            if (FocusRing* ring = ringHolder(); ring && ring->focus() == watched)
                ring->detach();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool wanted(QWidget* widget, Qt::FocusReason reason) const {
        if (isTextEntry(widget))
            return true;
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        case Qt::MouseFocusReason:
            return false;
        default:
            // A window opened, or a pop-up closed, by a key.
            return keyboardInUse;
        }
    }

    void focusIn(QWidget* widget, Qt::FocusReason reason) {
        if (!showsRing(widget))
            return;
        if (wanted(widget, reason))
            show(widget);
        else if (FocusRing* ring = ringHolder(); ring && ring->focus() == widget)
            ring->detach();
    }

    // A key shows where the focus is, also where it does not move it (Tab with one stop).
    void keyUsed() {
        keyboardInUse = true;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !showsRing(focus))
            return;
        if (FocusRing* ring = ringHolder(); ring && ring->focus() == focus && ring->isVisible())
            return;
        show(focus);
    }

    void pointerUsed() {
        keyboardInUse = false;
        // A click on the control with the focus, or on nothing that takes it, hides the ring;
        // a field being typed in keeps it.
        FocusRing* ring = ringHolder();
        if (ring && ring->focus() && !isTextEntry(ring->focus()))
            ring->detach();
    }
};

FocusWatch* focusWatch() {
    static QPointer<FocusWatch> watch;
    if (!watch && qApp) {
        watch = new FocusWatch(qApp);
        qApp->installEventFilter(watch);
    }
    return watch;
}

} // namespace

QList<QWidget*> focusOrder(QWidget* root) {
    Walk walk{root, {}, {}};
    if (root)
        walk.widget(root);
    return walk.stops;
}

bool isFocusStop(QWidget* widget) {
    if (!widget->isVisible() || !widget->isEnabled() || !takesTab(widget))
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QButtonGroup* group = button->group();
        if (group && group->exclusive() && group->checkedButton() &&
            group->checkedButton() != button)
            return false;
    }
    return true;
}

bool moveFocus(QWidget* root, bool next) {
    const QList<QWidget*> order = focusOrder(root);
    if (order.isEmpty())
        return false;
    const qsizetype count = order.size();
    const qsizetype at = indexOfFocus(order);
    for (qsizetype step = 1; step <= count; ++step) {
        qsizetype i = at < 0 ? (next ? step - 1 : count - step)
                             : (at + (next ? step : -step) + count) % count;
        QWidget* w = order[i];
        if (!isFocusStop(w))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        scrollIntoView(w);
        return true;
    }
    return false;
}

QWidget* firstFocusStop(QWidget* root) {
    for (QWidget* w : focusOrder(root))
        if (isFocusStop(w))
            return w;
    return nullptr;
}

void installFocusRings() {
    focusWatch();
}

void showFocusRing(QWidget*) {
    focusWatch();
}

void setFocusRingHost(QWidget* widget, QWidget* host) {
    if (widget && host && host->isAncestorOf(widget))
        widget->setProperty(hostProperty, QVariant::fromValue(static_cast<QObject*>(host)));
}

void handFocusTo(QWidget* widget, bool ringShown) {
    if (widget)
        widget->setFocus(ringShown ? Qt::OtherFocusReason : Qt::ActiveWindowFocusReason);
}

QWidget* focusRingTarget() {
    FocusRing* r = ringHolder();
    return r && r->isVisible() ? r->target() : nullptr;
}

void notePointerInput() {
    if (FocusWatch* watch = focusWatch())
        watch->keyboardInUse = false;
}

} // namespace brelo
