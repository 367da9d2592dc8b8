// The preferences model against real, throw-away preference domains: persistent drive keys
// and their migration, display switches and legacy conversions, the alert threshold and the
// heat confirmation.
#include "Alerts.h"
#include "Checks.h"
#include "Fixtures.h"
#include "Migration.h"
#include "SelfCheck.h"
#include "Settings.h"
#include "WarningLevels.h"

namespace brelo::diagnostics {

namespace {

const QString lexarModel = QStringLiteral("Lexar SSD ARES 2TB");
// Must stay equal to the model, "#" and the capacity that lexar() sets, or the migration checks
// would find no drive for this key.
const QString legacyKey = QStringLiteral("Lexar SSD ARES 2TB#2000000000");

// Drives built here differ only in id and serial, so a difference between their keys can come from
// nothing else.
Drive lexar(const char* id, std::optional<QString> serial) {
    Drive d;
    d.id = QString::fromUtf8(id);
    d.model = lexarModel;
    d.volume = QStringLiteral("V");
    d.capacityBytes = 2000000000;
    d.protocolName = QStringLiteral("PCI-Express");
    d.serial = std::move(serial);
    return d;
}

} // namespace

// Drives a and b have distinct serials, c and d have none. After the key formats, each block fills
// a new scratch domain with values under the old key, builds the model on it and migrates with a
// chosen set of drives.
int checkPersistentDriveKeys() {
    int failures = 0;
    auto check = checker(failures);
    const Drive a = lexar("disk4", QStringLiteral("QKX582R001544P2202"));
    const Drive b = lexar("disk6", QStringLiteral("QKX582R001544P3A19"));
    const Drive c = lexar("disk8", std::nullopt);
    const Drive d = lexar("disk9", std::nullopt);

    check("有序列号 → 键带 sn: 前缀", a.settingsKey() == QStringLiteral("sn:QKX582R001544P2202"));
    check("同型号同容量、序列号不同 → 键不同", a.settingsKey() != b.settingsKey());
    check("无序列号 → 退回 md: 键", c.settingsKey() == QStringLiteral("md:") + legacyKey);
    check("旧键保持原始形态，供迁移匹配", legacyDriveKey(c) == legacyKey);
    // The ids differ, disk8 and disk9, so equal keys also show that the id takes no part in them.
    check("两块都无序列号时键仍相同（已知退化）", c.settingsKey() == d.settingsKey());

    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("keys"));
        // Written before the model is built, so that it starts on a domain already holding data
        // under the old key.
        s.store->setValue(QStringLiteral("aliases"),
                          QVariantMap{{legacyKey, QStringLiteral("工作盘")}});
        s.store->setValue(QStringLiteral("enabledDrives"), QVariantMap{{legacyKey, false}});
        Settings settings(*s.store);
        // Only one drive fits the old key here, so its owner is certain.
        settings.migrateKeysV2({a});
        check("别名搬到序列号键",
              settings.aliases().value(a.settingsKey()) == QStringLiteral("工作盘"));
        check("开关搬到序列号键", !settings.isEnabled(a));
        check("没有残留的无前缀旧键", !settings.aliases().contains(legacyKey));
    }
    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("keys"));
        s.store->setValue(QStringLiteral("aliases"),
                          QVariantMap{{legacyKey, QStringLiteral("共用名")}});
        Settings settings(*s.store);
        // Both drives have the same model and capacity and so the same old key; the alias could
        // belong to either.
        settings.migrateKeysV2({a, b});
        check("归属不明时丢弃旧别名（不猜）", settings.aliases().isEmpty());
        // With the alias gone, the display name is expected to fall back to the model.
        check("两块盘都回到型号名",
              settings.displayName(a) == lexarModel && settings.displayName(b) == lexarModel);
    }
    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("keys"));
        s.store->setValue(QStringLiteral("aliases"),
                          QVariantMap{{legacyKey, QStringLiteral("旧名")}});
        Settings settings(*s.store);
        settings.migrateKeysV2({a});
        settings.setAlias(QStringLiteral("新名"), a);
        // The second pass runs with the alias already changed under the serial key, and must leave
        // that newer value alone.
        settings.migrateKeysV2({a});
        check("再次迁移不覆盖用户后来的修改",
              settings.aliases().value(a.settingsKey()) == QStringLiteral("新名"));
    }
    // The same pinned drive is migrated twice in separate domains: first with one possible owner,
    // then with two, where the pin must be cleared and not given to one of them.
    for (const bool shared : {false, true}) {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("keys"));
        s.store->setValue(QStringLiteral("pinnedDrive"), legacyKey);
        s.store->setValue(QStringLiteral("menubarMode"), QStringLiteral("pinned"));
        Settings settings(*s.store);
        if (!shared) {
            settings.migrateKeysV2({a});
            check("固定盘从旧键迁到序列号键", settings.pinnedDriveID() == a.settingsKey());
        } else {
            settings.migrateKeysV2({a, b});
            check("固定盘撞车时清空（回退到最热）", settings.pinnedDriveID().isEmpty());
        }
    }
    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("keys"));
        s.store->setValue(QStringLiteral("aliases"),
                          QVariantMap{{legacyKey, QStringLiteral("桥接盘")}});
        Settings settings(*s.store);
        // Without a serial the target is the old key with "md:" in front, so the entry must still
        // move.
        settings.migrateKeysV2({c});
        check("无序列号的盘也迁移到 md: 键",
              settings.aliases().value(QStringLiteral("md:") + legacyKey) ==
                  QStringLiteral("桥接盘"));
    }

    // Called after the blocks above have closed their stores, since it deletes the domains' files.
    cleanupScratchDefaults();
    return finishSuite(QStringLiteral("持久键"), failures);
}

