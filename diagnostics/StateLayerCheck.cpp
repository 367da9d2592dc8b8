// The store's state layer on hand-made drives: which drives are listed and visible, which one
// the tray shows, the list order, and how switching drives off and on moves the panel.
#include "AppStore.h"
#include "Checks.h"
#include "Fixtures.h"
#include "Ordering.h"
#include "PreferenceStore.h"
#include "ReadPass.h"
#include "SelfCheck.h"
#include "Settings.h"

#include <algorithm>

namespace brelo::diagnostics {

namespace {

Drive fixture(const char* id, const char* model, const char* volume, uint64_t capacity,
              std::optional<QString> serial, std::optional<int64_t> tempC, bool on, bool internal) {
    Drive d;
    d.id = QString::fromUtf8(id);
    d.model = QString::fromUtf8(model);
    d.volume = QString::fromUtf8(volume);
    d.capacityBytes = capacity;
    d.protocolName = QStringLiteral("PCI-Express");
    d.serial = std::move(serial);
    d.enabled = on;
    d.isInternal = internal;
    // Without a temperature the drive gets no reading at all, which is how the cases below
    // describe a drive that could not be read.
    if (tempC) {
        DriveReading r;
        r.model = d.model;
        r.tempC = *tempC;
        r.availableSpare = 100;
        d.reading = r;
    }
    return d;
}

// Keeps the order of the drives, so the sorting checks can compare whole lists of ids.
QStringList ids(const QList<Drive>& drives) {
    QStringList out;
    for (const Drive& d : drives)
        out.append(d.id);
    return out;
}

bool hasID(const QList<Drive>& drives, const QString& id) {
    return ids(drives).contains(id);
}

bool hasInternal(const QList<Drive>& drives) {
    return std::any_of(drives.cbegin(), drives.cend(), [](const Drive& d) { return d.isInternal; });
}

// Turns the store's choice into an id that can be compared directly; an empty result means that
// the tray has no drive to show.
std::optional<QString> menubarID(const AppStore& store) {
    const std::optional<Drive> d = store.menubarDrive();
    return d ? std::optional(d->id) : std::nullopt;
}

// The disks of a machine as discovery reports them, and a reader that reads any of them.
class HandMadeDisks : public DriveDiscovery, public DriveReader {
public:
    // One object plays both parts of a read pass, so it is handed to readDrives twice.
    explicit HandMadeDisks(QList<DetectedDevice> devices) : m_devices(std::move(devices)) {}
    QList<DetectedDevice> enumerate() override { return m_devices; }
    QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>&) override { return {}; }
    // Reading succeeds for any name. A disk missing from the result was therefore left out by the
    // pass itself, not lost through a failed read.
    ReadResult read(const QString& bsd) override {
        DriveReading r;
        r.model = bsd;
        r.tempC = 40;
        r.availableSpare = 100;
        return r;
    }

private:
    QList<DetectedDevice> m_devices;
};

DetectedDevice disk(const char* bsd, const char* protocol, bool internal, bool smartCapable) {
    DetectedDevice d;
    d.bsd = QString::fromUtf8(bsd);
    d.model = d.bsd;
    d.protocolName = QString::fromUtf8(protocol);
    d.isInternal = internal;
    d.smartCapable = smartCapable;
    return d;
}

} // namespace

