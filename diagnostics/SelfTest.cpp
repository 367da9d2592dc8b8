// "--selftest": the battery of self-checks, each under its heading, every suite run whatever
// the earlier ones gave.
#include "Checks.h"
#include "Modes.h"
#include "SelfCheck.h"

namespace brelo::diagnostics {

// Table order is running order. A suite returns 0 when it passed, and a single other result is
// enough to make the whole run return 1.
int runSelfTest() {
    struct Suite {
        const char* heading;
        int (*run)();
    };
    static const Suite suites[] = {
        {"面板开合：", checkPopoverMachine},
        {"点击配对：", checkClickPair},
        {"悬停判定：", checkHoverExitGuard},
        {"面板层级：", checkPanelLevel},
        {"持久键：", checkPersistentDriveKeys},
        {"显示开关与默认值：", checkSettingsDefaults},
        {"告警阈值与高温状态机：", checkThresholdAndHeat},
        {"本地化完整性：", checkLocalizations},
        {"状态层：", checkStateLayer},
        {"已用容量：", checkUsedCapacity},
        {"多实例守卫：", checkSingleInstance},
        {"偏好域搬迁：", checkPreferenceMigration},
        {"自动更新：", checkUpdater},
    };
    bool failed = false;
    for (const Suite& s : suites) {
        // The heading is printed before the suite runs, so a suite that stops the program can
        // still be identified.
        printLine(QString::fromUtf8(s.heading));
        // The flag is only ever raised, so a later pass cannot hide an earlier failure.
        if (s.run() != 0)
            failed = true;
    }
    return failed ? 1 : 0;
}

} // namespace brelo::diagnostics
