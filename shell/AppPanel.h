// The panel of the running application: its window under the tray item, the controller that
// opens and closes it, and the input that drives them (the tray item's pointer signals, presses
// elsewhere on the desktop, presses inside the panel). Attaches itself to the delegate.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace brelo {

class AppDelegate;
class OutsideClickMonitor;
class PanelController;
class PanelView;
class PanelWindow;

class AppPanel : public QObject {
    Q_OBJECT

public:
    explicit AppPanel(AppDelegate& delegate, QObject* parent = nullptr);
    ~AppPanel() override;

    PanelController& controller() const { return *m_controller; }
    PanelWindow& window() const { return *m_window; }
    // The panel's content: built shortly after the icon is in the tray, or when the panel is
    // first measured or shown, whichever comes first; null before.
    PanelView* view() const { return m_view; }
    void buildView();
    // How long after the icon is docked the view is built.
    static constexpr int viewBuildDelayMs = 500;

    // Whether the panel fades in and out: always, except under the open/close and hover checks
    // unless BRELO_ANIM is set.
    static bool animates(bool uiOrHoverTest, bool animEnvironmentSet);

    // True while the Settings window shows; hover then never opens the panel.
    std::function<bool()> settingsWindowVisible = [] { return false; };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Surface;

    void applyModelChange();
    // A closed panel's view lets changes wait; it catches up when the panel opens.
    void setViewFollowing(bool on);

    AppDelegate& m_delegate;
    QWidget* m_content = nullptr; // owned by the window
    PanelView* m_view = nullptr;  // owned by m_content
    std::unique_ptr<PanelWindow> m_window;
    std::unique_ptr<Surface> m_surface;
    std::unique_ptr<OutsideClickMonitor> m_monitor;
    std::unique_ptr<PanelController> m_controller;
};

} // namespace brelo
