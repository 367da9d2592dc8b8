#include "AppPanel.h"

#include "AppDelegate.h"
#include "AppStore.h"
#include "DesktopInput.h"
#include "PanelController.h"
#include "PanelView.h"
#include "PanelWindow.h"
#include "Settings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace brelo {

bool AppPanel::animates(bool uiOrHoverTest, bool animEnvironmentSet) {
    return !uiOrHoverTest || animEnvironmentSet;
}

AppPanel::AppPanel(AppDelegate& delegate, QObject* parent)
    : QObject(parent), m_delegate(delegate) {
    AppStore& store = delegate.store();
    const LaunchOptions& options = delegate.options();
    auto* view = new PanelView(store, store.settings(), [&delegate] {
        if (delegate.windows.openSettingsFromPanel)
            delegate.windows.openSettingsFromPanel();
    });
    m_window = std::make_unique<PanelWindow>(
        view, animates(options.uiTest || options.hoverTest, qEnvironmentVariableIsSet("BRELO_ANIM")));
    m_monitor = makeOutsideClickMonitor(m_window.get());

    TrayItem& tray = delegate.trayItem();
    PanelController::Host host;
    fillDesktopInput(host);
    host.buttonRect = [&tray] { return tray.geometry(); };
    host.setHighlight = [&delegate](bool on) { delegate.setHighlight(on); };
    host.hoverSetting = [&store] { return store.settings().hoverOpen(); };
    host.settingsWindowVisible = [this] { return settingsWindowVisible(); };
    host.log = popoverLog;
    m_controller = std::make_unique<PanelController>(*m_window, *m_monitor, &store, host);
    PanelController* panel = m_controller.get();

    connect(&tray, &TrayItem::pressed, panel, [panel] { panel->handleClickEdge(false); });
    connect(&tray, &TrayItem::released, panel, [panel] { panel->handleClickEdge(true); });
    connect(&tray, &TrayItem::entered, panel, &PanelController::hoverEntered);
    connect(&tray, &TrayItem::left, panel, &PanelController::hoverExited);
    connect(&delegate, &AppDelegate::contextMenuTracking, panel,
            &PanelController::setSuppressHover);
    connect(&delegate, &AppDelegate::modelApplied, this, &AppPanel::applyModelChange);
    qApp->installEventFilter(this);
    delegate.panel = panel;
}

AppPanel::~AppPanel() {
    qApp->removeEventFilter(this);
    if (m_delegate.panel == m_controller.get())
        m_delegate.panel = nullptr;
}

void AppPanel::applyModelChange() {
    if (m_controller->isShown() && !m_controller->machine().closing)
        m_controller->openSingleDriveIfNeeded();
    m_controller->resizePopover(false);
}

bool AppPanel::eventFilter(QObject* watched, QEvent* event) {
    // A left press in the panel, seen once at its window (widgets pass presses to parents).
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType() &&
        static_cast<QWindow*>(watched) == m_window->windowHandle() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_controller->handlePanelClick(true);
    return false;
}

} // namespace brelo
