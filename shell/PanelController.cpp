/*
 * Turns tray clicks, hover and outside presses into requests to m_machine; perform then carries
 * out the answered action on m_surface. A close comes back through the surface's two hooks:
 * popoverWillClose takes down the highlight and the monitor, and popoverDidClose lets the machine
 * settle and perhaps ask for a reopen. Delayed work goes through scheduleOnMainRunLoop, where show
 * retries and the close watchdog carry a number that makes outdated callbacks do nothing. A panel
 * shown without activation is also polled by a timer, which closes it once the pointer has stayed
 * away.
 */
#include "PanelController.h"

#include "AppDelegate.h"
#include "AppStore.h"
#include "PanelLevel.h"
#include "PanelPlacement.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace brelo {

namespace {

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2,%3,%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString pointText(const QPointF& p) {
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// Edges count as inside: a 24 px wide rect at x=100 with margin 4 covers x from 96 to 128.
bool grownContains(const QRect& rect, int margin, const QPointF& point) {
    return QRectF(rect).adjusted(-margin, -margin, margin, margin).contains(point);
}

} // namespace

PanelController::PanelController(PanelSurface& surface, OutsideClickMonitor& monitor,
                                 AppStore* store, Host host, QObject* parent)
    : QObject(parent), m_surface(surface), m_monitor(monitor), m_store(store),
      m_host(std::move(host)) {
    // The fallback is monotonic and in seconds, as ClickPair needs; a wall clock set back or
    // forward would upset its duplicate and stale checks.
    if (!m_host.clock) {
        m_host.clock = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
    resetPointerLocation();
    m_surface.onWillClose = [this] { popoverWillClose(); };
    m_surface.onDidClose = [this] { popoverDidClose(); };

    m_hoverOpenTimer = new QTimer(this);
    m_hoverOpenTimer->setSingleShot(true);
    m_hoverOpenTimer->setInterval(std::lround(hoverOpenDelay * 1000));
    connect(m_hoverOpenTimer, &QTimer::timeout, this, &PanelController::hoverDwellOpen);

    m_hoverTrackTimer = new QTimer(this);
    m_hoverTrackTimer->setInterval(std::lround(hoverTick * 1000));
    // The guard counts ticks, so the time until a hover close depends on the tick length being
    // kept.
    m_hoverTrackTimer->setTimerType(Qt::PreciseTimer);
    connect(m_hoverTrackTimer, &QTimer::timeout, this, &PanelController::hoverTrackingTick);
}

PanelController::~PanelController() {
    // The hooks capture this, and the surface was handed in from outside, so they are cleared
    // before a later close could call into a destroyed controller.
    m_surface.onWillClose = {};
    m_surface.onDidClose = {};
    if (m_monitor.installed())
        m_monitor.remove();
}

double PanelController::now() const {
    return m_host.clock();
}

void PanelController::resetPointerLocation() {
    m_pointerLocation = [this] { return m_host.systemPointer(); };
    m_systemPointer = true;
}

void PanelController::setPointerLocation(std::function<QPointF()> source) {
    m_pointerLocation = std::move(source);
    // With a source set here, pointerInPanel must not ask the surface about the real pointer, so
    // it compares this source with the frame instead.
    m_systemPointer = false;
}

bool PanelController::hoverEnabled() const {
    return hoverOverride ? *hoverOverride : m_host.hoverSetting();
}

bool PanelController::hoverOpenPending() const {
    return m_hoverOpenTimer->isActive();
}

bool PanelController::hoverTracking() const {
    return m_hoverTrackTimer->isActive();
}

QRect PanelController::buttonScreenRect() const {
    // An empty rectangle means that the button is missing or its place is unknown. Hit tests then
    // answer no, and handleOutsideClick and isOutsidePressEcho rely on time and pointer position
    // instead.
    return m_host.buttonExists() ? m_host.buttonRect() : QRect();
}

PanelAnchor PanelController::anchor() const {
    return {buttonScreenRect(), m_pressPointer};
}

// Open and close -----------------------------------------------------------------------------

void PanelController::perform(PopoverMachine::Action action, bool activate) {
    using Action = PopoverMachine::Action;
    switch (action) {
    case Action::close:
        log(QStringLiteral("perform close, isShown=") + flag(m_surface.isShown()));
        // With nothing shown there is no close to carry out, so the machine is told at once
        // instead of being left to wait for a didClose.
        if (!m_surface.isShown()) {
            m_machine.closeNotDelivered();
            return;
        }
        m_surface.performClose();
        return;
    case Action::none:
        return;
    case Action::show:
    case Action::reopen:
        log(QStringLiteral("perform ") + QLatin1String(actionName(action)) +
            QStringLiteral(" activate=") + flag(activate));
        showPopover(false, activate);
        return;
    }
}

void PanelController::showPopover(bool retry, bool activate) {
    // Example: attempt 4 fails and queues a retry, then a click starts attempt 5; the queued
    // callback finds 4 != 5 and returns. A retry keeps its attempt's number and never queues
    // another, so each attempt is retried at most once.
    if (!retry)
        ++m_showAttempt;
    const quint64 attempt = m_showAttempt;

    if (!m_host.buttonExists()) {
        log(QStringLiteral("showPopover 中止：statusItem.button 为 nil"));
        m_machine.showFailed();
        if (m_store)
            m_store->panelVisible = false;
        return;
    }

    // The surface is still up although the machine counts the panel as hidden. It is closed first
    // and the show waits for retryShowDelay; if it is still up on the retry, the attempt ends
    // here.
    if (m_surface.isShown() && !m_machine.visible) {
        log(QStringLiteral("残留窗口未关，先收掉再重开"));
        m_surface.performClose();
        if (retry)
            return;
        scheduleOnMainRunLoop(this, retryShowDelay, [this, attempt, activate] {
            if (attempt == m_showAttempt)
                showPopover(true, activate);
        });
        return;
    }

    if (m_store) {
        m_store->panelVisible = true;
        m_store->refresh(false);
    }
    // Comes before the resize, so that the height is measured with a lone drive's detail already
    // open.
    openSingleDriveIfNeeded();
    // Forced, because an unforced resize returns at once while the surface is not shown.
    if (!retry)
        resizePopover(true);

    m_surface.show(anchor(), activate);
    // Whether the show worked is read back from the surface; the machine hears of success or
    // failure only after that.
    const bool shown = m_surface.isShown();
    log(QStringLiteral("show(retry=%1 activate=%2) → isShown=%3 closing=%4 size=%5 win=%6 btn=%7")
            .arg(flag(retry), flag(activate), flag(shown), flag(m_machine.closing))
            .arg(static_cast<int>(m_surface.contentSize().height()))
            .arg(rectText(m_surface.frame()),
                 m_host.buttonExists() ? rectText(buttonScreenRect()) : QStringLiteral("nil")));

    if (shown) {
        m_machine.didShow();
        // A show without activation is treated as a hover open: it starts the tracking timer
        // below, while an activated panel stays until something asks it to close.
        m_openedByHover = !activate;
        log(QStringLiteral("show 成功 activate=") + flag(activate) +
            QStringLiteral(" openedByHover=") + flag(m_openedByHover));
        if (!m_monitor.installed()) {
            // The monitor is not owned here, so its handler holds a QPointer and does nothing once
            // the controller is gone.
            QPointer<PanelController> self(this);
            m_monitor.install([self](PressButton button) {
                if (self)
                    self->handleOutsideClick(button);
            });
        }
        m_host.setHighlight(true);
        cancelHoverTracking();
        if (!activate) {
            log(QStringLiteral("hover tracking 启动"));
            m_hoverTrackTimer->start();
        }
        // Anchors again from the button's rectangle as it is by then; if the panel has closed
        // meanwhile, repositionPopover does nothing.
        scheduleOnMainRunLoop(this, repositionDelay, [this] { repositionPopover(); });
        return;
    }

    m_machine.showFailed();
    // Takes back the visibility that was set before the show was tried.
    if (m_store)
        m_store->panelVisible = false;
    if (retry)
        return;
    scheduleOnMainRunLoop(this, retryDroppedShowDelay, [this, attempt, activate] {
        // The retry is for a show that was dropped with nothing happening since. A newer attempt,
        // a visible panel or a close under way cancels it.
        if (attempt != m_showAttempt || m_machine.visible || m_machine.closing)
            return;
        log(QStringLiteral("show 被丢弃，重试"));
        showPopover(true, activate);
    });
}

void PanelController::resizePopover(bool force) {
    // An unforced resize is also refused during a close, so the panel keeps its size on the way
    // out.
    if (!force && (!m_surface.isShown() || m_machine.closing))
        return;
    const int target = panelHeightFor(m_surface.fittingHeight(panelWidth));
    const QSizeF content = m_surface.contentSize();
    if (!panelNeedsResize(content, target))
        return;
    log(QStringLiteral("resize %1 → %2 isShown=%3 closing=%4")
            .arg(static_cast<int>(content.height()))
            .arg(target)
            .arg(flag(m_surface.isShown()), flag(m_machine.closing)));
    m_surface.setContentSize(QSizeF(panelWidth, target));
    // The anchor is applied again because the height changed; before the first show this has no
    // effect.
    repositionPopover();
}

void PanelController::repositionPopover() {
    if (m_surface.isShown() && m_host.buttonExists())
        m_surface.setAnchor(anchor());
}

void PanelController::openSingleDriveIfNeeded() {
    if (!m_store)
        return;
    const QString opened = m_store->openedID();
    // The store marks "no drive open" with an empty ID, which is passed on as nullopt.
    const auto id = loneDriveToOpen(m_store->visibleDrives(),
                                    opened.isEmpty() ? std::nullopt : std::optional(opened));
    if (!id)
        return;
    m_store->setOpenedID(*id);
    log(QStringLiteral("单盘 → 直接进详情 ") + *id);
}

void PanelController::popoverWillClose() {
    log(QStringLiteral("delegate willClose"));
    m_machine.willClose();
    if (m_store)
        m_store->panelVisible = false;
    m_host.setHighlight(false);
    // When an outside press caused the close, this can run inside the monitor's own handler, so
    // remove must be allowed from there.
    if (m_monitor.installed())
        m_monitor.remove();

    // Watchdog for a didClose that never arrives. Without it the machine would stay in closing,
    // where hover cannot open the panel.
    const quint64 generation = ++m_closeGeneration;
    scheduleOnMainRunLoop(this, willCloseTimeout, [this, generation] {
        // A later close has its own watchdog; this one only settles the close that armed it.
        if (generation != m_closeGeneration || !m_machine.closing)
            return;
        log(QStringLiteral("didClose 超时未到，强制收敛状态机"));
        const auto action = m_machine.forceSettle();
        if (action == PopoverMachine::Action::reopen)
            scheduleOnMainRunLoop(this, 0, [this] { showPopover(false, true); });
        else if (m_surface.isShown())
            m_surface.performClose();
    });
}

void PanelController::popoverDidClose() {
    log(QStringLiteral("delegate didClose 进入, isShown=") + flag(m_surface.isShown()));
    if (m_store)
        m_store->setOpenedID(QString());
    const auto action = m_machine.didClose();
    log(QStringLiteral("delegate didClose → ") + QLatin1String(actionName(action)) +
        QStringLiteral(" visible=") + flag(m_machine.visible) + QStringLiteral(" closing=") +
        flag(m_machine.closing));
    if (action == PopoverMachine::Action::reopen) {
        // Queued so that the new show starts after the surface has returned from its close
        // callback. pendingFocused is read when the callback runs, so a change made in between
        // counts.
        scheduleOnMainRunLoop(this, 0, [this] {
            log(QStringLiteral("reopen → 重新 show activate=") + flag(m_machine.pendingFocused));
            showPopover(false, m_machine.pendingFocused);
        });
    }
}

// Clicks and hover ---------------------------------------------------------------------------

void PanelController::handleClickEdge(bool release) {
    const double t = now();
    if (!release) {
        // The click now decides; a hover open still waiting must not fire on top of it.
        m_hoverOpenTimer->stop();
        // The position becomes part of the anchor. It is skipped where the pointer is not known
        // everywhere, as it could be out of date.
        if (m_host.pointerIsGlobal)
            m_pressPointer = pointerLocation().toPoint();
        // Must be worked out before the record is cleared. Any press uses the record up, echo or
        // not.
        const bool echo = isOutsidePressEcho(t);
        m_outsidePress.reset();
        if (echo) {
            // The press that closed the panel was this click's: its direction stands.
            m_clickPair.pending = ClickPair::Press{ClickPair::Intent::close, t};
            // press() is bypassed because it could find the panel already hidden and choose open.
            // Both fields are set as it would set them, so its duplicate checks still hold for the
            // next press.
            m_clickPair.lastAdopted = t;
            log(QStringLiteral("press 即关闭面板的外部点击，保留关闭意图"));
            return;
        }
        // If the panel is hidden at 10.0 and a copy of the press arrives at 10.1, the copy is
        // refused and the first intent, open, stands.
        if (!m_clickPair.press(t, m_machine.visible)) {
            log(QStringLiteral("press 重复派发，保留原意图（不重取）"));
            return;
        }
        log(QStringLiteral("press → intent=") + QLatin1String(intentName(m_clickPair.pending->intent)) +
            QStringLiteral(" visible=") + flag(m_machine.visible) + QStringLiteral(" closing=") +
            flag(m_machine.closing));
        return;
    }

    const auto ignored = [this] {
        log(QStringLiteral("release 无对应按下，忽略 visible=") + flag(m_machine.visible) +
            QStringLiteral(" closing=") + flag(m_machine.closing));
    };
    if (!m_clickPair.pending) {
        ignored();
        return;
    }
    const auto intent = m_clickPair.release(t);
    if (!intent) {
        ignored();
        return;
    }
    // Otherwise a click that closes the panel could be followed by a hover open while the pointer
    // still rests on the icon. hoverExited arms it again.
    m_hoverArmed = false;
    const auto action = *intent == ClickPair::Intent::open ? m_machine.requestOpen(true)
                                                           : m_machine.requestClose();
    log(QStringLiteral("release → ") + QLatin1String(actionName(action)) +
        QStringLiteral(" visible=") + flag(m_machine.visible) + QStringLiteral(" closing=") +
        flag(m_machine.closing) + QStringLiteral(" pending=") + flag(m_machine.pendingReopen));
    perform(action, true);
}

bool PanelController::handleRightClick() {
    // Read before the close is requested, since closing can take the focus away.
    const bool focused = m_surface.isShown() && m_surface.holdsFocus();
    perform(m_machine.requestClose(), true);
    return focused;
}

void PanelController::setSuppressHover(bool on) {
    if (on == m_suppressHover)
        return;
    m_suppressHover = on;
    if (on) {
        m_hoverOpenTimer->stop();
        return;
    }
    // The menu's pointer grab makes the icon report the pointer leaving and coming back while
    // it never moved. Once the menu is gone, hover is armed only with the pointer off the
    // icon: after a right click on it, as after any click, it must leave and come back.
    m_hoverArmed = !pointerInStatusButton();
}

void PanelController::hoverEntered() {
    if (m_suppressHover || m_host.settingsWindowVisible())
        return;
    m_hoverOpenTimer->stop();
    m_hoverGuard.misses = 0;
    if (!hoverEnabled())
        return;
    if (!m_hoverArmed) {
        log(QStringLiteral("hover 进入被忽略（点击后未重新离开）"));
        return;
    }
    // A pointer arriving with a mouse button held, as in a drag, does not start the dwell.
    if (m_machine.visible || m_machine.closing || m_surface.isShown() ||
        m_host.mouseButtonsPressed())
        return;
    m_hoverOpenTimer->start();
}

void PanelController::hoverDwellOpen() {
    // Everything is checked again because it may have changed during the dwell, including whether
    // the pointer is still on the button.
    if (m_suppressHover || !hoverEnabled() || !pointerInStatusButton() || !m_hoverArmed ||
        m_machine.visible || m_machine.closing || m_surface.isShown())
        return;
    log(QStringLiteral("hover 停留 → 打开（不抢焦点）"));
    perform(m_machine.requestOpen(false), false);
}

void PanelController::hoverExited() {
    m_hoverOpenTimer->stop();
    // Leaving the icon is what allows the next hover open after a click.
    if (!m_suppressHover) // the menu settles arming when it closes
        m_hoverArmed = true;
}

void PanelController::hoverTrackingTick() {
    if (!m_openedByHover) {
        m_hoverTrackTimer->stop();
        m_hoverGuard.misses = 0;
        return;
    }
    if (!m_surface.isShown() && !m_machine.visible) {
        cancelHoverTracking();
        return;
    }
    // Ticks are skipped here, so the count of misses neither grows nor resets while hover is
    // suppressed.
    if (m_suppressHover)
        return;
    const bool inButton = pointerInStatusButton();
    const bool inPanel = pointerInPanel();
    // A held mouse button counts as being inside, so dragging out of the panel does not close it.
    if (!m_host.mouseButtonsPressed() && !inButton && !inPanel) {
        log(QStringLiteral("hover 不在区域内 miss=%1 mouse=%2 btn=%3 panel=%4")
                .arg(m_hoverGuard.misses)
                .arg(pointText(pointerLocation()), flag(inButton), flag(inPanel)));
        // With a tolerance of 3, the ticks out, out, in, out, out, out close the panel on the
        // sixth.
        if (m_hoverGuard.tick(false)) {
            log(QStringLiteral("hover 移出 → 关闭"));
            cancelHoverTracking();
            m_openedByHover = false;
            perform(m_machine.requestClose(), true);
        }
        return;
    }
    m_hoverGuard.tick(true);
}

void PanelController::stopHoverTracking() {
    m_openedByHover = false;
    cancelHoverTracking();
}

void PanelController::cancelHoverTracking() {
    m_hoverTrackTimer->stop();
    m_hoverGuard.misses = 0;
}

void PanelController::handleOutsideClick(PressButton button) {
    if (!m_surface.isShown() && !m_machine.visible)
        return;
    // A press on the button is left to handleClickEdge. Closing here as well could let that click
    // find the panel hidden and open it again.
    if (pointerInStatusButton() || pointerInPanel())
        return;
    // Without the item's rectangle this press may be on the item; a right press never
    // activates it.
    if (buttonScreenRect().isEmpty() && button != PressButton::right &&
        m_host.outsidePressMayBeOnItem) {
        // If the item's own click follows, handleClickEdge compares it with this record and keeps
        // the close instead of reopening.
        OutsidePress press{now(), std::nullopt};
        if (m_host.pointerIsGlobal)
            press.pointer = pointerLocation().toPoint();
        m_outsidePress = press;
    }
    log(QStringLiteral("外部点击 → 关闭"));
    cancelHoverTracking();
    m_openedByHover = false;
    perform(m_machine.requestClose(), true);
}

void PanelController::handlePanelClick(bool inPanel) {
    if (!inPanel || m_host.appActive())
        return;
    log(QStringLiteral("点击面板内部 → 激活 app 并固定"));
    // Tracking ends before activation, so the pointer leaving no longer closes the panel. With the
    // application already active, the method has returned and tracking goes on.
    stopHoverTracking();
    m_surface.activate();
}

bool PanelController::isOutsidePressEcho(double at) const {
    if (!m_outsidePress || !buttonScreenRect().isEmpty())
        return false;
    const double since = at - m_outsidePress->at;
    if (since < 0)
        return false;
    // With no recorded pointer only time can link the two presses, so the separate blind window
    // applies.
    if (!m_outsidePress->pointer)
        return since <= sameClickWindowBlind;
    // Example: a pointer that moved by (3, -2) has gone a distance of 5. Both the time and the
    // distance must be within their limits.
    const QPoint moved = pointerLocation().toPoint() - *m_outsidePress->pointer;
    return since <= ClickPair::staleWindow && moved.manhattanLength() <= sameClickDistance;
}

bool PanelController::pointerInStatusButton() const {
    const QRect rect = buttonScreenRect();
    // The empty test is needed: grown by the margin, an empty rectangle would still cover a patch
    // around the origin, and a pointer there would count as on the button.
    return !rect.isEmpty() && grownContains(rect, buttonZoneMargin, pointerLocation());
}

bool PanelController::pointerInPanel() const {
    if (!m_surface.isShown())
        return false;
    // Where the window system put the window, not where it was asked to go: a compositor
    // may place it elsewhere, and a pointer read from it may be stale.
    if (m_systemPointer) {
        // No value means the surface cannot tell, and the frame test below decides.
        if (const std::optional<bool> over = m_surface.pointerOver(panelZoneMargin))
            return *over;
    }
    const QRect frame = m_surface.frame();
    return !frame.isEmpty() && grownContains(frame, panelZoneMargin, pointerLocation());
}

} // namespace brelo
