// The program's picture modes run as a user runs them: BRELO_RENDER=<name> and --iconsheet,
// without a display. Lines alone prove nothing (ok is printed even when a write fails), so
// every file is checked too.
#include "ImageChecks.h"
#include "PrivateMount.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

// Readable test output.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// What one run left behind. A status of -1 means no usable exit code: the program did not start,
// crashed or ran past the time limit. Standard error is not kept here.
struct Outcome {
    int status = -1;
    QString out;
};

// Starts from the test's own environment, drops the display variables and the names in unset, then
// adds env. A name in both unset and env therefore ends up set to the value from env.
Outcome runBrelo(const QStringList& arguments, const QMap<QString, QString>& env,
             const QStringList& unset = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As a user runs it: no platform chosen, no display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString& name : unset)
        environment.remove(name);
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    // BRELO_EXE has to be in the environment of the test process. Without it there is no program
    // to start, and each run ends with status -1.
    process.start(qEnvironmentVariable("BRELO_EXE"), arguments);
    Outcome run;
    // False both when the program never started and when 60 seconds were not enough. The QProcess
    // destructor kills a child that is still running, so a hung run does not outlive the call.
    if (!process.waitForFinished(60000))
        return run;
    // exitCode() is only meaningful after a normal exit, so a crash is turned into -1 and cannot
    // pass for a 0.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

// A find(1) pattern that matches path itself.
QString exactPattern(const QString& path) {
    QString pattern;
    for (const QChar c : path) {
        // find -path takes its argument as a glob, so these characters need a backslash to stand
        // for themselves: /tmp/a[1] becomes /tmp/a\[1\].
        if (QStringLiteral("*?[]\\").contains(c))
            pattern += '\\';
        pattern += c;
    }
    // Quoting for the shell comes last, so that the backslashes added above reach find instead of
    // being used up by the shell.
    return brelo::test::shellQuoted(pattern);
}

// Runs the program with a /tmp of its own (a private mount only it sees), in which prepare,
// a shell line, has first put what another user left there. The build and source folders
// stay at their places when they lie under /tmp. Afterwards the entries of that /tmp whose
// path holds "brelo-" are in left ("<owner uid> <path>", sorted), the kept folders and the
// folders above them aside. Status -2: no private mount here.
struct PrivateRun {
    // -1 stands for a run that gave no exit code, as in Outcome. On -2 left holds nothing to rely
    // on.
    int status = -1;
    QString out, err;
    QStringList left;
};
// One shell script does it all inside a new mount namespace: it mounts over /tmp, runs prepare,
// runs the program, prints a mark line and lists what is there. The output is then cut at the mark
// into out and left. The mounts vanish with the namespace when the script ends.
PrivateRun runWithPrivateTmp(const QString& prepare, const QStringList& arguments,
                             const QMap<QString, QString>& env) {
    PrivateRun run;
    QTemporaryDir staging;
    if (!staging.isValid())
        return run;
    const QStringList kept = brelo::test::foldersUnder("/tmp", brelo::test::testFolders());
    QString pruned, above;
    // Builds two parts of the find expression. For a kept folder /tmp/a/b, pruned gets -path
    // '/tmp/a/b' and above gets ! -path '/tmp/a', because the folders leading to a kept one have
    // to exist too and would otherwise be listed if their name held "brelo-".
    for (const QString& folder : kept) {
        pruned += (pruned.isEmpty() ? "" : " -o ") + QStringLiteral("-path ") + exactPattern(folder);
        // The walk upwards stops only at /tmp itself, so every kept folder has to lie below it.
        for (QString up = QFileInfo(folder).path(); up != "/tmp"; up = QFileInfo(up).path())
            above += QStringLiteral(" ! -path ") + exactPattern(up);
    }
    // -o binds weaker than the tests written side by side, so this reads: skip the kept folders,
    // or else print what matches brelo- and is not above one. With no kept folder the prune part
    // is left out, as find rejects empty parentheses. %U prints the owner as a number, so no user
    // name has to exist for it.
    const QString listing =
        (pruned.isEmpty() ? QString() : QStringLiteral("\\( %1 \\) -prune -o ").arg(pruned)) +
        QStringLiteral("-path '*brelo-*'") + above + QStringLiteral(" -printf '%U %p\\n'");
    // $0 is the program and $@ its arguments, so neither needs quoting into the script. s saves
    // the program's exit code before echo and find overwrite $?, and the script ends with it. Both
    // texts go in with a single arg() call, so a percent sign inside prepare or listing is not
    // taken for a place marker.
    const QString script =
        brelo::test::tmpfsOverKeeping("/tmp", "mode=1777", kept, staging.path()) +
        QStringLiteral("%1 || exit 98; \"$0\" \"$@\"; s=$?; echo @@left; "
                       "find /tmp -mindepth 1 %2 | sort; exit $s")
            .arg(prepare, listing);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The scale is dropped as well, so that a value set in the developer's shell does not change
    // the pictures. env is added afterwards and could still set it.
    environment.remove(QStringLiteral("BRELO_RENDER_SCALE"));
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    // The first word after the script text becomes $0 in sh, the rest $@. That is why the
    // program's path comes before its arguments.
    process.start(QStringLiteral("unshare"),
                  QStringList{"--mount", "sh", "-c", script, qEnvironmentVariable("BRELO_EXE")} +
                      arguments);
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // The last mark counts, so the same text in the program's own output would not cut it short.
    // The 7 added below is the length of the mark with its newline.
    const qsizetype mark = out.lastIndexOf(QStringLiteral("@@left\n"));
    run.out = out.left(mark);
    run.left = out.mid(mark + 7).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // No mark means the script ended before it got to the listing. left(-1) then keeps the whole
    // output in out, and the status tells the caller to disregard left.
    if (mark < 0 || run.status == 97)
        run.status = -2;
    return run;
}

