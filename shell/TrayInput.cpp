/*
 * Turns pointer input on the tray icon and in the panel into calls on the panel controller. Events
 * reach it by an application-wide filter, activations by the signal connected in attach; where the
 * tray widget exists, the activation is dropped so that one click is not handled twice. The filter
 * only observes: it returns false throughout, so events still reach their receivers.
 */
#include "TrayInput.h"

#include "PanelController.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace brelo {

// The controller and the panel are not owned and must outlive this object; a null panel only turns
// off the panel clicks.
TrayInput::TrayInput(PanelController& controller, QWidget* panel, QObject* parent)
    : QObject(parent), m_controller(controller), m_panel(panel) {
    qApp->installEventFilter(this);
}

TrayInput::~TrayInput() {
    qApp->removeEventFilter(this);
}

bool TrayInput::hasTrayWidget() {
    const auto widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget* w) {
        return w->objectName() == QLatin1String(trayWidgetName);
    });
}

void TrayInput::attach(QSystemTrayIcon* icon) {
    connect(icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // The event filter has already seen this click on the tray widget.
                if (hasTrayWidget())
                    return;
                // The argument of handleClickEdge is false for the press and true for the release,
                // so one trigger makes a whole click. Reasons other than Trigger and Context are
                // ignored.
                if (reason == QSystemTrayIcon::Trigger) {
                    m_controller.handleClickEdge(false);
                    m_controller.handleClickEdge(true);
                } else if (reason == QSystemTrayIcon::Context) {
                    m_controller.handleRightClick();
                }
            });
}

bool TrayInput::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::Enter && type != QEvent::Leave)
        return false;

    // A press in the panel, seen once at its window (its widgets pass it on to their parents).
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        // windowHandle() is null until the panel has a native window, and then no window matches.
        if (type == QEvent::MouseButtonPress && m_panel && window == m_panel->windowHandle() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_controller.handlePanelClick(true);
        return false;
    }

    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->objectName() != QLatin1String(trayWidgetName))
        return false;

    if (type == QEvent::Enter) {
        m_controller.hoverEntered();
    } else if (type == QEvent::Leave) {
        m_controller.hoverExited();
    } else {
        // Enter and Leave are handled above and other types were turned away at the top, so the
        // cast is to a real mouse event. A fast double click arrives as press, release, double
        // click, release and gives the edges false, true, false, true.
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton) {
            // A fast second press arrives as a double click; it is a press all the same.
            m_controller.handleClickEdge(type == QEvent::MouseButtonRelease);
        } else if (button == Qt::RightButton && type == QEvent::MouseButtonRelease) {
            m_controller.handleRightClick();
        }
    }
    return false;
}

} // namespace brelo
