/*
 * Puts off the application's icon lookup until the first framed window or dialog is about to show,
 * watching the application's events only until then.
 */
#include "WindowIcon.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace brelo {

WindowIconOnFirstWindow::WindowIconOnFirstWindow(std::function<QIcon()> lookUp)
    : m_lookUp(std::move(lookUp)) {
    qApp->installEventFilter(this);
}

WindowIconOnFirstWindow::~WindowIconOnFirstWindow() {
    if (!m_done)
        qApp->removeEventFilter(this);
}

bool WindowIconOnFirstWindow::eventFilter(QObject* watched, QEvent* event) {
    // A widget's show notice comes before its window is mapped, in time for the icon.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    const Qt::WindowType type = widget->windowType();
    // Child widgets, popups, tooltips and frameless windows pass by, leaving the filter in place
    // for a later window.
    if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog) ||
        widget->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    // The filter goes before the lookup runs, so a window shown meanwhile cannot start a second
    // one.
    m_done = true;
    qApp->removeEventFilter(this);
    QApplication::setWindowIcon(m_lookUp());
    return false;
}

} // namespace brelo