// Every offscreen scenario, its file stem and its width in pixels at scale 1. Add a row for
// each new one.
struct Row {
    // The value given to BRELO_RENDER. It may be empty, which still sets the variable.
    const char* name;
    const char* stem;
    int width;
};
// Name and stem differ only in the last three rows. "List" shows that case matters, and all three
// write the same file as "list", which works because the rows run one after another and each
// removes the file first.
const Row scenarios[] = {
    {"list", "list", 300},
    {"single", "single", 300},
    {"single-list", "single-list", 300},
    {"five", "five", 300},
    {"twins", "twins", 300},
    {"list-internal", "list-internal", 300},
    {"internal-only", "internal-only", 300},
    {"internal-detail", "internal-detail", 300},
    {"alias", "alias", 300},
    {"twins-detail", "twins-detail", 300},
    {"detail", "detail", 300},
    {"list-scene", "list-scene", 372},
    {"detail-scene", "detail-scene", 372},
    {"detail-sick", "detail-sick", 300},
    {"broken", "broken", 300},
    {"broken-list", "broken-list", 300},
    {"empty", "empty", 300},
    {"hidden", "hidden", 300},
    // Any other name renders the list.
    {"", "list", 300},
    {"List", "list", 300},
    {"nope", "list", 300},
};

} // namespace

// The printed size is the one at scale 1, while the file is drawn at the default scale 2: a line
// ending in 300x200 needs a picture of 600x400. The tests here share fixed names in /tmp,
// brelo-list.png above all, so they must not run at the same time.
TEST(RenderCli, EveryScenarioWritesItsPicture) {
    for (const Row& row : scenarios) {
        SCOPED_TRACE(row.name);
        const QString path = QStringLiteral("/tmp/brelo-%1.png").arg(QString::fromUtf8(row.stem));
        // A picture left by an earlier run would otherwise satisfy the checks below.
        QFile::remove(path);
        // One second of slack, since the time stamped on a file can lag slightly behind the clock.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        const Outcome run = runBrelo({}, {{"BRELO_RENDER", QString::fromUtf8(row.name)}},
                                 {QStringLiteral("BRELO_RENDER_SCALE")});
        EXPECT_EQ(run.status, 0);
        // \A and \z tie the pattern to the whole output, so one extra line or a missing newline
        // fails the row.
        const QRegularExpression line(QStringLiteral("\\Aok %1 %2x(\\d+)\\n\\z")
                                          .arg(QRegularExpression::escape(path))
                                          .arg(row.width));
        const auto match = line.match(run.out);
        // A failed ASSERT leaves the whole test, so the rows after a bad one are not run.
        // SCOPED_TRACE names the row it stopped at.
        ASSERT_TRUE(match.hasMatch()) << run.out.toStdString();
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(QFileInfo(path).lastModified(), start);
        EXPECT_EQ(image.width(), 2 * row.width);
        EXPECT_EQ(image.height(), 2 * match.captured(1).toInt());
    }
}

