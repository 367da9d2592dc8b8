// Suites whose code under test has not landed in this branch yet.
#include "Checks.h"
#include "SelfCheck.h"

namespace brelo::diagnostics {

namespace {
int pending(const char* name) {
    int failures = 0;
    printCheck(QString::fromUtf8(name) + QStringLiteral("：尚未接入"), false, failures);
    return finishSuite(QString::fromUtf8(name), failures);
}
} // namespace

int checkPersistentDriveKeys() { return pending("持久键"); }
int checkSettingsDefaults() { return pending("显示开关与默认值"); }
int checkThresholdAndHeat() { return pending("告警阈值与高温状态机"); }
int checkLocalizations() { return pending("本地化完整性"); }
int checkStateLayer() { return pending("状态层"); }
int checkUsedCapacity() { return pending("已用容量"); }
int checkPreferenceMigration() { return pending("偏好域搬迁"); }
int checkUpdater() { return pending("自动更新"); }

} // namespace brelo::diagnostics
