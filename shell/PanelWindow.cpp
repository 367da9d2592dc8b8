#include "PanelWindow.h"

#include "DesktopInput.h"
#include "KeyboardFocus.h"
#include "Localization.h"
#include "PanelPlacement.h"
#include "TrayHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace brelo {

PanelWindow::PanelWindow(QWidget* content, bool animated, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::NoDropShadowWindowHint),
      m_content(content), m_animated(animated && platformSetsOpacity()), m_fade(new QPropertyAnimation(this)) {
    setObjectName(QStringLiteral("BreloPanel"));
    // What a screen reader calls the window.
    setWindowTitle(QStringLiteral("Brelo"));
    setAccessibleName(localized("Brelo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_content);
    setFixedSize(panelWidth, panelMinHeight);

    m_fade->setTargetObject(this);
    m_fade->setPropertyName("windowOpacity");
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_closing)
            finishClose();
    });
    // The application turns inactive when a window of another one takes the focus. A panel
    // shown without the focus (opened by hover) and never clicked into stays.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive && m_hadFocus && isVisible())
                    performClose();
            });
}

bool PanelWindow::isShown() const {
    return isVisible(); // also while it fades out
}

void PanelWindow::show(const PanelAnchor& anchor, bool activate) {
    if (m_closing)
        return; // still fading out; the caller closes leftovers before it shows
    m_anchor = anchor;
    m_hadFocus = false;
    m_focusFirst = true;
    // A panel opened by hover must not take the focus; a later click into it activates it.
    setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    place();
    m_fade->stop();
    if (m_animated) {
        setWindowOpacity(0.0);
        m_fade->setDuration(openFadeMs);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
    } else {
        setWindowOpacity(1.0);
    }
    QWidget::show();
    if (m_animated)
        m_fade->start();
    if (activate)
        this->activate();
}

void PanelWindow::performClose() {
    if (m_closing || !isVisible())
        return;
    m_closing = true;
    if (onWillClose)
        onWillClose();
    m_fade->stop();
    if (m_animated) {
        m_fade->setDuration(closeFadeMs);
        m_fade->setStartValue(windowOpacity());
        m_fade->setEndValue(0.0);
        m_fade->start();
    } else {
        hide();
        QTimer::singleShot(0, this, [this] {
            if (m_closing)
                finishClose();
        });
    }
}

void PanelWindow::finishClose() {
    hide();
    setWindowOpacity(1.0);
    m_closing = false;
    if (onDidClose)
        onDidClose();
}

void PanelWindow::activate() {
    raise();
    activateWindow();
    // Hiding the panel ends its activation among the widgets at once, while the window system's
    // notice that the focus left it comes a little later. Opened again before that notice, the
    // window still holds the focus as far as the window system knows: no activation notice
    // comes, and without this the panel would show with no control focused.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
}

bool PanelWindow::holdsFocus() const {
    return windowHandle() && QGuiApplication::focusWindow() == windowHandle();
}

bool PanelWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        m_hadFocus = true;
        // Each opening starts on the first control, whether the panel was opened by a click
        // or from the keyboard.
        if (m_focusFirst) {
            m_focusFirst = false;
            if (QWidget* first = firstFocusStop(m_content))
                first->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    // Sent before the window is mapped: the panel belongs to the tray icon, never in the
    // taskbar or the pager (a window manager forgets the hint each time it is hidden).
    if (event->type() == QEvent::Show && windowHandle())
        keepOffTaskbar(windowHandle());
    return QWidget::event(event);
}

QSizeF PanelWindow::contentSize() const {
    return QSizeF(size());
}

void PanelWindow::setContentSize(const QSizeF& size) {
    setFixedSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    if (isVisible())
        place();
}

double PanelWindow::fittingHeight(double width) {
    m_content->ensurePolished();
    if (layout())
        layout()->activate();
    const int w = static_cast<int>(std::lround(width));
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(w)
                                          : m_content->sizeHint().height();
}

void PanelWindow::setAnchor(const PanelAnchor& anchor) {
    m_anchor = anchor;
    if (isVisible())
        place();
}

QRect PanelWindow::frame() const {
    return isShown() ? frameGeometry() : QRect();
}

std::optional<bool> PanelWindow::pointerOver(int margin) const {
    if (!isShown())
        return false;
    // X11 tells where the pointer is relative to the window as it is mapped.
    if (const std::optional<QPoint> at = pointerInWindow(winId()))
        return QRect(QPoint(0, 0), size()).adjusted(-margin, -margin, margin, margin).contains(*at);
    // Elsewhere the pointer is known only while it is over one of our windows.
    if (onX11())
        return std::nullopt;
    return underMouse();
}

bool PanelWindow::platformSetsOpacity() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void PanelWindow::place() {
    // The screen of the icon or the pointer; without either, the primary screen's.
    QScreen* screen = nullptr;
    if (!m_anchor.icon.isEmpty())
        screen = QGuiApplication::screenAt(m_anchor.icon.center());
    else if (m_anchor.pointer)
        screen = QGuiApplication::screenAt(*m_anchor.pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move(panelOrigin(m_anchor, screen->availableGeometry(), size(), screen->geometry()));
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        performClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelWindow::closeEvent(QCloseEvent* event) {
    // A close from the window manager goes through the same notices. The application's own
    // close of every window on quit is let through, or the quit would be refused.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    performClose();
}

} // namespace brelo
