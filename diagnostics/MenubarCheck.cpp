// The tray item on sample drives: the title shows and hides with the style, the layout
// follows it, and the tooltip keeps the temperature.
#include "AppDelegate.h"
#include "AppStore.h"
#include "Fixtures.h"
#include "LiveChecks.h"
#include "Localization.h"
#include "SelfCheck.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace brelo::diagnostics {

// Waits in a nested event loop, so timers and queued updates on this thread still run meanwhile,
// which a plain sleep would block. The product is cut to whole milliseconds: 0.3 becomes 300.
void waitSeconds(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Needs a running event loop: QCoreApplication::exit only asks the loop to stop and then returns,
// and it has no effect without one.
void finishLiveCheck(int failures) {
    printLine(failures == 0 ? QStringLiteral("全部通过")
                            : QString::number(failures) + QStringLiteral(" 项失败"));
    QCoreApplication::exit(failures == 0 ? 0 : 1);
}

void runMenubarCheck(AppDelegate& delegate) {
    int failures = 0;
    auto check = checker(failures);
    AppStore& store = delegate.store();
    Settings& settings = store.settings();
    // The same variable is read again after later changes, so it has to stay a live view of the
    // tray item; a copy taken here would keep answering with the first state.
    const TrayItem::Shown& shown = delegate.trayItem().shown();
    auto leading = [&] { return shown.appearance.position == ImagePosition::leading; };
    auto imageOnly = [&] { return shown.appearance.position == ImagePosition::imageOnly; };
    auto tooltipHas = [&](const char* text) {
        return shown.appearance.tooltip.contains(QString::fromUtf8(text));
    };
    // Follows the style change with 300 ms of event processing, which gives queued updates time to
    // reach the tray before the next check reads it.
    auto setStyle = [&](MenubarStyle style) {
        settings.setMenubarStyle(style);
        waitSeconds(0.3);
    };

    // The temperatures below are in Celsius; the scratch domain's unit would otherwise follow
    // the region (Fahrenheit in the US).
    settings.setUnit(TempUnit::celsius);

    store.replaceDrives(sampleDrives());
    waitSeconds(0.3);
    check(QStringLiteral("默认带温度标题（宽 %1）").arg(shown.titleWidth), shown.titleWidth > 0);
    check(QStringLiteral("标题前留出图标间距"), leading());
    check(QStringLiteral("提示里有温度"), tooltipHas("71°"));

    setStyle(MenubarStyle::iconOnly);
    check(QStringLiteral("关掉后标题清空"), shown.titleWidth == 0);
    check(QStringLiteral("关掉后改为纯图标布局"), imageOnly());
    check(QStringLiteral("关掉后提示里仍有温度（%1）").arg(shown.appearance.tooltip),
          tooltipHas("71°"));

    setStyle(MenubarStyle::iconAndTemp);
    check(QStringLiteral("切回后同时有图标和数字"),
          leading() && shown.titleWidth > 0 && shown.hasImage);

    setStyle(MenubarStyle::iconOnly);
    check(QStringLiteral("再切回纯图标后标题清空"), shown.titleWidth == 0);
    check(QStringLiteral("再切回纯图标后布局正确"), imageOnly());
    check(QStringLiteral("纯图标下图标仍在"), shown.hasImage);

    setStyle(MenubarStyle::onlyWhenAbnormal);
    check(QStringLiteral("仅异常时：71° 过琥珀档 → 亮数字"), shown.titleWidth > 0);
    check(QStringLiteral("仅异常时：过档布局是图标 + 数字"), leading());

    // The style stays as it is and only the drives change, so this step covers the title
    // collapsing because of the data alone.
    store.replaceDrives({sampleDrives().first()});
    waitSeconds(0.3);
    check(QStringLiteral("仅异常时：43° 未过档 → 收起数字"), shown.titleWidth == 0);
    check(QStringLiteral("仅异常时：未过档布局是纯图标"), imageOnly());
    check(QStringLiteral("未过档提示里仍有温度（%1）").arg(shown.appearance.tooltip),
          tooltipHas("43°"));

    // The expected titles go through localized() too, so the checks don't depend on one fixed
    // interface language.
    const QStringList titles = delegate.menuItemTitles();
    check(QStringLiteral("右键菜单含刷新"), titles.contains(localized("Refresh")));
    check(QStringLiteral("右键菜单含退出"), titles.contains(localized("Quit Brelo")));

    cleanupScratchDefaults();
    finishLiveCheck(failures);
}

} // namespace brelo::diagnostics
