#include "Fixtures.h"
#include "PreferenceStore.h"
#include "SelfCheck.h"

#include <QFile>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace brelo;
using namespace brelo::diagnostics;

namespace {
// Runs f with standard output sent to a file and returns what it printed.
template <typename F> QString captureStdout(F f) {
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    f();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}
} // namespace

TEST(SelfCheckRunner, ScratchSuites) {
    // Values left behind by an earlier run that ended before its clean-up.
    PreferenceStore("brelo.selftest.keys.1").setValue("leftover", 1);

    ScratchDefaults a = makeScratchDefaults("keys");
    EXPECT_EQ(a.name, "brelo.selftest.keys.1");
    EXPECT_TRUE(a.store->persistentDomain().isEmpty());
    ScratchDefaults b = makeScratchDefaults("toggles");
    EXPECT_EQ(b.name, "brelo.selftest.toggles.2");
    b.store->setValue("hoverOpen", false);
    const QString file = b.store->filePath();
    EXPECT_EQ(scratchSuiteNames(), QStringList({a.name, b.name}));

    // The first suite was never written; the clean-up still goes on to the second.
    cleanupScratchDefaults();
    EXPECT_FALSE(PreferenceStore::domainExists(b.name));
    EXPECT_TRUE(file.isEmpty() || !QFile::exists(file));
    EXPECT_EQ(scratchSuiteCounter(), 0);
    EXPECT_TRUE(scratchSuiteNames().isEmpty());
    EXPECT_EQ(makeScratchDefaults("heat").name, "brelo.selftest.heat.1");
    cleanupScratchDefaults();
    cleanupScratchDefaults(); // nothing recorded: nothing changes
    EXPECT_EQ(scratchSuiteCounter(), 0);
}

TEST(SelfCheckRunner, LineFormats) {
    int failures = 0;
    int result = -1;
    const QString out = captureStdout([&] {
        printCheck("默认刷新间隔 30 秒", true, failures);
        printCheck("默认刷新间隔 30 秒", false, failures);
        reportCheck("x", false, failures);
        printInfo("本机没有可列盘");
        printDetail("缺：a");
        result = finishSuite("持久键", failures);
        finishSuite("持久键", 0);
    });
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, QStringLiteral("  ✓ 默认刷新间隔 30 秒\n  ✗ 默认刷新间隔 30 秒\n  ✗ x\n"
                                  "  · 本机没有可列盘\n     缺：a\n  → 持久键 2 项失败\n"
                                  "  → 持久键 全部通过\n"));
}

TEST(Fixtures, Lists) {
    struct Case {
        QList<Drive> drives;
        QStringList ids;
    };
    const Case cases[] = {
        {sampleDrives(), {"disk4", "disk6", "disk8"}},
        {fixtureFiveDrives(), {"disk4", "disk6", "disk8", "disk10", "disk12"}},
        {fixtureTwinDrives(), {"disk4", "disk6"}},
        {fixtureListWithInternal(), {"disk0", "disk4", "disk6"}},
        {fixtureBrokenDrive(), {"disk4", "disk14"}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (const Drive& d : c.drives) {
            ids << d.id;
            EXPECT_EQ(d.reading.has_value(), !d.failure.has_value()) << d.id.toStdString();
            if (d.reading) {
                EXPECT_EQ(d.reading->model, d.model);
            }
        }
        EXPECT_EQ(ids, c.ids);
    }
    const QList<Drive> twins = fixtureTwinDrives();
    EXPECT_NE(twins[0].settingsKey(), twins[1].settingsKey());
    EXPECT_EQ(fixtureInternalDrive().settingsKey(), "internal");
    EXPECT_EQ(sampleDrives()[2].peak(), 71);
    EXPECT_FALSE(fixtureFiveDrives()[3].usedBytes.has_value());
}
