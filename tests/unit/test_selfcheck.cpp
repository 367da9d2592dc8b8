/*
 * Tests the helpers that the program's self-check suites are built from: scratch preference
 * domains, printed result lines, sample drives and the comparison of language tables. The result
 * lines and the language check go to standard output, so captureStdout points that descriptor at a
 * temporary file and the tests compare what landed there. The scratch domains share one
 * process-wide counter and list of names. A test that makes such domains has to clean them up
 * again, because the expected names count from 1.
 */
#include "Checks.h"
#include "Fixtures.h"
#include "Ordering.h"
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
    // Text still in the buffer belongs to the real output; without this flush it would come out in
    // the file ahead of what f prints.
    std::fflush(stdout);
    // Keeps the real output reachable through a second descriptor, since dup2 closes the old
    // target of STDOUT_FILENO before reusing the number.
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    f();
    // What f printed may still sit in the buffer. It has to reach the file before the descriptor
    // is put back, or it would go to the real output and be missing from the result.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // The redirected descriptor shares its offset with the file's handle, so after the writes that
    // offset stands at the end and reading must go back to the start.
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}
} // namespace

TEST(SelfCheckRunner, ScratchSuites) {
    // Values left behind by an earlier run that ended before its clean-up.
    PreferenceStore("brelo.selftest.keys.1").setValue("leftover", 1);

    // The counter gives this suite number 1, the very name that was just filled, and the domain
    // still has to come out empty.
    ScratchDefaults a = makeScratchDefaults("keys");
    EXPECT_EQ(a.name, "brelo.selftest.keys.1");
    EXPECT_TRUE(a.store->persistentDomain().isEmpty());
    ScratchDefaults b = makeScratchDefaults("toggles");
    EXPECT_EQ(b.name, "brelo.selftest.toggles.2");
    b.store->setValue("hoverOpen", false);
    // Noted before the clean-up, so that the file itself can be looked for afterwards.
    const QString file = b.store->filePath();
    EXPECT_EQ(scratchSuiteNames(), QStringList({a.name, b.name}));

    // The first suite was never written; the clean-up still goes on to the second.
    cleanupScratchDefaults();
    EXPECT_FALSE(PreferenceStore::domainExists(b.name));
    EXPECT_TRUE(file.isEmpty() || !QFile::exists(file));
    EXPECT_EQ(scratchSuiteCounter(), 0);
    EXPECT_TRUE(scratchSuiteNames().isEmpty());
    // With the counter back at 0 the next suite gets number 1 again, not 3.
    EXPECT_EQ(makeScratchDefaults("heat").name, "brelo.selftest.heat.1");
    cleanupScratchDefaults();
    cleanupScratchDefaults(); // nothing recorded: nothing changes
    EXPECT_EQ(scratchSuiteCounter(), 0);
}

// A failed printCheck and a failed reportCheck each add one to the caller's count, while info and
// detail lines leave it alone, which makes 2. finishSuite turns that count into a status: 1 here,
// not 2.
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
            // A drive carries either a reading or a failure, not both and not neither.
            EXPECT_EQ(d.reading.has_value(), !d.failure.has_value()) << d.id.toStdString();
            if (d.reading) {
                EXPECT_EQ(d.reading->model, d.model);
            }
        }
        EXPECT_EQ(ids, c.ids);
    }
    const QList<Drive> twins = fixtureTwinDrives();
    // Twins need separate settings keys, or an alias or switch set for one would apply to the
    // other.
    EXPECT_NE(twins[0].settingsKey(), twins[1].settingsKey());
    EXPECT_EQ(fixtureInternalDrive().settingsKey(), "internal");
    EXPECT_EQ(sampleDrives()[2].peak(), 71);
    EXPECT_FALSE(fixtureFiveDrives()[3].usedBytes.has_value());

    // The twins are told apart once they are listed.
    QList<Drive> listed = twins;
    // The labels are set in place on the list, hence the copy of the const twins.
    assignDisambiguation(listed);
    EXPECT_EQ(listed[0].disambiguation, QStringLiteral("SN 2202"));
    EXPECT_EQ(listed[1].disambiguation, QStringLiteral("SN 3A19"));
}