TEST(RenderCli, ScaleFromTheEnvironment) {
    struct Case {
        const char* scale;
        int width; // 0: no picture
    };
    // The plain list is 300 wide, so "3" gives 900. A leading space, a fraction and an empty value
    // fall back to the default 2 and give 600, while a plus sign is accepted. 0, -1 and 100000 do
    // not fall back: they make the rendering fail.
    const Case cases[] = {{"3", 900}, {"+3", 900}, {" 3", 600}, {"2.5", 600}, {"", 600},
                          {"1", 300}, {"0", 0},    {"-1", 0},   {"100000", 0}};
    const QString path = QStringLiteral("/tmp/brelo-list.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        QFile::remove(path);
        const Outcome run = runBrelo({}, {{"BRELO_RENDER", "list"},
                                      {"BRELO_RENDER_SCALE", QString::fromUtf8(c.scale)}});
        // The exit code is 0 even for the scales that fail, so only the printed line and the
        // absent file tell the two outcomes apart.
        EXPECT_EQ(run.status, 0);
        if (c.width == 0) {
            EXPECT_EQ(run.out, QStringLiteral("render failed: list\n"));
            EXPECT_FALSE(QFile::exists(path));
        } else {
            // The line keeps naming the width at scale 1, whatever the scale. Only the file grows.
            EXPECT_TRUE(run.out.startsWith(QStringLiteral("ok /tmp/brelo-list.png 300x")));
            EXPECT_EQ(QImage(path).width(), c.width);
        }
    }
}

TEST(RenderCli, MeasureReportsTenSizes) {
    const Outcome run = runBrelo({}, {{"BRELO_RENDER", "measure"}});
    EXPECT_EQ(run.status, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The lines are compared by position, so this has to keep the order in which the program
    // prints them.
    const QStringList names{"list3", "list-internal", "internal-only", "internal-detail",
                            "single-detail", "single-list", "five", "detail", "broken", "empty"};
    // An ASSERT, because the loop below indexes lines with the positions of names.
    ASSERT_EQ(lines.size(), names.size()) << run.out.toStdString();
    QMap<QString, int> height;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRegularExpression form(QStringLiteral("\\A%1: fitting=300x(\\d+)\\z").arg(names[i]));
        const auto m = form.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        height[names[i]] = m.captured(1).toInt();
    }
    // list3 is taken to be two rows higher than single-list, so half the difference is one row.
    const int row = (height["list3"] - height["single-list"]) / 2;
    EXPECT_GE(row, 56);
    // Five rows do not get their full height. With a row of 56, four more rows would add 224, but
    // only 168 is expected: the figures fit a list area of one row in single-list and a fixed 224
    // in five.
    EXPECT_EQ(height["five"] - height["single-list"], 224 - row);
    // These three must have a height of their own. Equal heights would hint that the list was
    // measured in their place.
    EXPECT_NE(height["detail"], height["list3"]);
    EXPECT_NE(height["broken"], height["list3"]);
    EXPECT_NE(height["empty"], height["list3"]);
}

