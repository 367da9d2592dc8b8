// Runs the program's self-check modes end to end.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct ModeRun {
    int exitCode = -1;
    QStringList lines;
};

ModeRun runBrelo(const QString& option) {
    // A private temporary folder, so that parallel runs do not share one.
    QTemporaryDir tmp;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp.path());
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("BRELO_EXE"), {option});
    EXPECT_TRUE(p.waitForFinished(120000));
    ModeRun r;
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return r;
}

bool isCheckLine(const QString& line) {
    return line.startsWith(QStringLiteral("  ✓ ")) || line.startsWith(QStringLiteral("  ✗ "));
}
} // namespace

TEST(SelfTestMode, AllSuitesPassWithTheirLineCounts) {
    const ModeRun run = runBrelo("--selftest");
    EXPECT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();

    // Heading and number of check lines; none for a count that depends on the machine.
    const std::pair<const char*, int> suites[] = {
        {"面板开合：", 29}, {"点击配对：", 16}, {"悬停判定：", 10}, {"面板层级：", 12},
        {"持久键：", 14}, {"显示开关与默认值：", 23}, {"告警阈值与高温状态机：", 21},
        {"本地化完整性：", 32}, {"状态层：", 31}, {"已用容量：", -1},
        {"多实例守卫：", 11}, {"偏好域搬迁：", 14}, {"自动更新：", 13},
    };
    qsizetype at = 0;
    for (const auto& [heading, count] : suites) {
        const qsizetype start = run.lines.indexOf(QString::fromUtf8(heading), at);
        ASSERT_GE(start, at) << heading;
        qsizetype end = start + 1;
        int checks = 0;
        while (end < run.lines.size() && (run.lines[end].startsWith(' ') ||
                                          run.lines[end] == QStringLiteral("全部通过"))) {
            checks += isCheckLine(run.lines[end]) ? 1 : 0;
            EXPECT_FALSE(run.lines[end].startsWith(QStringLiteral("  ✗ ")))
                << run.lines[end].toStdString();
            ++end;
        }
        if (count >= 0) {
            EXPECT_EQ(checks, count) << heading;
        }
        at = end;
    }
    EXPECT_EQ(at, run.lines.size());
}

TEST(SelfTestMode, UpdaterRoundTrip) {
    const ModeRun run = runBrelo("--updatetest");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines.join('\n').toStdString(), "  ✓ 检查发现新版本 99.0\n"
                                                  "  ✓ 发布说明带入\n"
                                                  "  ✓ 下载完成并落到缓存\n"
                                                  "  ✓ 下载内容与原文件一致\n"
                                                  "  ✓ sha256 不符时拒绝安装\n"
                                                  "  → 更新闭环 全部通过");
}