int checkStateLayer() {
    int failures = 0;
    auto check = checker(failures);

    // Switched off on the drive itself, not through the settings, so it enters the store already
    // disabled.
    const Drive hidden =
        fixture("disk9", "隐形的盘", "Hidden", 1000000000, std::nullopt, 40, false, false);
    // The ids and serials of cold, dead and hot run in opposite directions: disk9 has AAA1, disk7
    // has MMM5 and disk4 has ZZZ9. Sorting by id instead of by key would give the reverse order
    // and fail the check.
    const Drive cold =
        fixture("disk9", "Cold", "C", 1000000000, QStringLiteral("AAA1"), 30, true, false);
    const Drive hot =
        fixture("disk4", "Hot", "H", 1000000000, QStringLiteral("ZZZ9"), 80, true, false);
    // Has no reading, so it shows where a drive without a temperature lands in the order by
    // temperature.
    const Drive dead = fixture("disk7", "Dead", "D", 1000000000, QStringLiteral("MMM5"),
                               std::nullopt, true, false);
    const Drive lexar = fixture("disk4", "Lexar SSD ARES 2TB", "Data", 2000000000000, std::nullopt,
                                40, true, false);
    // The internal drive with a temperature of choice, so that it can be made hotter than the
    // external one.
    auto mac = [](int64_t tempC) {
        return fixture("disk0", "APPLE SSD AP0512Z", "Macintosh HD", 500000000000, std::nullopt,
                       tempC, true, true);
    };
    const QList<Drive> samples = sampleDrives();
    const Drive first = samples[0];
    const Drive second = samples[1];
    const QString disk4 = QStringLiteral("disk4");
    const QString disk9 = QStringLiteral("disk9");

    {
        // The user's own preferences, only read.
        PreferenceStore standard(QString::fromUtf8(PreferenceStore::applicationDomain));
        Settings settings(standard);
        AppStore store(settings, false);
        store.replaceDrives({first, hidden});
        check("drives 保留全部盘（含禁用）", store.drives().size() == 2);
        check("visibleDrives 只留启用的", store.visibleDrives().size() == 1);
        check("禁用的盘仍在 drives 里找得到", hasID(store.drives(), disk9));
        check("禁用的盘不在 visibleDrives 里", !hasID(store.visibleDrives(), disk9));
        check("菜单栏忽略禁用盘", menubarID(store) == disk4);

        // Works on a copy, because first is used again in later cases.
        Drive off = first;
        off.enabled = false;
        store.replaceDrives({off});
        check("全部禁用时菜单栏为空", !store.menubarDrive());
        check("全部禁用时 visibleDrives 为空", store.visibleDrives().isEmpty());
    }
    {
        // Each object refers to the one before it, the store to the settings and the settings to
        // the scratch preferences. Declared in this order they are destroyed in reverse, and no
        // reference outlives its target.
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("store"));
        Settings settings(*s.store);
        AppStore store(settings, false);
        // The second argument names the drive whose detail is open. Switching off that same drive
        // below must empty openedID.
        store.replaceDrives({first, second}, second.id);
        check("两块盘都在", store.visibleDrives().size() == 2);
        // This changes the settings only. The drives held by the store take over the new flag with
        // applyEnabledFlags, so the two calls belong together.
        settings.setEnabled(false, second);
        store.applyEnabledFlags();
        check("关掉一块后立刻只剩一块", store.visibleDrives().size() == 1);
        check("被关掉的盘仍留在设置列表里", hasID(store.drives(), second.id));
        check("正在看的那块被关掉后退回列表", store.openedID().isEmpty());
        settings.setEnabled(true, second);
        store.applyEnabledFlags();
        check("重新打开后立刻回来", store.visibleDrives().size() == 2);
    }

    // Keys in rising order: AAA1, MMM5, ZZZ9. The input has a different order, so a sort that did
    // nothing would fail.
    check("稳定顺序按 settingsKey", ids(sortedDrives({hot, cold, dead}, ListSort::stable)) ==
                                        QStringList({"disk9", "disk7", "disk4"}));
    // 80 comes before 30, and the drive without a reading goes last.
    check("按温度最热在前", ids(sortedDrives({dead, cold, hot}, ListSort::byTemperature)) ==
                                QStringList({"disk4", "disk9", "disk7"}));

    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("store"));
        Settings settings(*s.store);
        AppStore store(settings, false);
        // Given hot first, the reverse of the stable order. This shows that replaceDrives keeps
        // the order it gets and that sorting waits for resortDrives.
        store.replaceDrives({hot, cold});
        check("载入不打乱给定顺序", ids(store.drives()) == QStringList({"disk4", "disk9"}));
        store.resortDrives();
        check("稳定排序立即生效", ids(store.drives()) == QStringList({"disk9", "disk4"}));
        // Changing the setting does not move anything by itself; the next resortDrives reads it.
        settings.setListSort(ListSort::byTemperature);
        store.resortDrives();
        check("按温度立即生效", ids(store.drives()) == QStringList({"disk4", "disk9"}));
    }
    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("store"));
        Settings settings(*s.store);
        AppStore store(settings, false);
        // The internal drive is at 60 and the external one at 40. If temperature alone decided,
        // the tray would show the internal drive.
        store.replaceDrives({mac(60), lexar});
        check("内置盘的持久键固定为 internal", mac(60).settingsKey() == QStringLiteral("internal"));
        // The internal drive is passed in second, so its first place can only come from the sort.
        const QList<Drive> stable = sortedDrives({lexar, mac(60)}, ListSort::stable);
        check("稳定顺序把内置盘排在最前", !stable.isEmpty() && stable.first().isInternal);
        const QList<Drive> byTemp = sortedDrives({lexar, mac(60)}, ListSort::byTemperature);
        check("按温度排序时内置盘仍第一（不跟外置盘比冷热）",
              !byTemp.isEmpty() && byTemp.first().isInternal);
        check("内置盘更热也不抢菜单栏", menubarID(store) == disk4);
        // The internal drive has a switch of its own, apart from setEnabled. It also reaches the
        // store's drives through applyEnabledFlags.
        settings.setShowInternal(false);
        store.applyEnabledFlags();
        check("关掉内置盘后它退出可见列表", !hasInternal(store.visibleDrives()));
        check("关掉内置盘不影响外置盘", menubarID(store) == disk4);
        check("内置盘仍留在设置页的全量列表里", hasInternal(store.drives()));
        settings.setShowInternal(true);
        store.applyEnabledFlags();
        check("重新打开后内置盘回到可见列表", hasInternal(store.visibleDrives()));
    }
    {
        ScratchDefaults s = makeScratchDefaults(QStringLiteral("store"));
        Settings settings(*s.store);
        AppStore store(settings, false);
        store.replaceDrives({mac(44)});
        // An external drive is preferred, but with none present the internal one is shown instead
        // of an empty tray.
        const std::optional<Drive> shown = store.menubarDrive();
        check("只有内置盘时菜单栏回落到它", shown && shown->isInternal);
        check("只有内置盘时面板也有一行可显示", store.visibleDrives().size() == 1);
    }

    {
        // A full read pass over one disk of each kind; every drive switched on.
        HandMadeDisks machine({disk("sda", "USB", false, false),
                               disk("nvme2n1", "PCI-Express", false, true),
                               disk("nvme0n1", "PCI-Express", true, true),
                               disk("sdb", "SATA", true, false)});
        ReadPassInput input;
        input.full = true;
        // Of the external disks nvme2n1 stays and sda goes; of the internal ones nvme0n1 stays and
        // sdb goes. What decides is whether the disk can be read over NVMe, not whether it is
        // internal.
        const QStringList listed = ids(readDrives(input, machine, machine).drives);
        check("USB 桥接的外置盘整块不列", !listed.contains(QStringLiteral("sda")));
        check("能读 NVMe 的外置盘进列表", listed.contains(QStringLiteral("nvme2n1")));
        check("内置 NVMe 盘进列表", listed.contains(QStringLiteral("nvme0n1")));
        check("读不到 NVMe 的内置盘也不列（老 Intel SATA）", !listed.contains(QStringLiteral("sdb")));
    }
    // The "store" suites stay until the next clean-up.
    return finishSuite(QStringLiteral("状态层"), failures);
}

} // namespace brelo::diagnostics