// Covers defaults on an empty domain, values that survive rebuilding the model, and conversions of
// older stored forms. Building a second Settings on the same store stands in for restarting the
// application.
int checkSettingsDefaults() {
    int failures = 0;
    auto check = checker(failures);
    // Each call makes a new empty domain, so no block sees another's values.
    auto suite = [] { return makeScratchDefaults(QStringLiteral("toggles")); };
    const QString styleKey = QStringLiteral("menubarStyle");

    {
        ScratchDefaults s = suite();
        Settings settings(*s.store);
        check("菜单栏默认是图标 + 温度", settings.menubarStyle() == MenubarStyle::iconAndTemp);
        check("默认悬停即展开", settings.hoverOpen());
        check("默认刷新间隔 30 秒", settings.interval() == 30);
    }
    {
        ScratchDefaults s = suite();
        {
            // This model is destroyed before the next is built, so what the second one reports can
            // only come from the store.
            Settings settings(*s.store);
            settings.setMenubarStyle(MenubarStyle::iconOnly);
            settings.setBoolAndPersist(false, Settings::BoolProperty::hoverOpen,
                                       QStringLiteral("hoverOpen"));
        }
        Settings reopened(*s.store);
        check("关掉后重建仍是纯图标", reopened.menubarStyle() == MenubarStyle::iconOnly);
        check("关掉后重建仍不悬停展开", !reopened.hoverOpen());
    }
    {
        ScratchDefaults s = suite();
        {
            Settings settings(*s.store);
            settings.setMenubarStyle(MenubarStyle::iconOnly);
            // The style ends on its default value. A setter that skipped writing defaults would
            // leave the icon-only text stored and fail the check below.
            settings.setMenubarStyle(MenubarStyle::iconAndTemp);
        }
        check("重新打开后重建仍显示温度",
              Settings(*s.store).menubarStyle() == MenubarStyle::iconAndTemp);
    }
    // The switch of older versions, a Boolean.
    const std::pair<bool, const char*> legacySwitch[] = {{false, "旧「关掉温度」→ 纯图标"},
                                                         {true, "旧「开着温度」→ 图标 + 温度"}};
    for (const auto& [on, label] : legacySwitch) {
        ScratchDefaults s = suite();
        // Only the old key is set, so the style has to be derived from it: false gives the icon
        // alone, true the icon with the temperature.
        s.store->setValue(QStringLiteral("showMenubarTemp"), on);
        check(label, Settings(*s.store).menubarStyle() ==
                         (on ? MenubarStyle::iconAndTemp : MenubarStyle::iconOnly));
    }
    // Style texts of older versions, converted and written back while the model is built.
    struct Legacy {
        const char* stored;
        MenubarStyle want;
        const char* label;
        const char* writtenLabel;
    };
    const Legacy legacyStyles[] = {
        {"tempOnly", MenubarStyle::iconAndTemp, "旧「仅温度」→ 图标 + 温度",
         "旧「仅温度」换算后已回写"},
        {"onlyWhenHot", MenubarStyle::onlyWhenAbnormal, "旧「仅高温」→ 仅异常时显示",
         "旧「仅高温」换算后已回写"},
    };
    // A model is built and dropped once for its side effect. The first check then reads the style
    // through a new model, the second compares the raw stored text, which shows that the
    // conversion was saved and not merely repeated on each load.
    for (const Legacy& l : legacyStyles) {
        ScratchDefaults s = suite();
        s.store->setValue(styleKey, QString::fromUtf8(l.stored));
        { Settings dropped(*s.store); }
        check(l.label, Settings(*s.store).menubarStyle() == l.want);
        check(l.writtenLabel, s.store->text(styleKey) == rawValue(l.want));
    }
    {
        ScratchDefaults s = suite();
        Settings settings(*s.store);
        settings.setMenubarStyle(MenubarStyle::onlyWhenAbnormal);
        // The first model is still alive here, so the setter must have reached the store at once
        // and not on destruction.
        check("仅异常时显示存得住",
              Settings(*s.store).menubarStyle() == MenubarStyle::onlyWhenAbnormal);
        settings.setMenubarStyle(MenubarStyle::iconOnly);
        check("再切回纯图标也存得住", Settings(*s.store).menubarStyle() == MenubarStyle::iconOnly);
        // Exactly three styles, each stored under its own text and read back as itself.
        QStringList stored;
        bool readBack = true;
        for (MenubarStyle style : EnumInfo<MenubarStyle>::all) {
            settings.setMenubarStyle(style);
            // A missing text is recorded as an empty string, which the final check rejects.
            stored.append(s.store->text(styleKey).value_or(QString()));
            // Once false, this stays false for the remaining styles.
            readBack = readBack && Settings(*s.store).menubarStyle() == style;
        }
        // Two styles sharing one text would leave fewer than three entries.
        stored.removeDuplicates();
        check("菜单栏是三态", std::size(EnumInfo<MenubarStyle>::all) == 3 && stored.size() == 3 &&
                                  !stored.contains(QString()) && readBack);
    }
    {
        ScratchDefaults s = suite();
        check("列表默认稳定顺序", Settings(*s.store).listSort() == ListSort::stable);
        // The temporary model is gone at the end of this statement, so the next line sees only
        // what was stored.
        Settings(*s.store).setListSort(ListSort::byTemperature);
        check("按温度存得住", Settings(*s.store).listSort() == ListSort::byTemperature);
    }
    {
        ScratchDefaults s = suite();
        check("默认显示内置盘", Settings(*s.store).showInternal());
        Settings(*s.store).setShowInternal(false);
        check("关掉内置盘后重建仍是关的", !Settings(*s.store).showInternal());
    }
    {
        ScratchDefaults s = suite();
        Settings settings(*s.store);
        // The internal drive's switch is the showInternal setting. Turning it off through the
        // per-drive call must change that setting and add no entry to the map of enabled drives.
        const Drive internal = fixtureInternalDrive();
        check("默认可见", settings.isEnabled(internal));
        settings.setEnabled(false, internal);
        check("关掉后 isEnabled 为假", !settings.isEnabled(internal));
        check("开关没写进 enabled 字典", !settings.enabled().contains(QStringLiteral("internal")));
        check("关掉后 showInternal 同步", !settings.showInternal());
    }

    cleanupScratchDefaults();
    return finishSuite(QStringLiteral("显示开关与默认值"), failures);
}

