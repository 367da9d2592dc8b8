/*
 * Plays scripted clicks, hovers and pointer moves against the live panel controller and reads its
 * state back after pauses in which the event loop runs timers and animations. Each script fetches
 * the panel from the application delegate, prints its lines and finally asks the event loop to end
 * with a status. The steps build on each other: a check starts from the open or closed state the
 * previous one left behind, so removing or moving a click changes the meaning of those after it.
 * The hover script also replaces the pointer position and the hover setting for its duration and
 * restores both before it finishes.
 */
#include "LiveAppChecks.h"

#include "AppDelegate.h"
#include "AppStore.h"
#include "DesktopInput.h"
#include "Fixtures.h"
#include "LiveChecks.h"
#include "PanelController.h"
#include "SelfCheck.h"

#include <QCoreApplication>
#include <QGuiApplication>


namespace brelo::diagnostics {

namespace {

void wait(double seconds) {
    waitSeconds(seconds);
}

// A press and its release on the tray icon.
void click(PanelController& panel) {
    // The argument is true for the release and false for the press; the order matters because a
    // release on its own must not toggle the panel.
    panel.handleClickEdge(false);
    panel.handleClickEdge(true);
}

// Only asks the event loop to end and then returns, so callers must still leave their function
// themselves.
void exitWith(int status) {
    QCoreApplication::exit(status);
}

// The checks need the attached panel; the application always attaches one.
PanelController* panelOf(AppDelegate& delegate) {
    // On null the exit status is already set to 1; the caller only has to return.
    if (!delegate.panel)
        exitWith(1);
    return delegate.panel;
}

QPointF centreOf(const QRect& rect) {
    // Divides as floating point, so an odd size keeps its half: x 10 and width 25 give 22.5, where
    // integer arithmetic would round.
    return QPointF(rect.x() + rect.width() / 2.0, rect.y() + rect.height() / 2.0);
}

bool appActive() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

QString rectString(const QRect& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void printPopoverFrame(const QString& label, const PanelController& panel) {
    // Screen y grows downwards, so the top edge is the origin's y and the same number is printed
    // twice.
    const QRect f = panel.surface().frame();
    printLine(QStringLiteral("%1: origin=(%2,%3) size=(%4x%5) top=%6")
                  .arg(label)
                  .arg(f.x())
                  .arg(f.y())
                  .arg(f.width())
                  .arg(f.height())
                  .arg(f.y()));
}

void runAnchorCheck(AppDelegate& delegate) {
    PanelController* attached = panelOf(delegate);
    if (!attached)
        return;
    PanelController& panel = *attached;
    AppStore& store = delegate.store();
    const QList<Drive> samples = sampleDrives();
    store.replaceDrives(samples);
    // Opens the panel on the three-drive list. It stays open while the drives are swapped, so the
    // next lines show how the frame follows its content.
    click(panel);
    wait(0.6);
    printPopoverFrame(QStringLiteral("列表 203"), panel);
    store.replaceDrives({samples.first()}, QStringLiteral("disk4"));
    wait(0.6);
    printPopoverFrame(QStringLiteral("详情 241"), panel);
    store.replaceDrives(samples);
    wait(0.6);
    printPopoverFrame(QStringLiteral("回到列表 203"), panel);
    // Closes the panel and reopens it 0.15 s later; the long wait then lets the frame settle
    // before the last line.
    click(panel);
    wait(0.15);
    click(panel);
    wait(1.5);
    printPopoverFrame(QStringLiteral("快速开合后"), panel);
    exitWith(0);
}

void runPopoverTimingCheck(AppDelegate& delegate) {
    PanelController* attached = panelOf(delegate);
    if (!attached)
        return;
    PanelController& panel = *attached;
    printLine(QStringLiteral("NSPopover 真机时序"));
    int failures = 0;
    const auto check = checker(failures);
    const auto open = [&] { return panel.isShown(); };
    const auto clickWait = [&](double seconds) {
        click(panel);
        wait(seconds);
    };

    check(QStringLiteral("启动后面板不可见"), !open());
    clickWait(0.45);
    check(QStringLiteral("第 1 次点击 → 打开"), open());
    check(QStringLiteral("打开后挂上全局点击监听"), panel.outsideMonitorInstalled());
    clickWait(0.55);
    check(QStringLiteral("第 2 次点击 → 关闭"), !open());
    check(QStringLiteral("关闭后摘掉全局点击监听"), !panel.outsideMonitorInstalled());
    clickWait(0.45);
    check(QStringLiteral("第 3 次点击 → 重新打开"), open());
    // The panel is open here, so this click starts closing it and the next one, 0.03 s later, has
    // to turn that round. The 0.9 s wait lets the final state settle before it is checked.
    clickWait(0.03);
    clickWait(0.9);
    check(QStringLiteral("关闭动画中再点 → 重新打开（旧实现无反应）"), open());
    // Closes the panel first, so the two quick clicks mean open, then close.
    clickWait(0.55);
    clickWait(0.05);
    clickWait(0.9);
    check(QStringLiteral("连点两下 → 最终关闭（旧实现会停在打开）"), !open());
    // Starting closed, three quick clicks mean open, close, open. An odd number must end open,
    // however short the gaps.
    clickWait(0.05);
    clickWait(0.05);
    clickWait(0.9);
    check(QStringLiteral("连点三下 → 最终打开"), open());
    clickWait(0.6);
    check(QStringLiteral("收尾后关闭"), !open());
    clickWait(0.4);
    check(QStringLiteral("先打开"), open());
    // A release without its press, while the panel is open; it must leave the panel as it is.
    panel.handleClickEdge(true);
    wait(0.6);
    check(QStringLiteral("孤立 release 后面板状态不变"), open());
    clickWait(0.6);
    check(QStringLiteral("正常点击仍能关闭"), !open());
    finishLiveCheck(failures);
}

void runHoverCheck(AppDelegate& delegate) {
    PanelController* attached = panelOf(delegate);
    if (!attached)
        return;
    PanelController& panel = *attached;
    // Forces hover on for the script. Each way out below this line must reset it, including the
    // early one without tray geometry.
    panel.hoverOverride = true;
    const QRect button = panel.buttonScreenRect();
    printLine(QStringLiteral("按钮屏幕矩形 ") + rectString(button) + QStringLiteral("，当前前台 ") +
              frontmostApplicationName());
    if (button.width() <= 0) {
        printLine(QStringLiteral("取不到按钮位置，放弃"));
        panel.hoverOverride.reset();
        exitWith(1);
        return;
    }

    QPointF pointer = centreOf(button);
    const QPointF iconPoint = pointer;
    // Must lie outside both the icon and the panel, or the checks that expect closing after the
    // pointer leaves would fail.
    const QPointF awayPoint(20, 200);
    // The function reads the local variable by reference, so assigning to pointer moves the mouse
    // as the panel sees it. It must be taken out again before this function returns, because the
    // variable ends with it.
    panel.setPointerLocation([&pointer] { return pointer; });
    const QString before = frontmostApplicationName();

    int failures = 0;
    const auto check = checker(failures);
    const auto open = [&] { return panel.isShown(); };

    // Changing pointer sends no event, so entering and leaving the icon must be signalled by hand.
    panel.hoverEntered();
    wait(0.7);
    check(QStringLiteral("停留后自动打开"), open());
    check(QStringLiteral("标记为悬停打开"), panel.openedByHover());
    check(QStringLiteral("悬停打开没有激活 app（前台 ") + before + QStringLiteral(" → ") +
              frontmostApplicationName() + QStringLiteral("）"),
          !appActive());

    const QRect frame = panel.surface().frame();
    printLine(QStringLiteral("面板 ") + rectString(frame));
    check(QStringLiteral("面板挂在图标下方"),
          frame.y() <= button.y() + button.height() + 1 && centreOf(frame).x() > 0);

    // Only the position changes, with no exit signal, as the pointer goes from the icon into the
    // panel.
    pointer = centreOf(frame);
    wait(0.7);
    check(QStringLiteral("移入面板内部保持打开"), open());
    pointer = iconPoint;
    wait(0.4);
    check(QStringLiteral("回到图标上仍显示"), open());
    printLine(QStringLiteral("面板已显示，停留 2 秒（外部可截图）"));
    wait(2.0);
    check(QStringLiteral("停留期间不消失"), open());

    pointer = awayPoint;
    panel.hoverExited();
    wait(0.9);
    check(QStringLiteral("移走后自动关闭"), !open());
    pointer = iconPoint;
    panel.hoverEntered();
    wait(0.7);
    check(QStringLiteral("第二次悬停仍能打开"), open());
    // Closing by click while the pointer is still on the icon must hold: the enter signal that
    // follows may not reopen the panel. Only an exit and a new enter make hover work again.
    click(panel);
    panel.hoverEntered();
    wait(0.6);
    check(QStringLiteral("点图标后关闭"), !open());
    pointer = awayPoint;
    panel.hoverExited();
    pointer = iconPoint;
    panel.hoverEntered();
    wait(0.7);
    check(QStringLiteral("离开再进入后悬停恢复"), open());
    pointer = awayPoint;
    panel.hoverExited();
    wait(0.9);
    check(QStringLiteral("恢复后的悬停面板照常移走关闭"), !open());

    // A panel opened by click ignores the pointer leaving and closes on an outside click, unlike
    // one opened by hover.
    click(panel);
    wait(0.7);
    check(QStringLiteral("再点一次打开"), open());
    check(QStringLiteral("点击打开不标记为悬停"), !panel.openedByHover());
    pointer = awayPoint;
    panel.hoverExited();
    wait(0.6);
    check(QStringLiteral("点击打开时鼠标移走不关"), open());
    panel.handleOutsideClick();
    wait(0.8);
    check(QStringLiteral("点空白处关闭"), !open());

    pointer = iconPoint;
    panel.hoverEntered();
    wait(0.7);
    check(QStringLiteral("第三次悬停打开"), open());
    // Turns a panel opened by hover into one that stays: the pointer then moves away, yet the
    // panel must still be open after 0.6 s.
    panel.stopHoverTracking();
    pointer = awayPoint;
    wait(0.6);
    check(QStringLiteral("点进面板后不跟着鼠标走"), open());
    panel.handleOutsideClick();
    wait(0.8);
    check(QStringLiteral("再点空白仍能关闭"), !open());

    // With hover forced off, the same 0.7 s that opened the panel before must leave it closed,
    // while clicks still work.
    panel.hoverOverride = false;
    pointer = iconPoint;
    panel.hoverEntered();
    wait(0.7);
    check(QStringLiteral("关掉悬停后停留不弹面板"), !open());
    click(panel);
    wait(0.7);
    check(QStringLiteral("关掉悬停后点击仍能打开"), open());
    pointer = awayPoint;
    panel.handleOutsideClick();
    wait(0.8);
    check(QStringLiteral("关掉悬停后照常关闭"), !open());

    // Both overrides go before the loop is told to end, so the panel falls back to its own setting
    // and the real pointer.
    panel.hoverOverride.reset();
    panel.resetPointerLocation();
    finishLiveCheck(failures);
}

} // namespace brelo::diagnostics
