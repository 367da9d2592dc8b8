// Used space: the mount-path rules, single measurements, the batch measurement against single
// ones on this machine's drives, and the used-space texts.
#include "Checks.h"
#include "Discovery.h"
#include "SelfCheck.h"
#include "Texts.h"
#include "Volumes.h"

namespace brelo::diagnostics {

// The mount-path and text checks use fixed values. The checks between them read this machine, and
// print a note instead of failing when it has no doubly mounted file system or no listed drive.
int checkUsedCapacity() {
    int failures = 0;
    auto check = checker(failures);
    // A null bsd stands for a drive without a volume name, which fromUtf8 alone would turn into an
    // empty string rather than a missing value.
    auto resolve = [](const char* bsd, std::optional<QString> known,
                      const QList<MountedVolume>& mounts) {
        return resolveVolumePath(bsd ? std::optional(QString::fromUtf8(bsd)) : std::nullopt,
                                 std::move(known), mounts);
    };

    const QList<MountedVolume> t1 = {
        {"disk3s1s1", "/"}, {"disk5s2", "/Volumes/DataStore"}, {"disk50s1", "/Volumes/Other"}};
    // The near miss is the sole entry, so whatever path comes back for "disk5" must be a false
    // match.
    const QList<MountedVolume> t2 = {{"disk50s1", "/x"}};
    // The wrong entry comes first, so a lookup that took the first snapshot of disk3s1 would
    // return "/wrong".
    const QList<MountedVolume> t3 = {{"disk3s1s2", "/wrong"}, {"disk3s1s1", "/right"}};

    // No entry is named disk3s1; disk3s1s1 matches because the rest, "s1", is a further slice.
    check("系统卷按快照名命中（disk3s1 → /）",
          resolve("disk3s1", std::nullopt, t1) == QStringLiteral("/"));
    check("普通卷完全同名命中",
          resolve("disk5s2", std::nullopt, t1) == QStringLiteral("/Volumes/DataStore"));
    // "disk50s1" begins with "disk5" as text, but the rest is "0s1", which continues the disk
    // number instead of starting a slice.
    check("前缀相似不误伤（disk5 不得配 disk50s1）", !resolve("disk5", std::nullopt, t2));
    check("整盘名不跨盘命中（disk4 配不到 disk5s2）", !resolve("disk4", std::nullopt, t1));
    // The table lists disk5s2 at /Volumes/DataStore, so getting /Volumes/X back shows that the
    // known path wins.
    check("挂载点已知时不再查表",
          resolve("disk5s2", QStringLiteral("/Volumes/X"), t1) == QStringLiteral("/Volumes/X"));
    check("卷名和路径都没有 → nil", !resolve(nullptr, std::nullopt, t1));
    check("完全同名优先于前缀匹配",
          resolve("disk3s1s1", std::nullopt, t3) == QStringLiteral("/right"));

    // This machine's root volume.
    const std::optional<VolumeUsage> root = volumeUsage(QStringLiteral("/"));
    if (!root) {
        check(QStringLiteral("系统卷可 statvfs"), false);
    } else {
        check(QStringLiteral("系统卷读出非零容量"), root->totalBytes != 0);
        check(QStringLiteral("已用不超过总量"), root->usedBytes <= root->totalBytes);
    }
    // One file system mounted at two places (a bind mount) reads the same at both.
    {
        const QList<MountedVolume> mounts = mountedVolumeBSDPaths();
        std::optional<std::pair<QString, QString>> twice;
        // k starts after i, so no pair is looked at twice, and both loops stop at the first hit.
        // The paths must differ: a repeated entry for one path would compare a place with itself.
        for (qsizetype i = 0; i < mounts.size() && !twice; ++i)
            for (qsizetype k = i + 1; k < mounts.size() && !twice; ++k)
                if (mounts[i].bsd == mounts[k].bsd && mounts[i].path != mounts[k].path)
                    twice = std::pair(mounts[i].path, mounts[k].path);
        if (!twice) {
            printInfo(QStringLiteral("本机没有挂在两处的同一文件系统，跳过同容器不同卷读数一致"));
        } else {
            const std::optional<VolumeUsage> a = volumeUsage(twice->first);
            const std::optional<VolumeUsage> b = volumeUsage(twice->second);
            // Used space can change between the two calls, so the totals are compared. Requiring a
            // non-zero total keeps two empty readings from passing as equal.
            check(QStringLiteral("同容器不同卷读数一致"),
                  a && b && a->totalBytes != 0 && a->totalBytes == b->totalBytes);
        }
    }
    check(QStringLiteral("空路径不返回数据"), !volumeUsage(QString()));
    check(QStringLiteral("不存在的路径不返回数据"),
          !volumeUsage(QStringLiteral("/definitely-not-mounted-brelo")));

    QList<DetectedDevice> disks;
    for (const DetectedDevice& d : enumerateDrives())
        if (d.smartCapable)
            disks.append(d);
    if (disks.isEmpty()) {
        printInfo(QStringLiteral("本机没有可列盘，跳过批量一致性"));
    } else {
        const QMap<QString, VolumeUsage> batch = usedCapacities(disks);
        const QList<MountedVolume> mounts = mountedVolumeBSDPaths();
        // Drives without a mount path or a reading are left out, and the label shows how many
        // remained: with three drives and one unmounted it reads 2/3. At 0/3 agree is still true
        // and the check passes.
        int compared = 0;
        bool agree = true;
        for (const DetectedDevice& d : std::as_const(disks)) {
            const std::optional<QString> path =
                resolveVolumePath(d.volumeBSD, d.volumePath, mounts);
            if (!path)
                continue;
            const std::optional<VolumeUsage> single = volumeUsage(*path);
            if (!single)
                continue;
            ++compared;
            auto it = batch.constFind(d.bsd);
            // A drive that can be measured singly but is absent from the batch counts as a
            // disagreement.
            if (it == batch.cend() || *it != *single)
                agree = false;
        }
        check(QStringLiteral("批量与单盘读数一致（比对 ") + QString::number(compared) +
                  QLatin1Char('/') + QString::number(disks.size()) + QStringLiteral(" 块）"),
              agree);
        // The first built-in disk with a mounted volume; a built-in disk without one (a blank
        // second drive) has nothing to measure and is no fault.
        for (const DetectedDevice& d : std::as_const(disks)) {
            if (d.isInternal && resolveVolumePath(d.volumeBSD, d.volumePath, mounts)) {
                check(QStringLiteral("内置盘（无 DAVolumePath）也取到用量"), batch.contains(d.bsd));
                break;
            }
        }
    }

    // Sizes are in decimal units: 42,100,000,000 bytes is 42.1 GB, shown as 42, and 42.1 / 2048 is
    // about 2.06%, shown as 2%.
    check(QStringLiteral("显示带百分比"),
          formatUsage(42100000000, 2048000000000) == QStringLiteral("42 GB · 2%"));
    check(QStringLiteral("满盘是 100%"),
          formatUsage(500000000000, 500000000000).endsWith(QStringLiteral("100%")));
    // 1 GB of 2000 GB is 0.05%, which plain rounding would show as 0%, the text kept for a drive
    // with nothing on it.
    check(QStringLiteral("非零但不足 1% 时显示 1%"),
          formatUsage(1000000000, 2000000000000).endsWith(QStringLiteral("1%")));
    check(QStringLiteral("真·空盘显示 0%"),
          formatUsage(0, 2000000000000).endsWith(QStringLiteral("0%")));
    // With a total of 0 there is nothing to divide by, so the used size must stand alone.
    check(QStringLiteral("没有总量就不报百分比"),
          !formatUsage(10000000000, 0).contains(QLatin1Char('%')));
    check(QStringLiteral("空盘显示 0 GB 而不是横杠"), formatUsage(0, 0) == QStringLiteral("0 GB"));

    return finishSuite(QStringLiteral("已用容量"), failures);
}

} // namespace brelo::diagnostics
