// Runs the program's self-check modes end to end.
#include "DebianPackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// Holds what one run left behind. Standard output and standard error are kept apart, so a test can
// demand an exact message on one without regard to the other.
struct ModeRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Runs the program named by BRELO_EXE with a single option and waits up to two minutes for it to
// end. Only TMPDIR is replaced; the preference and cache folders come from the test's own
// environment and are therefore shared between runs.
ModeRun runBrelo(const QString& option, const QString& tmpdir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmpdir); // private, so that parallel runs do not share one
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("BRELO_EXE"), {option});
    EXPECT_TRUE(p.waitForFinished(120000));
    ModeRun r;
    r.exitCode = p.exitCode();
    // Blank lines are dropped here, so indexes into the result count printed text lines only.
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The two leading spaces belong to the match: a mark further in or at the very start of a line
// does not make it a check line.
bool isCheckLine(const QString& line) {
    return line.startsWith(QStringLiteral("  ✓ ")) || line.startsWith(QStringLiteral("  ✗ "));
}

// Has no line feed at the end, because it is compared with the output lines joined again, which
// leaves none there either.
const char* const updaterPass = "  ✓ 检查发现新版本 99.0\n"
                                "  ✓ 发布说明带入\n"
                                "  ✓ 下载完成并落到缓存\n"
                                "  ✓ 下载内容与原文件一致\n"
                                "  ✓ sha256 不符时拒绝安装\n"
                                "  → 更新闭环 全部通过";
} // namespace

// Walks the output once, suite by suite, in the fixed order of the table. A suite that is added,
// dropped, moved or changes its number of checks therefore needs its row here changed too.
TEST(SelfTestMode, AllSuitesPassWithTheirLineCounts) {
    QTemporaryDir tmp;
    const ModeRun run = runBrelo("--selftest", tmp.path());
    EXPECT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();

    // Heading, number of check lines (-1: depends on the machine) and closing line.
    struct Suite {
        const char* heading;
        int checks;
        const char* closing;
    };
    const Suite suites[] = {
        {"面板开合：", 29, "全部通过"},
        {"点击配对：", 16, "全部通过"},
        {"悬停判定：", 10, "全部通过"},
        {"面板层级：", 12, "  → 面板层级 全部通过"},
        {"持久键：", 14, "  → 持久键 全部通过"},
        {"显示开关与默认值：", 23, "  → 显示开关与默认值 全部通过"},
        {"告警阈值与高温状态机：", 21, "  → 告警阈值与高温状态机 全部通过"},
        {"本地化完整性：", 32, "  ✓ zh-Hant 高温通知文案已翻译"},
        {"状态层：", 31, "  → 状态层 全部通过"},
        {"已用容量：", -1, "  → 已用容量 全部通过"},
        {"多实例守卫：", 11, "  → 多实例守卫 全部通过"},
        {"偏好域搬迁：", 14, "  → 偏好域搬迁 全部通过"},
        {"自动更新：", 13, "  → 自动更新 全部通过"},
    };
    // Index of the heading expected next. It moves on by a whole section at a time, to the first
    // line that does not belong to the suite before.
    qsizetype at = 0;
    for (const Suite& s : suites) {
        // Stops the test when the output ends early, because the next line indexes the list.
        ASSERT_LT(at, run.lines.size()) << s.heading;
        EXPECT_EQ(run.lines[at], QString::fromUtf8(s.heading));
        qsizetype end = at + 1;
        int checks = 0;
        // A section runs on while lines are indented. The first three suites close with a bare
        // summary that is not indented, so it is accepted by its text; otherwise it would be taken
        // for the next heading.
        while (end < run.lines.size() &&
               (run.lines[end].startsWith(' ') || run.lines[end] == QStringLiteral("全部通过"))) {
            checks += isCheckLine(run.lines[end]) ? 1 : 0;
            EXPECT_FALSE(run.lines[end].startsWith(QStringLiteral("  ✗ ")))
                << run.lines[end].toStdString();
            ++end;
        }
        if (s.checks >= 0) {
            EXPECT_EQ(checks, s.checks) << s.heading;
        }
        // The last line of the section has to be the closing one. The language suite prints no
        // summary, so its final check line stands in the table instead.
        EXPECT_EQ(run.lines[end - 1], QString::fromUtf8(s.closing)) << s.heading;
        at = end;
    }
    // Nothing may follow the last suite in the table.
    EXPECT_EQ(at, run.lines.size());
    // Every scratch domain is gone again.
    EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + "/brelo")
                    .entryList({"brelo.selftest.*"}, QDir::Files)
                    .isEmpty());
}

