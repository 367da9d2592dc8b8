// The one-time copy of preferences from an older domain, on throw-away domains.
#include "Checks.h"
#include "Migration.h"
#include "SelfCheck.h"

namespace brelo::diagnostics {

// Each case works on fresh domains of its own, so a key or marker left by one case can't change
// the count in the next.
int checkPreferenceMigration() {
    int failures = 0;
    auto check = checker(failures);
    auto suite = [] { return makeScratchDefaults(QStringLiteral("profile")); };
    auto migrate = [](const ScratchDefaults& from, const ScratchDefaults& into) {
        // The source is passed by name only, while the target is passed as an open store plus its
        // name. Values set on a source store must therefore be readable through its domain name by
        // the time this runs.
        return migratePreferences(from.name, *into.store, into.name);
    };
    const QString interval = QStringLiteral("refreshInterval");
    const QString threshold = QStringLiteral("notifyThreshold");
    const QString aliases = QStringLiteral("aliases");
    const QString enabled = QStringLiteral("enabledDrives");
    const QString marker = QStringLiteral("adoptedSettingsFrom");
    const QString key = QStringLiteral("sn:QKX582R001544P2202");
    // A dictionary entry of the expected kind.
    auto textEntry = [](const PreferenceStore& store, const QString& dict, const QString& k) {
        // A missing dictionary, a missing key and a value of another type all give an empty
        // result. The type test matters because toString() would also turn a number into text and
        // hide a changed type.
        const std::optional<QVariantMap> map = store.dictionary(dict);
        if (!map || !map->contains(k) || map->value(k).typeId() != QMetaType::QString)
            return std::optional<QString>();
        return std::optional(map->value(k).toString());
    };
    auto boolEntry = [](const PreferenceStore& store, const QString& dict, const QString& k) {
        const std::optional<QVariantMap> map = store.dictionary(dict);
        // Without the type test, the text "false" would pass as the boolean false, since toBool()
        // converts it.
        if (!map || !map->contains(k) || map->value(k).typeId() != QMetaType::Bool)
            return std::optional<bool>();
        return std::optional(map->value(k).toBool());
    };

    ScratchDefaults p1 = suite();
    p1.store->setValue(interval, 42);
    const int same = migrate(p1, p1);
    check("域名相同 → 不搬、不覆盖", same == 0 && p1.store->integer(interval) == 42);

    ScratchDefaults p2 = suite();
    ScratchDefaults p3 = suite();
    const int fromEmpty = migrate(p2, p3);
    check("旧域为空 → 复制 0 项", fromEmpty == 0);
    check("旧域为空 → 不写迁移标记", !PreferenceStore::readDomain(p3.name).contains(marker));

    ScratchDefaults p4 = suite();
    p4.store->setValue(interval, 30);
    p4.store->setValue(aliases, QVariantMap{{key, QStringLiteral("工作盘")}});
    p4.store->setValue(enabled, QVariantMap{{key, false}});
    ScratchDefaults p5 = suite();
    const int all = migrate(p4, p5);
    // The three keys are the interval, the aliases and the enabled states; the marker is not part
    // of the count.
    check("旧域 3 个键全部搬过来", all == 3);
    check("整数原样保留", p5.store->integer(interval) == 30);
    check("别名原样保留", textEntry(*p5.store, aliases, key) == QStringLiteral("工作盘"));
    // An empty optional doesn't equal false, so a lost entry fails here instead of passing as a
    // disabled drive.
    check("禁用状态原样保留", boolEntry(*p5.store, enabled, key) == false);
    check("旧域保留原键（可回滚）", p4.store->integer(interval) == 30);

    ScratchDefaults p6 = suite();
    p6.store->setValue(interval, 30);
    p6.store->setValue(threshold, 70);
    ScratchDefaults p7 = suite();
    p7.store->setValue(interval, 5);
    // The target already has an interval of 5, so the source's 30 is dropped; only the threshold
    // of 70 is copied, which makes the count 1.
    const int partial = migrate(p6, p7);
    check("新域已有的键不被旧值覆盖", p7.store->integer(interval) == 5);
    check("新域缺的键仍然搬过来", p7.store->integer(threshold) == 70);
    check("只计实际复制的键数", partial == 1);

    ScratchDefaults p8 = suite();
    p8.store->setValue(aliases, QVariantMap{{QStringLiteral("sn:A"), QStringLiteral("盘 A")}});
    ScratchDefaults p9 = suite();
    migrate(p8, p9);
    const QVariant from = PreferenceStore::readDomain(p9.name).value(marker);
    check("首次迁移写入来源标记",
          from.typeId() == QMetaType::QString && from.toString() == p8.name);
    // Changes the source after the first run, so that a second run which overwrote the target
    // would show up as the new alias.
    p8.store->setValue(aliases, QVariantMap{{QStringLiteral("sn:A"), QStringLiteral("旧名")}});
    const int again = migrate(p8, p9);
    check("第二次启动不再搬", again == 0);
    check("第二次启动不改动已有别名",
          textEntry(*p9.store, aliases, QStringLiteral("sn:A")) == QStringLiteral("盘 A"));

    cleanupScratchDefaults();
    return finishSuite(QStringLiteral("偏好域搬迁"), failures);
}

} // namespace brelo::diagnostics
