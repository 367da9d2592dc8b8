// The tray application's start, run as a real process in a private home: the menu-bar check,
// the carried-forward preferences, and a start without any display.
#include "DisplaySession.h"
#include "Entry.h"
#include "ReadyLine.h"
#include "SilentSocket.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace brelo;

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

// The environment of a copy of the program in a home of its own, without a session bus.
QProcessEnvironment homeEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return env;
}

// Writes the application's preferences in home with no update check due (no request leaves
// the machine), followed by more (JSON members after a comma); gives the file's content.
QByteArray writeNoUpdateDue(const QString& home, const QByteArray& more = {}) {
    QDir().mkpath(home + "/.config/brelo");
    QFile prefs(home + "/.config/brelo/com.korvale.brelo.json");
    const QByteArray content = "{\"updateLastCheck\": {\"$date\": \"" +
                               QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() +
                               "\"}" + (more.isEmpty() ? "" : ", " + more) + "}";
    if (prefs.open(QIODevice::WriteOnly))
        prefs.write(content);
    return content;
}

Outcome runBrelo(const QString& home, const QStringList& args,
             const QList<std::pair<QString, QString>>& set = {}, const QStringList& unset = {}) {
    QProcessEnvironment env = homeEnvironment(home);
    for (const auto& [key, value] : set)
        env.insert(key, value);
    for (const QString& key : unset)
        env.remove(key);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("BRELO_EXE"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(Startup, GuardSkippedOnlyForTestOptionsOrAllowMultiOne) {
    const QStringList plain = {"brelo"};
    EXPECT_TRUE(singleInstanceSkipped(plain, QByteArray("1")));
    for (const char* value : {"0", "true", "01", ""})
        EXPECT_FALSE(singleInstanceSkipped(plain, QByteArray(value))) << value;
    EXPECT_FALSE(singleInstanceSkipped(plain, std::nullopt));
    for (const QString& option : testModeArguments)
        EXPECT_TRUE(singleInstanceSkipped({"brelo", option}, std::nullopt)) << option.toStdString();
    EXPECT_FALSE(singleInstanceSkipped({"brelo", "--menubartest=1"}, std::nullopt));
}

TEST(Startup, MenubarCheckPassesOnTheSampleDrives) {
    QTemporaryDir home;
    const Outcome run = runBrelo(home.path(), {"--menubartest"});
    EXPECT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 18) << run.out.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^  ✓ ")).size(), 17);
    EXPECT_TRUE(lines[0].startsWith("  ✓ 默认带温度标题（宽 "));
    EXPECT_EQ(lines.last(), "全部通过");
    // The throw-away domain is gone afterwards; no instance was registered.
    EXPECT_TRUE(QDir(home.path() + "/.config/brelo").entryList({"brelo.selftest.*"}).isEmpty());
    EXPECT_FALSE(QFile::exists(home.path() + "/.local/share/Brelo/instance.lock"));
}

TEST(Startup, LegacyPreferencesAreCarriedOverOnce) {
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/.config/brelo");
    QFile legacy(home.path() + "/.config/brelo/com.dovi.brelo.json");
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.write(R"({"notifyThreshold": 80, "hoverOpen": false})");
    legacy.close();

    const QString line = "[brelo] 从 com.dovi.brelo 迁入 2 项设置";
    const Outcome first = runBrelo(home.path(), {"--menubartest"});
    EXPECT_EQ(first.err.count(line), 1) << first.err.toStdString();
    const Outcome second = runBrelo(home.path(), {"--menubartest"});
    EXPECT_FALSE(second.err.contains("迁入")) << second.err.toStdString();
}

TEST(Startup, WithoutADisplayTheApplicationSaysSoAndFails) {
    QTemporaryDir home;
    const QStringList noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const Outcome app = runBrelo(home.path(), {}, {}, noDisplay);
    EXPECT_EQ(app.code, 1);
    EXPECT_TRUE(app.err.contains("brelo: no display")) << app.err.toStdString();

    const Outcome deadDisplay = runBrelo(home.path(), {}, {{"DISPLAY", ":93"}}, {"QT_QPA_PLATFORM"});
    EXPECT_EQ(deadDisplay.code, 1);
    EXPECT_TRUE(deadDisplay.err.contains("cannot connect to the display :93"))
        << deadDisplay.err.toStdString();

    // A display that is there but wrong, or that never answers, is said the same way, never
    // left to the platform plugin (which aborts) nor waited on.
    QProcess xvfb;
    const QString live =
        test::startAndReadLine(xvfb, "Xvfb", {"-displayfd", "1", "-nolisten", "tcp"});
    ASSERT_FALSE(live.isEmpty());
    QTemporaryDir runtime;
    const test::SilentSocket silentX = test::SilentSocket::firstFreeX11Display();
    ASSERT_TRUE(silentX.listening());
    const test::SilentSocket silentWayland(runtime.filePath("wayland-silent"));
    ASSERT_TRUE(silentWayland.listening());
    const QStringList waylandOnly = {"DISPLAY", "QT_QPA_PLATFORM"};
    const QList<std::pair<QString, QString>> runtimeDir = {{"XDG_RUNTIME_DIR", runtime.path()}};
    struct Case {
        QList<std::pair<QString, QString>> set;
        QStringList unset;
        QString says;
    };
    const Case wrong[] = {
        {{{"DISPLAY", ":" + live + ".5"}},
         {"QT_QPA_PLATFORM"},
         "the display :" + live + ".5 has no screen 5"},
        {runtimeDir + QList<std::pair<QString, QString>>{{"WAYLAND_DISPLAY", "wayland-gone"}},
         waylandOnly, "cannot connect to the Wayland display wayland-gone"},
        {{{"DISPLAY", silentX.display()}}, {"QT_QPA_PLATFORM"},
         "the display " + silentX.display() + " does not answer"},
        {runtimeDir + QList<std::pair<QString, QString>>{{"WAYLAND_DISPLAY", "wayland-silent"}},
         waylandOnly, "the Wayland display wayland-silent does not answer"},
    };
    for (const Case& c : wrong) {
        const Outcome run = runBrelo(home.path(), {}, c.set, c.unset);
        EXPECT_EQ(run.code, 1) << c.says.toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("brelo: " + c.says + "\n")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Reinstalling")) << run.err.toStdString();
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);

    // The one-shot modes need no display at all.
    const Outcome selftest = runBrelo(home.path(), {"--selftest"}, {}, noDisplay);
    EXPECT_TRUE(selftest.code == 0 || selftest.code == 1) << selftest.err.toStdString();
    EXPECT_TRUE(selftest.out.contains("多实例守卫："));
}

// Under a file-size limit a preference write fails as on a full disk: said, the file kept byte
// for byte also when the limit lets part of it through, and the program goes on (the signal of
// the limit would end it).
TEST(Startup, FileSizeLimitFailsPreferenceWritesWithoutEndingTheProgram) {
    struct Case {
        rlim_t limit;
        int padding; // a file of a few KB, as a person's own is
    };
    // Room for the instance lock's one line, not for a preferences file; then a limit that
    // lets the first KiB of a 3 KB file through.
    for (const Case& c : {Case{40, 0}, Case{1024, 3000}}) {
        SCOPED_TRACE(c.limit);
        QTemporaryDir home;
        // A menu-bar style of an older version is converted and written back as it starts.
        const QByteArray before = writeNoUpdateDue(
            home.path(), "\"menubarStyle\": \"tempOnly\"" +
                             (c.padding ? ", \"padding\": \"" + QByteArray(c.padding, 'p') + "\""
                                        : QByteArray()));
        QProcess brelo;
        brelo.setProcessEnvironment(homeEnvironment(home.path()));
        brelo.setChildProcessModifier([limit = c.limit] {
            const rlimit tight{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &tight);
        });
        brelo.start(qEnvironmentVariable("BRELO_EXE"));
        ASSERT_TRUE(brelo.waitForStarted(5000));
        const QByteArray err = test::readErrorUntil(brelo, "preferences write failed", 30000);
        EXPECT_TRUE(err.contains("preferences write failed")) << err.toStdString();
        QFile prefs(home.path() + "/.config/brelo/com.korvale.brelo.json");
        ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
        EXPECT_EQ(prefs.readAll(), before) << "the file is kept intact";
        EXPECT_EQ(QDir(home.path() + "/.config/brelo").entryList(QDir::Files | QDir::Hidden),
                  (QStringList{".com.korvale.brelo.lock", "com.korvale.brelo.json"}));
        ASSERT_EQ(brelo.state(), QProcess::Running) << err.toStdString();
        brelo.terminate();
        ASSERT_TRUE(brelo.waitForFinished(10000));
        EXPECT_EQ(brelo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(brelo.exitCode(), 0);
    }
}

// A FIFO at the login item's name (read as the settings start) and at the legacy preferences'
// name is never opened to wait on: the program runs on until it says that no tray took its
// icon, ends at SIGTERM with status 0, and the login item's FIFO is still there.
TEST(Startup, FifosAtItsFileNamesDoNotHoldTheProgram) {
    QTemporaryDir home;
    writeNoUpdateDue(home.path());
    const QString entry = home.path() + "/.config/autostart/com.korvale.brelo.desktop";
    const QString legacy = home.path() + "/.config/brelo/com.dovi.brelo.json";
    ASSERT_TRUE(QDir().mkpath(home.path() + "/.config/autostart"));
    for (const QString& fifo : {entry, legacy})
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess brelo;
    brelo.setProcessEnvironment(homeEnvironment(home.path()));
    brelo.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(brelo.waitForStarted(5000));
    const QByteArray err = test::readErrorUntil(brelo, "brelo: No system tray.", 30000);
    ASSERT_TRUE(err.contains("brelo: No system tray.")) << err.toStdString();
    ASSERT_EQ(brelo.state(), QProcess::Running) << err.toStdString();
    QElapsedTimer clock;
    clock.start();
    brelo.terminate();
    ASSERT_TRUE(brelo.waitForFinished(10000)) << "SIGTERM did not end it";
    std::printf("ended %lld ms after SIGTERM\n", static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(brelo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brelo.exitCode(), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the login item's name is only read";
}

// Started on a full disk that is freed 3 s later, quit at 12 s: the changes the start made
// (the converted tray style, the update check's stamp) are on disk, written by a later try of
// their own, and the failure is said once. (The old password's clean-up marks nothing here: no
// secret service runs.)
TEST(Startup, ChangesMadeOnAFullDiskReachItOnceThereIsRoom) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small filesystem";
    QTemporaryDir home;
    const QString conf = home.path() + "/.config/brelo";
    ASSERT_TRUE(QDir().mkpath(conf));
    const QDateTime oldCheck = QDateTime::currentDateTimeUtc().addDays(-3);
    const QByteArray prefs = "{\"updateLastCheck\": {\"$date\": \"" +
                             oldCheck.toString(Qt::ISODateWithMs).toUtf8() +
                             "\"}, \"menubarStyle\": \"tempOnly\"}";
    // In a mount namespace of its own (the small filesystem over the preferences folder) and a
    // network namespace without a route (the update check fails at once and is recorded).
    const QString script = QString::fromUtf8(R"sh(
conf="$1"; log="$2"
mount -t tmpfs -o size=32k,mode=0700 tmpfs "$conf" || { echo 'private mount refused'; exit 97; }
printf '%s' "$3" > "$conf/com.korvale.brelo.json"
cat /dev/zero > "$conf/filler" 2>/dev/null
start=$(date +%s)
"$BRELO_EXE" 2>"$log" &
pid=$!
n=0
until grep -q "preferences write failed" "$log" || [ $n -ge 600 ]; do sleep 0.1; n=$((n+1)); done
# On a slow machine the times count from the failed write rather than from the start.
seen=$(( $(date +%s) - start ))
free=3; [ $seen -gt $free ] && free=$seen
end=$(( free + 9 ))
while [ $(( $(date +%s) - start )) -lt $free ]; do sleep 0.1; done
rm "$conf/filler"
while [ $(( $(date +%s) - start )) -lt $end ]; do sleep 0.2; done
kill -TERM $pid; wait $pid; echo "status $?"
echo "files: $(ls -A "$conf" | tr '\n' ' ')"
cat "$conf/com.korvale.brelo.json"
)sh");
    const QString log = home.path() + "/brelo.log";
    QProcess run;
    run.setProcessEnvironment(homeEnvironment(home.path()));
    run.start("unshare", {"-m", "-n", "--propagation", "private", "sh", "-c", script, "sh", conf,
                          log, QString::fromUtf8(prefs)});
    ASSERT_TRUE(run.waitForFinished(150000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    QFile logFile(log);
    const QString said = logFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(logFile.readAll()) : QString();
    if (out.contains("private mount refused"))
        GTEST_SKIP() << "no private mount here";
    std::printf("%s", said.toUtf8().constData());
    ASSERT_TRUE(out.startsWith("status 0\nfiles: .com.korvale.brelo.lock com.korvale.brelo.json \n"))
        << out.toStdString() << said.toStdString();
    const QJsonObject written =
        QJsonDocument::fromJson(out.section('\n', 2).toUtf8()).object();
    EXPECT_EQ(written.value("menubarStyle").toString(), "iconAndTemp") << out.toStdString();
    const QDateTime stamp = QDateTime::fromString(
        written.value("updateLastCheck").toObject().value("$date").toString(), Qt::ISODateWithMs);
    EXPECT_GT(stamp, oldCheck.addDays(2)) << out.toStdString();
    EXPECT_EQ(said.count("preferences write failed"), 1) << said.toStdString();
    EXPECT_EQ(said.count("preferences written again"), 1) << said.toStdString();
}

// Quit signals and kills sent while the program writes its preferences at start (each round on
// the first, second or third new file it makes): a quit signal lets the write end and leaves
// nothing beside the file; what a kill or a core-dumping signal leaves is gone at the next
// start.
TEST(Startup, SignalsDuringStartUpWritesLeaveNoTemporaryFile) {
    const int rounds = qEnvironmentVariableIsSet("BRELO_SIGNAL_ROUNDS")
                           ? qEnvironmentVariableIntValue("BRELO_SIGNAL_ROUNDS")
                           : 20;
    QTemporaryDir home;
    const QString conf = home.path() + "/.config/brelo";
    ASSERT_TRUE(QDir().mkpath(conf));
    QFile legacy(conf + "/com.dovi.brelo.json");
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.write(R"({"hoverOpen": false})");
    legacy.close();
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(conf).constData(), IN_CREATE), 0);
    // How many of the writer's new files have been made since the last call, waiting up to ms
    // for the first.
    auto temporariesMade = [watch](int ms) {
        int made = 0;
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && QByteArray(event->name).startsWith(".com.korvale.brelo.json."))
                    ++made;
                at += sizeof(inotify_event) + event->len;
            }
        return made;
    };
    auto leftovers = [&conf] {
        return QDir(conf).entryList({".com.korvale.brelo.json.*"}, QDir::Files | QDir::Hidden |
                                                                       QDir::System);
    };
    const int sent[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGKILL};
    int leftByKills = 0;
    for (int round = 0; round < rounds; ++round) {
        const int sig = sent[round % 5];
        SCOPED_TRACE(testing::Message() << "round " << round << ", signal " << sig);
        // Each start converts the tray style, adopts the legacy domain and cleans up once.
        QFile::remove(conf + "/com.korvale.brelo.json");
        writeNoUpdateDue(home.path(), "\"menubarStyle\": \"tempOnly\"");
        temporariesMade(0);
        const QStringList before = leftovers();
        QProcess brelo;
        brelo.setProcessEnvironment(homeEnvironment(home.path()));
        brelo.setChildProcessModifier([] {
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        brelo.start(qEnvironmentVariable("BRELO_EXE"));
        ASSERT_TRUE(brelo.waitForStarted(5000));
        const int wanted = 1 + round / 5 % 3;
        QElapsedTimer clock;
        clock.start();
        for (int made = 0; made < wanted && clock.elapsed() < 10000;)
            made += temporariesMade(100);
        ::kill(pid_t(brelo.processId()), sig);
        ASSERT_TRUE(brelo.waitForFinished(20000));
        QStringList left = leftovers();
        for (const QString& earlier : before)
            left.removeAll(earlier);
        if (sig == SIGQUIT || sig == SIGKILL) {
            leftByKills += left.size();
        } else {
            EXPECT_EQ(brelo.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(brelo.exitCode(), 0);
            EXPECT_EQ(left, QStringList());
        }
    }
    ::close(watch);
    std::printf("%d rounds; %d temporary file(s) left by kills\n", rounds, leftByKills);

    QProcess next;
    next.setProcessEnvironment(homeEnvironment(home.path()));
    next.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(next.waitForStarted(5000));
    const QByteArray err = test::readErrorUntil(next, "brelo: No system tray.", 30000);
    EXPECT_EQ(leftovers(), QStringList()) << err.toStdString();
    next.terminate();
    EXPECT_TRUE(next.waitForFinished(10000));
}

// Files of the person's own beside the preferences (vim's swap files while the preferences are
// open in it, backups, copies) survive a start and a quit unchanged; a temporary file the
// program's own writer left (a write cut short) is gone.
TEST(Startup, FilesOfThePersonBesideThePreferencesSurviveAStartAndAQuit) {
    QTemporaryDir home;
    const QString conf = home.path() + "/.config/brelo";
    // A tray style of an older version: the start writes the file anew.
    writeNoUpdateDue(home.path(), "\"menubarStyle\": \"tempOnly\"");
    QMap<QString, QByteArray> own;
    for (const char* ending : {"swp", "swo", "bak", "old", "orig", "1", "tmp"}) {
        const QString name = QStringLiteral(".com.korvale.brelo.json.") + ending;
        own.insert(name, "the person's own " + name.toUtf8());
        QFile f(conf + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(own.value(name));
    }
    QFile left(conf + "/.com.korvale.brelo.json.brelo-tmp-k2Xq9Lw0PzR4");
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("{\"half\": ");
    left.close();

    QProcess brelo;
    brelo.setProcessEnvironment(homeEnvironment(home.path()));
    brelo.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(brelo.waitForStarted(5000));
    const QByteArray err = test::readErrorUntil(brelo, "brelo: No system tray.", 30000);
    ASSERT_TRUE(err.contains("brelo: No system tray.")) << err.toStdString();
    brelo.terminate();
    ASSERT_TRUE(brelo.waitForFinished(10000));
    EXPECT_EQ(brelo.exitCode(), 0);
    const QByteArray said = err + brelo.readAllStandardError();
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        QFile f(conf + "/" + it.key());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString() << said.toStdString();
        EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
    }
    EXPECT_FALSE(left.exists()) << said.toStdString();
    EXPECT_EQ(said.count("left by a write cut short"), 1) << said.toStdString();
    QFile prefs(conf + "/com.korvale.brelo.json");
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("\"iconAndTemp\"")) << "the start's own write was made";
}

// Libraries for work that may never happen are not loaded with the program: the Secret
// Service's only when the one-time clean-up runs (after the icon, with a Secret Service
// running: gnome-keyring on a private bus), TLS only for a due update check.
TEST(Startup, OneTimeWorkLoadsItsLibrariesOnlyWhenItRuns) {
    auto mapped = [](qint64 pid, const char* library) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    };
    QTemporaryDir session;
    QProcess bus;
    const QString address = test::startPrivateBus(bus, session.filePath("bus.conf"));
    ASSERT_FALSE(address.isEmpty());
    QProcess keyring;
    ASSERT_TRUE(test::startUnlockedKeyring(keyring, address, session.path()));
    for (const bool cleaned : {true, false}) {
        QTemporaryDir home;
        writeNoUpdateDue(home.path(), cleaned ? "\"mailCredentialCleaned\": true" : "");
        const QFile prefs(home.path() + "/.config/brelo/com.korvale.brelo.json");
        QProcess brelo;
        QProcessEnvironment env = homeEnvironment(home.path());
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        brelo.setProcessEnvironment(env);
        brelo.start(qEnvironmentVariable("BRELO_EXE"));
        ASSERT_TRUE(brelo.waitForStarted(5000));

        // Running for a while: no tray here, said once the grace period is over.
        const QByteArray err = test::readErrorUntil(brelo, "brelo: No system tray.", 30000);
        ASSERT_TRUE(err.contains("brelo: No system tray.")) << err.toStdString();
        EXPECT_FALSE(mapped(brelo.processId(), "libssl")) << "no update check was due";
        if (cleaned) {
            EXPECT_FALSE(mapped(brelo.processId(), "libsecret")) << "nothing to clean";
            EXPECT_FALSE(mapped(brelo.processId(), "libgio"));
        } else {
            // The clean-up runs, and then loads what it needs.
            QElapsedTimer clock;
            clock.start();
            auto done = [&] {
                QFile f(prefs.fileName());
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("mailCredentialCleaned") &&
                       mapped(brelo.processId(), "libsecret");
            };
            while (!done() && clock.elapsed() < 30000)
                brelo.waitForFinished(100);
            EXPECT_TRUE(done());
        }
        brelo.terminate();
        EXPECT_TRUE(brelo.waitForFinished(10000));
        EXPECT_EQ(brelo.exitCode(), 0);
    }
    keyring.terminate();
    keyring.waitForFinished(3000);
    bus.terminate();
    bus.waitForFinished(3000);
}

} // namespace

namespace {

// The install puts the applications menu's entry, starting the installed program, and the
// application icon in the hicolor theme.
TEST(Install, MenuEntryAndIcon) {
    QTemporaryDir root;
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", root.path());
    install.setProcessEnvironment(env);
    install.start("cmake", {"--install", BRELO_BINARY_DIR});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString installed = QString::fromUtf8(install.readAllStandardOutput());
    const QRegularExpression entryLine("Installing: (\\S+/share/applications/com\\.korvale\\.brelo\\.desktop)");
    const auto entry = entryLine.match(installed);
    ASSERT_TRUE(entry.hasMatch()) << installed.toStdString();
    QFile desktop(entry.captured(1));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(desktop.readAll());
    const auto exec = QRegularExpression("^Exec=(\\S+)$", QRegularExpression::MultilineOption).match(text);
    ASSERT_TRUE(exec.hasMatch());
    EXPECT_TRUE(QFile::exists(root.path() + exec.captured(1))) << "the installed program";
    EXPECT_TRUE(text.contains("\nIcon=com.korvale.brelo\n"));
    // Desktops match the program's windows to the entry by their class (WM_CLASS), which is
    // the application's name; the display tests find the windows by it.
    EXPECT_TRUE(text.contains("\nStartupWMClass=brelo\n"));
    EXPECT_TRUE(installed.contains("/share/icons/hicolor/scalable/apps/com.korvale.brelo.svg"));
}

} // namespace