// The first half drives the heat state machine with made-up readings and needs no preferences; the
// second checks the threshold's default, its limits and the warning levels derived from it.
int checkThresholdAndHeat() {
    int failures = 0;
    auto check = checker(failures);

    // The heat watch at a threshold of 75 °C: its band reaches down to 72 °C.
    const int64_t threshold = 75;
    // Against 75 and 72: 80 is over the threshold, 73 lies inside the band, and 70 and 60 are both
    // below it.
    const int64_t hot = 80, inBand = 73, cool = 60, belowBand = 70;
    // Passes the readings through nextHeatWatch one at a time. The watch is taken by value, so the
    // caller's copy is unchanged and can be continued in several ways.
    auto feed = [&](HeatWatch w, std::initializer_list<int64_t> peaks) {
        for (int64_t p : peaks)
            w = nextHeatWatch(w, p, threshold);
        return w;
    };
    HeatWatch w = feed({}, {hot});
    check("单轮尖峰不确认过热", !w.confirmed);
    // Compared with a newly made watch, so a leftover count would fail as well as a leftover
    // confirmation.
    check("尖峰回落后状态不残留", feed(w, {cool}) == HeatWatch{});
    check("两轮还不够", !feed({}, {hot, hot}).confirmed);
    check("连续三轮确认过热", feed({}, {hot, hot, hot}).confirmed);
    // The count should run 1, 2, 0, 1, 2. Without the reset at the cool reading it would reach 4
    // and confirm.
    w = feed({}, {hot, hot, cool, hot, hot});
    check("中途回落会重新计数", !w.confirmed);
    check("补满三轮后确认", feed(w, {hot}).confirmed);
    w = feed({}, {hot, hot, hot});
    check("先确认过热", w.confirmed);
    // 73 is under the threshold but not under 72, so the confirmation and the count of 3 must both
    // hold.
    w = feed(w, {inBand});
    check("回差带内保持告警（不闪）", w.confirmed);
    check("回差带内不清零计数", w.streak == 3);
    // 70 is under 72, which ends the alert and returns the count to zero.
    w = feed(w, {belowBand});
    check("跌到回差线以下才恢复", !w.confirmed);
    check("恢复后计数清零", w.streak == 0);
    // Starts from the recovered watch, so three further hot rounds are needed.
    check("恢复后能再次确认", feed(w, {hot, hot, hot}).confirmed);

    const QString thresholdKey = QStringLiteral("notifyThreshold");
    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("heat"));
        Settings settings(*s.store);
        check("默认阈值 75", settings.thresholdC() == 75);
        // The amber checks fit the threshold minus 10, capped at 70: 75 gives 65, 90 gives 70
        // instead of 80, and 60 gives 50.
        check("默认琥珀 65", amberLevel(settings.thresholdC()) == 65);
        check("红色跟阈值", redLevel(settings.thresholdC()) == 75);
        // The property and its key are passed separately, so they must name the same setting.
        settings.setIntAndPersist(90, Settings::IntProperty::thresholdC, thresholdKey);
        check("琥珀封顶 70（阈值 90 时）", amberLevel(settings.thresholdC()) == 70);
        check("红色仍是阈值本身", redLevel(settings.thresholdC()) == 90);
        settings.setIntAndPersist(60, Settings::IntProperty::thresholdC, thresholdKey);
        check("阈值 60 时琥珀 50", amberLevel(settings.thresholdC()) == 50);
    }
    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("heat"));
        // Stored directly, past the model's setter, to show that a value below the range is raised
        // to 60 when the model is built.
        s.store->setValue(thresholdKey, 55);
        Settings settings(*s.store);
        check("存下的 55 拉回 60", settings.thresholdC() == 60);
        // Reads the store itself, because the model's value alone would not show that the
        // correction was saved.
        check("拉回后立即回写", s.store->integer(thresholdKey) == 60);
    }
    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("heat"));
        // The same at the upper end, where the limit is 90; this checks the model's value only.
        s.store->setValue(thresholdKey, 120);
        check("存下的 120 拉回 90", Settings(*s.store).thresholdC() == 90);
    }

    // The stores made above are closed by now, so their files can be removed before the result is
    // printed.
    cleanupScratchDefaults();
    return finishSuite(QStringLiteral("告警阈值与高温状态机"), failures);
}

} // namespace brelo::diagnostics