TEST(SelfTestMode, UpdaterRoundTrip) {
    QTemporaryDir tmp;
    // Left over by an interrupted run: reused, and removed at the end.
    const QString folder = tmp.filePath("brelo-updatetest");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile stale(folder + "/appcast.json");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // This is not valid feed text, so the round trip can only pass if the run writes its own feed
    // over it.
    stale.write("not a feed");
    stale.close();

    const ModeRun run = runBrelo("--updatetest", tmp.path());
    EXPECT_EQ(run.exitCode, 0);
    // Compares the whole output, so an additional line fails the test as surely as a missing one.
    EXPECT_EQ(run.lines.join('\n').toStdString(), updaterPass);
    EXPECT_FALSE(QFile::exists(folder));
}

TEST(SelfTestMode, UpdaterIgnoresAFolderLinkedElsewhere) {
    // Someone else placed a link at the folder's name in the shared temporary folder.
    QTemporaryDir tmp, elsewhere;
    // A file the program did not make: it shows at the end whether anything was written or deleted
    // through the link.
    QFile keep(elsewhere.filePath("keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), tmp.filePath("brelo-updatetest")));

    const ModeRun run = runBrelo("--updatetest", tmp.path());
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.first(), "  ✗ 检查发现新版本 99.0");
    // Without a version found, the run stops at the precondition of the download, which makes this
    // the last line and not a summary.
    EXPECT_EQ(run.lines.last(), "  ✗ 下载前置：有可用版本");
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList({"keep.txt"}));
}

// The folder's name is taken by another user: said on standard error, the round trip fails
// without a passed summary, and the folder is left as it was.
TEST(SelfTestMode, UpdaterRefusesAFolderOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("brelo-updatetest");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The tests run as root here and so does the program they start, so any other owner makes the
    // folder someone else's. Root could still write into it, which means the refusal has to come
    // from a look at the owner.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);

    const ModeRun run = runBrelo("--updatetest", tmp.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "brelo: " + folder + " is not a folder of this user; not using it\n");
    EXPECT_FALSE(run.lines.join('\n').contains(QStringLiteral("全部通过")));
    // Using value gives an empty string when nothing was printed, where indexing with -1 would be
    // out of range.
    EXPECT_EQ(run.lines.value(run.lines.size() - 1), "  ✗ 下载前置：有可用版本");
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(SelfTestMode, UpdaterReadsNoFeedFromAFolderLinkedElsewhere) {
    // The link leads to a feed and an image that pass every check if they are read.
    QTemporaryDir tmp, elsewhere;
    const QByteArray image = brelo::test::debianPackage("a fake package");
    QFile imageFile(elsewhere.filePath("Brelo-99.0.deb"));
    ASSERT_TRUE(imageFile.open(QIODevice::WriteOnly));
    imageFile.write(image);
    imageFile.close();
    QFile feed(elsewhere.filePath("appcast.json"));
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
    // Checksum and size are computed from the same bytes the link leads to, so the feed would be
    // accepted if it were read. The failure expected below can then only come from the link.
    feed.write("{\"releases\":[{\"version\":\"99.0\",\"build\":\"9999\",\"dmg_url\":\"" +
               QUrl::fromLocalFile(imageFile.fileName()).toEncoded() + "\",\"sha256\":\"" +
               QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex() +
               "\",\"size_bytes\":" + QByteArray::number(image.size()) +
               ",\"notes\":\"测试版本\",\"publishedAt\":null}]}");
    feed.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), tmp.filePath("brelo-updatetest")));
    // The cache folder is not private to this run. A file left there by a successful round trip
    // would make the last expectation fail although nothing was downloaded.
    const QString saved = qEnvironmentVariable("XDG_CACHE_HOME") + "/BreloUpdates/Brelo-99.0.deb";
    QFile::remove(saved); // an earlier round trip's download

    const ModeRun run = runBrelo("--updatetest", tmp.path());
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.first(), "  ✗ 检查发现新版本 99.0");
    EXPECT_EQ(run.lines.last(), "  ✗ 下载前置：有可用版本");
    EXPECT_FALSE(QFile::exists(saved));
}
