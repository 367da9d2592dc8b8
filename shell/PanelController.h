// Opens and closes the panel from tray clicks, hover and outside clicks. The panel state
// machine says what the program wants; the surface does it, possibly late, dropped or
// animated, and its notices settle the machine. Timers re-check their conditions when they
// run, and each acts only for the show or close that scheduled it.
#pragma once

#include "ClickPair.h"
#include "HoverExitGuard.h"
#include "OutsideClickMonitor.h"
#include "PanelSurface.h"
#include "PopoverMachine.h"

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

namespace brelo {

class AppStore;

class PanelController : public QObject {
    Q_OBJECT

public:
    // What the controller needs from the rest of the application.
    struct Host {
        // Whether the tray button exists, and its screen rectangle (empty without geometry).
        std::function<bool()> buttonExists = [] { return true; };
        std::function<QRect()> buttonRect = [] { return QRect(); };
        std::function<void(bool)> setHighlight = [](bool) {};
        // The user's hover-to-open setting.
        std::function<bool()> hoverSetting = [] { return false; };
        std::function<bool()> settingsWindowVisible = [] { return false; };
        std::function<bool()> appActive = [] { return false; };
        // Whether any mouse button is down, anywhere on the desktop where that can be known.
        std::function<bool()> mouseButtonsPressed = [] { return false; };
        // The platform's pointer position, and whether it means anything outside our windows.
        std::function<QPointF()> systemPointer = [] { return QPointF(); };
        bool pointerIsGlobal = true;
        // Whether a press the outside-click monitor reports can be the press of a click on the
        // item (whose host tells of the click only once the button is released).
        bool outsidePressMayBeOnItem = true;
        // Monotonic seconds.
        std::function<double()> clock;
        std::function<void(const QString&)> log = [](const QString&) {};
    };

    // Timings in seconds.
    static constexpr double retryShowDelay = 0.06;
    static constexpr double retryDroppedShowDelay = 0.08;
    static constexpr double repositionDelay = 0.25;
    static constexpr double willCloseTimeout = 1.2;
    static constexpr double hoverOpenDelay = 0.3;
    static constexpr double hoverTick = 0.08;
    // Without the item's rectangle, an activation this soon after an outside press at the same
    // place (within this many pixels) is that press's release; without a global pointer, one
    // this soon at all.
    static constexpr int sameClickDistance = 8;
    static constexpr double sameClickWindowBlind = 1.0;
    // Zone margins around the button and the panel.
    static constexpr int buttonZoneMargin = 2;
    static constexpr int panelZoneMargin = 8;

    PanelController(PanelSurface& surface, OutsideClickMonitor& monitor, AppStore* store, Host host,
                    QObject* parent = nullptr);
    ~PanelController() override;

    // Open/close.
    void perform(PopoverMachine::Action action, bool activate);
    // Asks the machine for an open and carries out its answer, activated.
    void requestOpen(bool focused) { perform(m_machine.requestOpen(focused), true); }
    void showPopover(bool retry, bool activate);
    void resizePopover(bool force);
    void repositionPopover();
    void openSingleDriveIfNeeded();
    void popoverWillClose();
    void popoverDidClose();

    // Clicks and hover.
    void handleClickEdge(bool release);
    // The hover dwell's end and one hover-exit check; their timers call them.
    void hoverDwellOpen();
    void hoverTrackingTick();
    // A right click: the panel closes (the delegate then shows the menu). True when the panel
    // held the keyboard focus.
    bool handleRightClick();
    void hoverEntered();
    void hoverExited();
    void armHover() { hoverExited(); }
    void stopHoverTracking();
    void cancelHoverTracking();
    // A press outside our windows, with its button where the monitor tells it.
    void handleOutsideClick(PressButton button = PressButton::unknown);
    // A left press in one of our windows; inPanel when that window is the panel.
    void handlePanelClick(bool inPanel);
    bool pointerInStatusButton() const;
    bool pointerInPanel() const;

    // The pointer source of the zone tests; the hover check replaces it. While it is the
    // platform's, the panel's own window answers whether the pointer is over it.
    QPointF pointerLocation() const { return m_pointerLocation(); }
    void setPointerLocation(std::function<QPointF()> source);
    void resetPointerLocation();
    // When set, replaces the user's hover-to-open setting.
    std::optional<bool> hoverOverride;
    bool hoverEnabled() const;

    // State, for the delegate and the checks.
    const PopoverMachine& machine() const { return m_machine; }
    bool isShown() const { return m_surface.isShown(); }
    bool openedByHover() const { return m_openedByHover; }
    bool hoverArmed() const { return m_hoverArmed; }
    bool suppressHover() const { return m_suppressHover; }
    bool outsideMonitorInstalled() const { return m_monitor.installed(); }
    bool hoverOpenPending() const;
    bool hoverTracking() const;
    QRect buttonScreenRect() const;
    PanelSurface& surface() const { return m_surface; }
    // The shell's context menu tracking sets this so hover stays quiet meanwhile.
    void setSuppressHover(bool on);

private:
    double now() const;
    void log(const QString& text) const { m_host.log(text); }
    PanelAnchor anchor() const;

    PanelSurface& m_surface;
    OutsideClickMonitor& m_monitor;
    std::function<QPointF()> m_pointerLocation;
    bool m_systemPointer = true;
    AppStore* m_store;
    Host m_host;

    PopoverMachine m_machine;
    ClickPair m_clickPair;
    HoverExitGuard m_hoverGuard{3};
    bool m_openedByHover = false;
    bool m_suppressHover = false;
    bool m_hoverArmed = true;
    QTimer* m_hoverOpenTimer = nullptr;
    QTimer* m_hoverTrackTimer = nullptr;
    // Where the pointer was when the last press arrived: the anchor without tray geometry.
    std::optional<QPoint> m_pressPointer;
    // The last outside press that closed the panel while the item's rectangle is unknown: it
    // may have been on the item, whose host tells of it only once the button is released.
    struct OutsidePress {
        double at = 0;
        std::optional<QPoint> pointer;
    };
    std::optional<OutsidePress> m_outsidePress;
    bool isOutsidePressEcho(double at) const;
    // Each show attempt and each will-close notice gets its own number, so a retry or a
    // watchdog scheduled for one of them does nothing once another has begun.
    quint64 m_showAttempt = 0;
    quint64 m_closeGeneration = 0;
};

} // namespace brelo