// Only %@ and %lld are counted. Other formats such as %d and the positional %1$@ give 0, and an
// escaped percent sign gets no special treatment, so %%@ still gives 1.
TEST(LocalizationCheck, PlaceholderCount) {
    const std::pair<const char*, int> cases[] = {
        {"%@ is running hot", 1},
        {"Currently %@, above the %@ threshold.", 2},
        {"%lld days ago", 1},
        {"%d", 0},
        {"%.1f", 0},
        {"%%@", 1},
        {"%1$@", 0},
        {"no placeholder", 0},
        {"%", 0},
        {"100%", 0},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(placeholderCount(QString::fromUtf8(text)), count) << text;
}

TEST(LocalizationCheck, ReportsEachKindOfFault) {
    using Table = QHash<QString, QString>;
    const QString hot = "%@ is running hot";
    const QString body = "Currently %@, above the %@ threshold.";
    const Table en = {{hot, hot}, {body, body}, {"Apple", "Apple"}, {"Banana", "Banana"}};
    // Builds a language from the source table by adding a tag to each text, such as "Apple [de]".
    // The text then differs from the source, is not blank and keeps its placeholders, so it passes
    // until a case spoils it.
    auto translated = [&](const QString& code) {
        Table t;
        for (auto it = en.cbegin(); it != en.cend(); ++it)
            t.insert(it.key(), it.value() + " [" + code + "]");
        return t;
    };
    struct Case {
        const char* name;
        // Edits a freshly built set of tables, so one case's damage does not reach the next.
        std::function<void(QMap<QString, Table>&)> spoil;
        int result;
        QStringList lines; // expected among the output, in this order
    };
    const Case cases[] = {
        {"all good",
         [](auto&) {},
         0,
         {"  ✓ de 条目数与源语言一致（缺 0 多 0）", "  ✓ zh-Hant 高温通知文案已翻译"}},
        {"missing table", [](auto& t) { t.remove("ja"); }, 1, {"  ✗ ja 语言包存在且可解析"}},
        {"keys",
         [&](auto& t) {
             // Two keys gone and one added in the same table: the missing and the surplus keys are
             // counted apart, as 2 and 1, and do not offset each other.
             t["de"].remove("Banana");
             t["de"].remove("Apple");
             t["de"].insert("Cherry", "Kirsche");
         },
         1,
         {"  ✗ de 条目数与源语言一致（缺 2 多 1）", "     缺：Apple", "     多：Cherry",
          "  ✓ de 没有空译文"}},
        {"only extra",
         [&](auto& t) { t["de"].insert("Cherry", "Kirsche"); },
         1,
         {"  ✗ de 条目数与源语言一致（缺 0 多 1）", "     多：Cherry"}},
        {"blank", [&](auto& t) { t["fr"]["Apple"] = " \n "; }, 1, {"  ✗ fr 没有空译文"}},
        {"positional",
         [&](auto& t) { t["es"][hot] = "%1$@ está caliente"; },
         1,
         {"  ✗ es 占位符个数与源串一致（1 处不符）", "     例：" + hot}},
        {"untranslated heat",
         [&](auto& t) { t["ko"][hot] = hot; },
         1,
         {"  ✗ ko 高温通知文案已翻译", "     未翻：" + hot}},
    };
    for (const Case& c : cases) {
        QMap<QString, Table> tables;
        for (const QString code :
             {"en", "de", "es", "fr", "ja", "ko", "pt-BR", "zh-Hans", "zh-Hant"})
            tables.insert(code, code == "en" ? en : translated(code));
        c.spoil(tables);
        int result = -1;
        const QString out = captureStdout([&] {
            result = checkLocalizations([&](const QString& code) {
                // An absent table is handed over as no value, which is not the same as an empty
                // table.
                return tables.contains(code) ? std::optional(tables[code]) : std::nullopt;
            });
        });
        EXPECT_EQ(result, c.result) << c.name;
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        qsizetype at = 0;
        for (const QString& want : c.lines) {
            // Searching on from the previous match enforces the order. That line itself is
            // searched again, so the expected lines of one case have to differ from each other.
            at = lines.indexOf(want, at);
            EXPECT_GE(at, 0) << c.name << ": " << want.toStdString() << "\n" << out.toStdString();
        }
        if (QString(c.name) == "missing table") {
            EXPECT_EQ(lines.size(), 1); // nothing is compared without all nine tables
        }
        if (c.result == 0) {
            // Eight translations with four result lines each, for entry count, blank texts,
            // placeholders and heat texts, with no heading or closing line among them.
            EXPECT_EQ(lines.size(), 32);
        }
    }
}
