// Small widgets every view uses: an activity spinner, a hairline separator and a plain button
// whose whole area is clickable and that paints its own hover tint (its children only show
// content).
#pragma once

#include "Accessibility.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace brelo {

// Runs an action once on the owner's next event-loop turn however often it is asked for
// before then. The settings announce a change before they store it, often several at once:
// views read them through one of these. Nothing runs once the owner is gone.
class NextTurn {
public:
    NextTurn(QObject* owner, std::function<void()> action)
        : m_owner(owner), m_action(std::move(action)) {}
    void request();

private:
    QObject* m_owner;
    std::function<void()> m_action;
    bool m_queued = false;
};

// A small circular activity indicator: an arc turning in a 22 × 20 box. Its timer runs only
// while it is shown and animations are on; with animations off it shows a still arc. Screen
// readers know it as a busy progress indicator, named by what is going on.
class Spinner : public QWidget, public AccessibleTraits {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool isTurning() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::ProgressBar; }
    void addAccessibleState(QAccessible::State& state) const override;

    // Process-wide switch for every animation of the views (on by default).
    static void setAnimationsEnabled(bool on);
    static bool animationsEnabled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class QTimer* m_timer;
    int m_angle = 0;
};

// Dividers: a widget names the edges along which it carries a hairline (one device pixel in
// the hairline colour) and calls paintDividers from its paintEvent, after its own painting.
// The names are kept on the widget as its "dividers" property (Qt::Edges), which is also what
// checks of the rendered pictures look for.
void setDividers(QWidget* widget, Qt::Edges edges);
Qt::Edges dividers(const QWidget* widget);
void paintDividers(QWidget& widget);

// A 1 px tall (or wide) strip carrying a divider: a separator between stacked views.
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A button drawn by its content: a tint of the primary colour at hoverOpacity while the
// pointer is over it (0 = none), optionally with rounded corners. Child widgets should be
// transparent to the mouse so a click anywhere reaches the button. It takes the keyboard
// focus (Tab or a click), shows the focus ring, and Space, Return or Enter press it.
class PlainButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
public:
    explicit PlainButton(QWidget* parent = nullptr);

    bool hovering() const { return m_hovering; }
    void setHoverOpacity(qreal opacity);
    void setCornerRadius(qreal radius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void hoveringChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void setHovering(bool on);

private:
    bool m_hovering = false;
    qreal m_hoverOpacity = 0;
    qreal m_radius = 0;
};

} // namespace brelo