TEST(RenderCli, IconSheetWithoutADisplay) {
    const QString folder = QStringLiteral("/tmp/brelo-glyphs");
    QStringList names;
    for (const char* variant : {"lid", "lidvent", "system"})
        for (const char* key : {"hot", "warm", "cool", "none", "zoom"})
            names << QStringLiteral("%1-%2.png").arg(QLatin1String(variant), QLatin1String(key));
    for (const char* tray : {"light", "dark"})
        for (const char* state : {"plain", "highlighted"})
            for (const char* scale : {"1", "2"})
                names << QStringLiteral("tray-%1-%2@%3x.png")
                             .arg(QLatin1String(tray), QLatin1String(state), QLatin1String(scale));
    // Only the expected files are removed, not the folder, so a stale picture cannot pass and
    // anything else in there stays.
    for (const QString& name : names)
        QFile::remove(folder + QLatin1Char('/') + name);
    const Outcome run = runBrelo({QStringLiteral("--iconsheet")}, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QStringLiteral("ok /tmp/brelo-glyphs\n"));
    for (const QString& name : names) {
        const QImage image(folder + QLatin1Char('/') + name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel());
        if (!name.startsWith(QLatin1String("tray-"))) {
            // The zoomed glyph is 65 high, not twice 33, although its width below is exactly
            // double. The tray pictures have their own height check further down.
            EXPECT_EQ(image.height(), name.endsWith(QLatin1String("zoom.png")) ? 65 : 33)
                << name.toStdString();
        }
    }
    const int cool = QImage(folder + QStringLiteral("/lid-cool.png")).width();
    EXPECT_EQ(QImage(folder + QStringLiteral("/lid-zoom.png")).width(), 2 * cool);
    EXPECT_EQ(QImage(folder + QStringLiteral("/lid-hot.png")).width(), cool);
    EXPECT_LT(QImage(folder + QStringLiteral("/lid-none.png")).width(), cool);

    // The item in its tray slot, plain and highlighted, light and dark, 1x and 2x: the
    // highlight is a backing of the ink blended into the tray's colour around glyph and title.
    struct Tray {
        // The highlight goes towards the ink: on the light tray it darkens 0xEC, which is 236, to
        // 184, and on the dark one it lightens 0x2A, which is 42, to 86.
        const char* name;
        QColor tray, backing;
    };
    for (const Tray& t : {Tray{"light", QColor(0xEC, 0xEC, 0xEC), QColor(184, 184, 184)},
                          Tray{"dark", QColor(0x2A, 0x2A, 0x2C), QColor(86, 86, 88)}}) {
        for (const int scale : {1, 2}) {
            const auto load = [&](const char* state) {
                return QImage(folder + QStringLiteral("/tray-%1-%2@%3x.png")
                                           .arg(QLatin1String(t.name), QLatin1String(state))
                                           .arg(scale));
            };
            const QImage plain = load("plain"), highlighted = load("highlighted");
            SCOPED_TRACE(std::string(t.name) + " @" + std::to_string(scale) + "x");
            ASSERT_FALSE(plain.isNull());
            // The shares below are only comparable between pictures of one size. This also catches
            // a highlighted picture that could not be read, as its size would be empty.
            ASSERT_EQ(highlighted.size(), plain.size());
            EXPECT_EQ(plain.height(), 22 * scale);
            EXPECT_GT(plain.width(), plain.height()) << "glyph and title";
            // The part of all pixels that is close to a colour, from 0 to 1. The count is made a
            // double before dividing, as whole numbers would nearly always give 0.
            const auto share = [](const QImage& image, const QColor& colour) {
                return double(brelo::test::pixelsNear(image, image.rect(), colour)) /
                       (image.width() * image.height());
            };
            // The limits are loose because glyph and title cover part of the picture. At 22 high
            // and 60 wide there are 1320 pixels, and a plain one needs more than 792 in the tray's
            // colour.
            EXPECT_GT(share(plain, t.tray), 0.6);
            EXPECT_LT(share(plain, t.backing), 0.05);
            EXPECT_LT(share(highlighted, t.tray), 0.45);
            EXPECT_GT(share(highlighted, t.backing), 0.3);
        }
    }
}

