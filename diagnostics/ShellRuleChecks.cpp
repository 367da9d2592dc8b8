// The small state machines of the tray shell, on constant inputs.
#include "Checks.h"
#include "ClickPair.h"
#include "Fixtures.h"
#include "HoverExitGuard.h"
#include "PanelLevel.h"
#include "PanelNavigation.h"
#include "PopoverMachine.h"
#include "SelfCheck.h"

namespace brelo::diagnostics {

namespace {

using Action = PopoverMachine::Action;
using Intent = ClickPair::Intent;

// The three suites below close with a bare line when everything held.
int closeBare(const QString& name, int failures) {
    // A clean run prints one line without the suite's name. With failures the name and the count
    // go to finishSuite, whose result becomes this suite's result.
    if (failures == 0) {
        printLine(QStringLiteral("全部通过"));
        return 0;
    }
    return finishSuite(name, failures);
}

// The intent a press takes on a panel in the given state.
Intent pressIntent(const PopoverMachine& m) {
    // Uses a fresh pair, so no earlier press can affect the answer. Only the visible flag is
    // passed on: a panel that is still closing counts as not visible, and a press on it means
    // open.
    ClickPair pair;
    pair.press(0.0, m.visible);
    return pair.pending ? pair.pending->intent : Intent::open;
}

// Reaches the open state through the same calls a real opening makes, the request and then the
// notice, so the cases below start from a consistent machine.
PopoverMachine shown() {
    PopoverMachine m;
    m.requestOpen(true);
    m.didShow();
    return m;
}

} // namespace

int checkPopoverMachine() {
    int failures = 0;
    auto check = checker(failures);

    // One machine goes through a whole cycle here, so the order of the calls matters: each check
    // relies on the state the calls before it left behind.
    PopoverMachine m;
    check("冷启动意图是开", pressIntent(m) == Intent::open);
    check("冷启动点一下 → show", m.requestOpen(true) == Action::show);
    m.didShow();
    check("show 之后可见", m.visible);
    check("面板开着时意图是关", pressIntent(m) == Intent::close);
    const Action close = m.requestClose();
    check("再点一下 → close", close == Action::close);
    check("发出关闭请求后立即进入 closing", m.closing);
    // The will-close notice clears visible, while closing stays set until didClose. Between the
    // two a press already means open, although the window has not gone yet.
    m.willClose();
    check("关闭中：closing=true, visible=false", m.closing && !m.visible);
    check("动画结束后不重开", m.didClose() == Action::none && !m.closing);

    // An open between the close request and the window's will-close notice.
    PopoverMachine gap = shown();
    // There is no willClose before the next open. The request alone has set closing, so the open
    // has to be parked instead of answered with show.
    gap.requestClose();
    check("closing 之前的空隙里点开 → 挂起",
          gap.requestOpen(true) == Action::none && gap.pendingReopen);
    // The parked open is handed out once: didClose returns reopen and clears pendingReopen with
    // it.
    check("关完重开", gap.didClose() == Action::reopen && !gap.pendingReopen);

    // A close asked of a window that is already gone: no notices will come.
    PopoverMachine lost = shown();
    lost.requestClose();
    lost.requestOpen(true);
    // Clears closing and also drops the parked open. If closing stayed set, later opens would be
    // parked for a didClose that never arrives.
    lost.closeNotDelivered();
    check("关闭未落地后 closing 复位", !lost.closing && !lost.pendingReopen);
    check("复位后还能打开", lost.requestOpen(true) == Action::show);

    PopoverMachine anim = shown();
    anim.requestClose();
    anim.willClose();
    check("动画中意图是开", pressIntent(anim) == Intent::open);
    check("动画中点开 → 挂起而非静默丢弃",
          anim.requestOpen(true) == Action::none && anim.pendingReopen);
    check("关完自动重开", anim.didClose() == Action::reopen);
    // The reopen action asks for the window again, so it is followed by didShow just as a first
    // show is.
    anim.didShow();
    check("重开后可见", anim.visible);

    PopoverMachine hover;
    // The argument false asks for an opening that does not take the focus. It has to survive being
    // parked, which is why pendingFocused is checked both while waiting and after didClose.
    const bool hoverShows = hover.requestOpen(false) == Action::show;
    hover.didShow();
    check("悬停打开后可见", hoverShows && hover.visible);
    hover.requestClose();
    hover.willClose();
    const Action held = hover.requestOpen(false);
    check("悬停重开挂起时不抢焦点",
          held == Action::none && hover.pendingReopen && !hover.pendingFocused);
    check("关完重开且保持不抢焦点", hover.didClose() == Action::reopen && !hover.pendingFocused);

    // The window closes itself between a press taken while open and its release.
    PopoverMachine transient = shown();
    ClickPair pair;
    pair.press(10.0, transient.visible);
    // The press at 10.0 saw an open panel, so its intent is fixed as close. The window then closes
    // without a request. The release at 10.1 still yields close, not open, and requestClose
    // answers none because there is nothing left to close.
    transient.willClose();
    check("transient 抢先关，意图仍是关", pair.pending && pair.pending->intent == Intent::close);
    const std::optional<Intent> released = pair.release(10.1);
    check("此时 pressClose 不重复动作",
          released == Intent::close && transient.requestClose() == Action::none);

    PopoverMachine twice;
    check("第 1 下 show", twice.requestOpen(true) == Action::show);
    twice.didShow();
    check("第 2 下 close", twice.requestClose() == Action::close);
    twice.willClose();
    check("第 2 下关完不重开", twice.didClose() == Action::none);

    PopoverMachine failed;
    failed.requestOpen(true);
    // Undoes the request after the window could not be shown. The machine must be back at the
    // start, or the next click would not get show.
    failed.showFailed();
    check("show 失败后回滚为不可见", !failed.visible);
    check("失败后还能再点开", failed.requestOpen(true) == Action::show);

    // Closed from outside (a click elsewhere), then clicked during that close's animation.
    PopoverMachine outside = shown();
    outside.requestClose();
    outside.willClose();
    check("外部关闭后意图是开", pressIntent(outside) == Intent::open);
    check("外部关闭动画中点 → 挂起",
          outside.requestOpen(true) == Action::none && outside.pendingReopen);
    check("关完自动重开", outside.didClose() == Action::reopen);

    return closeBare(QStringLiteral("面板开合"), failures);
}

int checkClickPair() {
    int failures = 0;
    auto check = checker(failures);

    ClickPair one;
    check("按下采纳意图",
          one.press(10.0, false) && one.pending && one.pending->intent == Intent::open);
    check("松开执行同一意图", one.release(10.1) == Intent::open);
    check("执行后不再按住", !one.pending);

    // The platform delivers one press twice; the panel opened in between.
    ClickPair dup;
    dup.press(20.0, false);
    // The second press comes 0.2 s later and sees a visible panel, which would mean close. It is
    // refused, and the pending press keeps both its intent and its stamp of 20.0.
    const bool dropped = !dup.press(20.2, true);
    check("重复 down 被忽略",
          dropped && dup.pending && *dup.pending == ClickPair::Press{Intent::open, 20.0});
    check("松开仍然按「开」执行", dup.release(20.3) == Intent::open);

    ClickPair ups;
    ups.press(30.0, false);
    check("第一次松开执行", ups.release(30.1) == Intent::open);
    // The first release used up the pending press, so the later ones find nothing to carry out.
    check("重复松开被丢弃", !ups.release(30.2));
    check("再重复也一样", !ups.release(30.3));

    // A press replayed with nearly the stamp of the one already carried out.
    ClickPair replay;
    replay.press(40.0, false);
    replay.release(40.05);
    // The stamp 40.003 lies only 0.003 s after the finished press at 40.0 and before its release
    // at 40.05. Taken as a new press on a visible panel it would close what the click had just
    // opened.
    check("重放的 down 被丢弃（不会翻成关闭）", !replay.press(40.003, true) && !replay.pending);
    check("重放的 up 也没有动作", !replay.release(40.004));

    ClickPair toggle;
    bool visible = false;
    toggle.press(50.0, visible);
    const std::optional<Intent> first = toggle.release(50.1);
    check("第 1 下开", first == Intent::open);
    visible = true;
    // Nearly a second after the first release this is a real second click, so it is accepted and
    // takes its intent from the panel that is now open.
    toggle.press(51.0, visible);
    check("第 2 下关", toggle.release(51.1) == Intent::close);

    ClickPair lone;
    check("孤立松开不产生动作", !lone.release(60.0));

    ClickPair stale;
    stale.press(70.0, false);
    // The release comes 5.01 s after the press. It yields no intent and also clears the pending
    // press, so that the press at 76.0 is not mistaken for a duplicate.
    check("过期松开被丢弃", !stale.release(75.01) && !stale.pending);
    check("下次按下重新取意图",
          stale.press(76.0, true) && stale.pending && stale.pending->intent == Intent::close);
    check("并按新意图执行", stale.release(76.1) == Intent::close);

    return closeBare(QStringLiteral("点击配对"), failures);
}

int checkHoverExitGuard() {
    int failures = 0;
    auto check = checker(failures);

    // Built without an argument, the guard fires on the third miss in a row.
    HoverExitGuard guard;
    check("丢失 1 次不关", !guard.tick(false));
    check("丢失 2 次不关", !guard.tick(false));
    check("丢失 3 次才关", guard.tick(false));
    guard.tick(false);
    guard.tick(false);
    // Two misses have been counted by now. One tick inside sets misses back to 0, so three new
    // misses are needed: false, false, then true.
    check("回到区域内不关", !guard.tick(true) && guard.misses == 0);
    check("清零后重新计数 1", !guard.tick(false));
    check("清零后重新计数 2", !guard.tick(false));
    check("凑满 3 次才关", guard.tick(false));

    HoverExitGuard two(2);
    // The first tick is kept in a variable so that both ticks run in order and the first can be
    // shown not to fire.
    const bool firstMiss = two.tick(false);
    check("凑满 2 次关", !firstMiss && two.tick(false));
    // Firing starts the count again: this third miss is the first of a new run, so a caller is not
    // told to close twice.
    check("触发后不重复触发", !two.tick(false));

    HoverExitGuard inside;
    bool closed = false;
    // The tick stands on the left of the "or", so the guard is ticked in every round, even after
    // closed has become true.
    for (int i = 0; i < 20; ++i)
        closed = inside.tick(true) || closed;
    check("持续在区域内不关", !closed);

    return closeBare(QStringLiteral("悬停判定"), failures);
}

int checkPanelLevel() {
    int failures = 0;
    auto check = checker(failures);

    // The cases below need at least two sample drives.
    const QList<Drive> samples = sampleDrives();
    const QList<Drive> one = {samples[0]};
    // No opened id means that the panel shows the list. Only then, and only with exactly one
    // drive, is that drive's id returned.
    check("单盘进详情", loneDriveToOpen(one, std::nullopt) == samples[0].id);
    check("两盘留在列表", !loneDriveToOpen(samples.mid(0, 2), std::nullopt));
    check("五盘留在列表", !loneDriveToOpen(fixtureFiveDrives(), std::nullopt));
    check("无盘不跳", !loneDriveToOpen({}, std::nullopt));
    check("已在详情不再跳", !loneDriveToOpen(one, samples[0].id));
    // An opened id that matches no drive still counts as being in a detail view, so there is no
    // jump.
    check("指向已消失的盘不动", !loneDriveToOpen(one, QStringLiteral("disk99")));

    // The arguments are the drive counts before and after. The panel goes back to the list when
    // the count rises from below two to two; from 2 to 3 it had already passed that point.
    check("1 → 2 回列表", returnsToList(1, 2));
    check("0 → 2 回列表", returnsToList(0, 2));
    check("2 → 3 不动", !returnsToList(2, 3));
    check("2 → 1 不动", !returnsToList(2, 1));
    check("1 → 1 不动", !returnsToList(1, 1));
    check("1 → 0 不动", !returnsToList(1, 0));

    return finishSuite(QStringLiteral("面板层级"), failures);
}

} // namespace brelo::diagnostics
