#include "AppPanel.h"

#include "AppDelegate.h"
#include "AppShortcuts.h"
#include "AppStore.h"
#include "DesktopInput.h"
#include "PanelController.h"
#include "PanelView.h"
#include "PanelWindow.h"
#include "Settings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace brelo {

namespace {

// Holds the panel's view once it is built: sized like the window, measured like the view.
// (A layout would measure the view through the view's own layout, not as the view does.)
class ViewHolder : public QWidget {
public:
    void hold(QWidget* view) {
        m_view = view;
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
        updateGeometry();
    }
    QSize sizeHint() const override { return m_view ? m_view->sizeHint() : QSize(); }
    bool hasHeightForWidth() const override { return m_view && m_view->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        return m_view ? m_view->heightForWidth(width) : -1;
    }

protected:
    bool event(QEvent* event) override {
        // The view's own size changed: the window's layout hears it from here.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override {
        if (m_view)
            m_view->setGeometry(rect());
    }

private:
    QWidget* m_view = nullptr;
};

} // namespace

// The panel's window as the controller sees it. Before the panel is measured or shown, its
// view is built (when that has not happened yet) and brought up to date; from the moment it
// has closed until the next open, the view lets changes wait.
class AppPanel::Surface : public PanelSurface {
public:
    explicit Surface(AppPanel& panel) : m_panel(panel), m_window(*panel.m_window) {
        m_window.onWillClose = [this] {
            if (onWillClose)
                onWillClose();
        };
        m_window.onDidClose = [this] {
            m_panel.setViewFollowing(false);
            if (onDidClose)
                onDidClose();
        };
    }

    bool isShown() const override { return m_window.isShown(); }
    void show(const PanelAnchor& anchor, bool activate) override {
        m_panel.setViewFollowing(true);
        m_window.show(anchor, activate);
        if (!m_window.isShown())
            m_panel.setViewFollowing(false); // dropped: no close notice will come
    }
    void performClose() override { m_window.performClose(); }
    void activate() override { m_window.activate(); }
    bool holdsFocus() const override { return m_window.holdsFocus(); }
    QSizeF contentSize() const override { return m_window.contentSize(); }
    void setContentSize(const QSizeF& size) override { m_window.setContentSize(size); }
    double fittingHeight(double width) override {
        m_panel.setViewFollowing(true);
        return m_window.fittingHeight(width);
    }
    void setAnchor(const PanelAnchor& anchor) override { m_window.setAnchor(anchor); }
    QRect frame() const override { return m_window.frame(); }
    std::optional<bool> pointerOver(int margin) const override {
        return m_window.pointerOver(margin);
    }

private:
    AppPanel& m_panel;
    PanelWindow& m_window;
};

bool AppPanel::animates(bool uiOrHoverTest, bool animEnvironmentSet) {
    return !uiOrHoverTest || animEnvironmentSet;
}

AppPanel::AppPanel(AppDelegate& delegate, QObject* parent)
    : QObject(parent), m_delegate(delegate) {
    AppStore& store = delegate.store();
    const LaunchOptions& options = delegate.options();
    // The view goes in here once it is needed (see buildView).
    m_content = new ViewHolder;
    m_window = std::make_unique<PanelWindow>(
        m_content, animates(options.uiTest || options.hoverTest, qEnvironmentVariableIsSet("BRELO_ANIM")));
    m_surface = std::make_unique<Surface>(*this);
    m_monitor = makeOutsideClickMonitor(m_window.get());

    TrayItem& tray = delegate.trayItem();
    PanelController::Host host;
    fillDesktopInput(host);
    host.buttonRect = [&tray] { return tray.geometry(); };
    host.setHighlight = [&delegate](bool on) { delegate.setHighlight(on); };
    host.hoverSetting = [&store] { return store.settings().hoverOpen(); };
    host.settingsWindowVisible = [this] { return settingsWindowVisible(); };
    host.log = popoverLog;
    m_controller = std::make_unique<PanelController>(*m_surface, *m_monitor, &store, host);
    PanelController* panel = m_controller.get();

    connect(&tray, &TrayItem::pressed, panel, [panel] { panel->handleClickEdge(false); });
    connect(&tray, &TrayItem::released, panel, [panel] { panel->handleClickEdge(true); });
    connect(&tray, &TrayItem::entered, panel, &PanelController::hoverEntered);
    connect(&tray, &TrayItem::left, panel, &PanelController::hoverExited);
    connect(&delegate, &AppDelegate::contextMenuTracking, panel,
            &PanelController::setSuppressHover);
    connect(&delegate, &AppDelegate::modelApplied, this, &AppPanel::applyModelChange);
    // Built once the icon is in the tray, so that neither waits for the other.
    connect(&tray, &TrayItem::dockedChanged, this, [this](bool docked) {
        if (docked)
            QTimer::singleShot(viewBuildDelayMs, this, &AppPanel::buildView);
    });
    qApp->installEventFilter(this);
    delegate.panel = panel;
    installAppShortcuts(m_window.get(), delegate, [&delegate] {
        if (delegate.windows.openSettingsFromPanel)
            delegate.windows.openSettingsFromPanel();
    });
}

void AppPanel::buildView() {
    if (m_view)
        return;
    AppDelegate& delegate = m_delegate;
    AppStore& store = delegate.store();
    m_view = new PanelView(store, store.settings(), [&delegate] {
        if (delegate.windows.openSettingsFromPanel)
            delegate.windows.openSettingsFromPanel();
    });
    m_view->setFollowing(m_window->isShown());
    static_cast<ViewHolder*>(m_content)->hold(m_view);
}

void AppPanel::setViewFollowing(bool on) {
    if (on)
        buildView();
    if (m_view)
        m_view->setFollowing(on);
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