// A link planted at a picture's name is replaced, never followed.
TEST(RenderCli, PlantedLinkIsReplaced) {
    const QString victim = QStringLiteral("/tmp/brelo-render-cli-victim");
    const QString path = QStringLiteral("/tmp/brelo-list.png");
    // QFile::remove takes away a link itself, not what it points to, so a link left by a
    // broken-off run is cleared here. QFile::link would fail if the name were still taken.
    QFile::remove(path);
    QFile::remove(victim);
    {
        // The inner block closes the file, which puts "keep" on disk before the program runs.
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_TRUE(QFile::link(victim, path));
    const Outcome run = runBrelo({}, {{"BRELO_RENDER", "list"}});
    EXPECT_EQ(run.status, 0);
    // All three checks are needed: a followed link would still give a readable picture under this
    // name, and an unchanged victim alone would also fit a run that wrote nothing.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_FALSE(QImage(path).isNull());
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    f.close();
    QFile::remove(victim);
}

// The window captures: the client area at the screen's scale (1 here), whatever
// BRELO_RENDER_SCALE says.
TEST(RenderCli, WindowScenariosWriteTheWindowsSize) {
    struct Window {
        const char* name;
        int width, height; // height 0: as high as the content needs
    };
    const Window windows[] = {
        {"win-settings-disks-empty", 520, 392}, {"win-about", 300, 0},
        {"win-settings", 520, 440},             {"win-settings-disks", 520, 392},
        {"win-settings-twins", 520, 392},       {"win-settings-notify", 520, 392},
        {"win-settings-faq", 520, 392},         {"win-settings-menubar-off", 520, 392},
        {"win-settings-support", 520, 392},     {"win-settings-wide", 720, 400},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const QString path = QStringLiteral("/tmp/brelo-%1.png").arg(QString::fromUtf8(w.name));
        QFile::remove(path);
        // The scale is set on purpose, to show that it has no effect: win-settings has to stay
        // 520x440 and not become 1560x1320.
        const Outcome run = runBrelo({}, {{"BRELO_RENDER", QString::fromUtf8(w.name)},
                                          {"BRELO_RENDER_SCALE", "3"}});
        EXPECT_EQ(run.status, 0);
        const auto match = QRegularExpression(QStringLiteral("\\Aok %1 %2x(\\d+)\\n\\z")
                                                  .arg(QRegularExpression::escape(path))
                                                  .arg(w.width))
                               .match(run.out);
        ASSERT_TRUE(match.hasMatch()) << run.out.toStdString();
        const int height = match.captured(1).toInt();
        // For a height that depends on the content only a lower bound is checked, here and not in
        // the pattern. The file must still match the printed height exactly.
        if (w.height)
            EXPECT_EQ(height, w.height);
        else
            EXPECT_GT(height, 150);
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // Unlike the offscreen pictures, the file has just the printed size, with no factor of 2.
        EXPECT_EQ(image.size(), QSize(w.width, height));
    }
}

// The rename check in the Disks pane: its twelve lines in order, seven passed checks, exit 0,
// and the four snapshots, the typed one differing from the one before typing.
TEST(RenderCli, RenameCheckPasses) {
    // The order counts: shots is filled from it, and the last comparison relies on 0 being edit
    // and 1 being typing.
    const QStringList stems{"edit", "typing", "done", "cancel"};
    for (const QString& stem : stems)
        QFile::remove(QStringLiteral("/tmp/brelo-win-settings-rename-%1.png").arg(stem));
    const Outcome run = runBrelo({}, {{"BRELO_RENDER", "win-settings-rename"}});
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Compared word for word, so a changed text in the program has to be changed here too. The
    // name settled with Enter has to survive the Esc that follows, which is why it appears in both
    // of those lines.
    const QStringList want{
        "改名交互（真机窗口）",
        "  ✓ 初始是只读的，没有输入框",
        "  ✓ 点盘名 → 拿到键盘焦点",
        "  · /tmp/brelo-win-settings-rename-edit.png",
        "  · /tmp/brelo-win-settings-rename-typing.png",
        "  ✓ 点走 → 名字落定（当前「工作盘 A」）",
        "  ✓ 落定后回到只读，输入框消失",
        "  · /tmp/brelo-win-settings-rename-done.png",
        "  ✓ 回车 → 落定（当前「回车落定」）",
        "  ✓ Esc → 丢弃这次输入（仍是「回车落定」）",
        "  ✓ Esc 之后也回到只读",
        "  · /tmp/brelo-win-settings-rename-cancel.png",
    };
    EXPECT_EQ(lines, want);
    QList<QImage> shots;
    for (const QString& stem : stems) {
        shots << QImage(QStringLiteral("/tmp/brelo-win-settings-rename-%1.png").arg(stem));
        // A missing or unreadable snapshot has an empty size and fails here as well.
        EXPECT_EQ(shots.last().size(), QSize(520, 392)) << stem.toStdString();
    }
    EXPECT_NE(shots[0], shots[1]);
    // The scratch domain is gone, the standard one untouched.
    EXPECT_TRUE(QDir(QDir::homePath() + "/.config/brelo")
                    .entryList({"brelo.selftest.*"}, QDir::Files)
                    .isEmpty());
}

// A picture mode that cannot write what it would report says why on standard error, exits 1
// and prints no success line; what another user left stays as it was.
TEST(RenderCli, ModesSayWhatTheyCouldNotWrite) {
    // Giving files to another user with chown takes root, and so does the mount.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a private /tmp with another user's files";
    struct Case {
        const char* name;
        QStringList arguments;
        const char* scenario; // BRELO_RENDER; none: not set
        QString prepare;      // what another user (nobody, 65534) left in /tmp
        // Each entry is "<owner uid> <path>" in the order of sort, so those of root, 0, come
        // before those of 65534.
        QStringList left;     // every entry under /tmp afterwards
        QString error;        // the line on standard error
        QString notPrinted;   // the success line that must not appear
    };
    // The expected entries also show how far a mode gets. The icon sheet leaves no other picture
    // once one is refused, while the rename check still writes its other three snapshots.
    const Case cases[] = {
        {"icon sheet, folder of another user",
         {"--iconsheet"},
         nullptr,
         "mkdir /tmp/brelo-glyphs && chown 65534:65534 /tmp/brelo-glyphs",
         {"65534 /tmp/brelo-glyphs"},
         "brelo: cannot use /tmp/brelo-glyphs: belongs to another user\n",
         "ok /tmp/brelo-glyphs"},
        {"icon sheet, a picture of another user",
         {"--iconsheet"},
         nullptr,
         "mkdir -m 700 /tmp/brelo-glyphs && touch /tmp/brelo-glyphs/lid-hot.png && "
         "chown 65534:65534 /tmp/brelo-glyphs/lid-hot.png",
         {"0 /tmp/brelo-glyphs", "65534 /tmp/brelo-glyphs/lid-hot.png"},
         "brelo: cannot write /tmp/brelo-glyphs/lid-hot.png: belongs to another user\n",
         "ok /tmp/brelo-glyphs"},
        {"offscreen picture",
         {},
         "list",
         "touch /tmp/brelo-list.png && chown 65534:65534 /tmp/brelo-list.png",
         {"65534 /tmp/brelo-list.png"},
         "brelo: cannot write /tmp/brelo-list.png: belongs to another user\n",
         "ok /tmp/brelo-list.png"},
        {"window capture",
         {},
         "win-about",
         "touch /tmp/brelo-win-about.png && chown 65534:65534 /tmp/brelo-win-about.png",
         {"65534 /tmp/brelo-win-about.png"},
         "brelo: cannot write /tmp/brelo-win-about.png: belongs to another user\n",
         "ok /tmp/brelo-win-about.png"},
        {"snapshot of the rename check",
         {},
         "win-settings-rename",
         "touch /tmp/brelo-win-settings-rename-done.png && "
         "chown 65534:65534 /tmp/brelo-win-settings-rename-done.png",
         {"0 /tmp/brelo-win-settings-rename-cancel.png",
          "0 /tmp/brelo-win-settings-rename-edit.png",
          "0 /tmp/brelo-win-settings-rename-typing.png",
          "65534 /tmp/brelo-win-settings-rename-done.png"},
         "brelo: cannot write /tmp/brelo-win-settings-rename-done.png: belongs to another user\n",
         "  · /tmp/brelo-win-settings-rename-done.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QString> env;
        // Leaving the variable out differs from setting it empty, since an empty name asks for the
        // list.
        if (c.scenario)
            env.insert(QStringLiteral("BRELO_RENDER"), QString::fromUtf8(c.scenario));
        const PrivateRun run = runWithPrivateTmp(c.prepare, c.arguments, env);
        // Skipping leaves the test at once, so the remaining cases are not tried either.
        if (run.status == -2)
            GTEST_SKIP() << "no private mounts here: " << run.err.toStdString();
        EXPECT_EQ(run.status, 1) << run.out.toStdString() << run.err.toStdString();
        // Only contained, not equal, so other lines on standard error do no harm.
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(c.notPrinted)) << run.out.toStdString();
        // The whole list is compared, so a stray file with "brelo-" in its path fails the case
        // just as a changed owner does.
        EXPECT_EQ(run.left, c.left);
    }
}
