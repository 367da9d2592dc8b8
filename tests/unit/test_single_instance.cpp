// One copy per user: the guard's decisions with scripted parts, the lock file itself, and real
// copies of the program started side by side.
#include "BuildInfo.h"
#include "Instances.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace brelo;
using SingleInstance::Candidate;

namespace {

// A guard whose lock, listing and signals follow a script.
struct Script {
    QList<bool> locks;             // answers of successive lock attempts (then false)
    QList<QList<Candidate>> lists; // answers of successive listings (then the last one)
    QStringList log;

    SingleInstance::GuardParts parts(const Candidate& self, const QString& installed = "/opt") {
        SingleInstance::GuardParts p;
        p.self = self;
        p.installedFolder = installed;
        p.acquireLock = [this] {
            log << "lock";
            return locks.isEmpty() ? false : locks.takeFirst();
        };
        p.releaseLock = [this] { log << "release"; };
        p.otherInstances = [this] {
            log << "list";
            if (lists.isEmpty())
                return QList<Candidate>{};
            return lists.size() > 1 ? lists.takeFirst() : lists.first();
        };
        p.terminate = [this](const Candidate& c) { log << "term " + QString::number(c.pid); };
        p.sleep = [this](int us) { log << "sleep " + QString::number(us); };
        p.trace = [this](const QString& m) { log << "trace " + m; };
        return p;
    }
};

TEST(InstanceGuard, Decisions) {
    const Candidate self{300, "/home/u/build/brelo"};
    const Candidate older{200, "/home/u/other/brelo"};
    const Candidate installed{400, "/opt/brelo"};
    struct Case {
        const char* name;
        Candidate self;
        QList<bool> locks;
        QList<QList<Candidate>> lists;
        bool stays;
        QStringList log;
    };
    const Case cases[] = {
        {"free lock, nobody else", self, {true}, {}, true, {"lock", "list"}},
        {"free lock, an installed copy runs", self, {true}, {{installed}}, false,
         {"lock", "list", "trace 锁在本地，但 /opt/brelo 更该活，本进程退出", "release"}},
        {"free lock, we are the installed copy", installed, {true}, {{older}}, true,
         {"lock", "list", "trace 清理重复实例 pid=200 /home/u/other/brelo", "term 200"}},
        {"busy lock, an older copy wins", self, {false}, {{older}}, false,
         {"lock", "list", "trace 已有实例在运行 pid=200 /home/u/other/brelo，本进程退出"}},
        {"busy lock, we win and take over", installed, {false, true}, {{older}}, true,
         {"lock", "list", "trace 清理重复实例 pid=200 /home/u/other/brelo", "term 200",
          "sleep 150000", "lock"}},
        // The holder is quitting and no longer listed: the lock is tried after each wait.
        {"busy lock, holder gone at the third try", self, {false, false, false, true}, {}, true,
         {"lock", "list", "sleep 120000", "lock", "list", "sleep 120000", "lock", "list",
          "sleep 120000", "lock"}},
    };
    for (const Case& c : cases) {
        Script script{c.locks, c.lists, {}};
        EXPECT_EQ(SingleInstance::ensureSingleInstance(script.parts(c.self)), c.stays) << c.name;
        EXPECT_EQ(script.log, c.log) << c.name;
    }

    // Ten busy attempts with nobody to ask: give up with the trace.
    Script stuck;
    EXPECT_FALSE(SingleInstance::ensureSingleInstance(stuck.parts(self)));
    EXPECT_EQ(stuck.log.count("lock"), 1 + SingleInstance::lockAttempts);
    EXPECT_EQ(stuck.log.last(), "trace 实例锁被占用且无法接管，本进程退出");
}

TEST(InstanceGuard, TraceOnlyWhenTheVariableIsExactlyOne) {
    EXPECT_EQ(SingleInstance::debugLine("m", "1", true), QByteArray("[single-instance] m\n"));
    for (const char* value : {"0", "true", "01", "", " 1"})
        EXPECT_FALSE(SingleInstance::debugLine("m", value, true)) << value;
    EXPECT_FALSE(SingleInstance::debugLine("m", "1", false));
}

TEST(InstanceLock, CreatesClosesOnExecAndNeverTruncatesTheHolder) {
    QTemporaryDir dir;
    const QString file = dir.filePath("instance.lock");
    const auto held = instances::acquireLock(file, "11 /a/brelo\n");
    ASSERT_TRUE(held);
    EXPECT_TRUE(::fcntl(*held, F_GETFD) & FD_CLOEXEC) << "a child must not inherit the lock";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "11 /a/brelo\n");

    // A second attempt (another open file) finds the lock busy and leaves the record alone.
    EXPECT_FALSE(instances::acquireLock(file, "22 /b/brelo\n"));
    f.seek(0);
    EXPECT_EQ(f.readAll(), "11 /a/brelo\n");

    instances::releaseLock(*held);
    const auto again = instances::acquireLock(file, "33 /c/brelo\n");
    ASSERT_TRUE(again);
    f.seek(0);
    EXPECT_EQ(f.readAll(), "33 /c/brelo\n");
    instances::releaseLock(*again);

    EXPECT_FALSE(instances::acquireLock(dir.filePath("missing/instance.lock"), "x\n"));
}

// Real copies of the program, each in a private home.
class Copies : public ::testing::Test {
protected:
    static QString exe() { return QFileInfo(qEnvironmentVariable("BRELO_EXE")).canonicalFilePath(); }

    static QProcessEnvironment homeEnvironment(const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        env.remove("BRELO_ALLOW_MULTI");
        // The launch-time update check is not due: no request leaves the machine.
        QDir().mkpath(home + "/.config/brelo");
        QDir().mkpath(home + "/run");
        QFile prefs(home + "/.config/brelo/com.korvale.brelo.json");
        if (prefs.open(QIODevice::WriteOnly))
            prefs.write("{\"updateLastCheck\": {\"$date\": \"" +
                        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() +
                        "\"}}");
        return env;
    }

    static std::unique_ptr<QProcess> start(const QString& home, const QStringList& args = {}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(homeEnvironment(home));
        p->start(exe(), args);
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    static QString folderOf(const QString& home) { return home + "/.local/share/Brelo"; }

    static QByteArray lockRecord(const QString& home) {
        QFile f(folderOf(home) + "/instance.lock");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    static QByteArray recordOf(const QProcess& p) {
        return QByteArray::number(p.processId()) + ' ' + exe().toUtf8() + '\n';
    }

    static void stop(QProcess& p) {
        if (p.state() == QProcess::NotRunning)
            return;
        p.kill();
        p.waitForFinished(5000);
    }

    QTemporaryDir homeA, homeB;
};

TEST_F(Copies, SecondCopyRefusesAndTheFirstQuitsCleanly) {
    auto first = start(homeA.path());
    ASSERT_TRUE(waitFor([&] { return lockRecord(homeA.path()) == recordOf(*first); }))
        << lockRecord(homeA.path()).toStdString();

    auto second = start(homeA.path());
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()),
              "[brelo] 已有实例在运行，本进程退出（" + exe() + "）\n");
    // The refused copy did not touch the holder's record: still exactly one line.
    EXPECT_EQ(lockRecord(homeA.path()), recordOf(*first));

    // SIGTERM: exit status 0 and the lock is free again.
    const QString entry = folderOf(homeA.path()) + "/instances/" + QString::number(first->processId());
    EXPECT_TRUE(QFile::exists(entry));
    ::kill(first->processId(), SIGTERM);
    // Once the copy stops counting as running, a new start must succeed whether or not the
    // old process has ended yet.
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(entry); }));
    auto next = start(homeA.path());
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return lockRecord(homeA.path()) == recordOf(*next); }))
        << next->readAllStandardOutput().toStdString();
    EXPECT_EQ(next->state(), QProcess::Running);
    stop(*next);
}

TEST_F(Copies, TwoStartedTogetherLeaveOne) {
    auto a = start(homeA.path());
    auto b = start(homeA.path());
    QProcess* ended = nullptr;
    ASSERT_TRUE(waitFor([&] {
        a->waitForFinished(10);
        b->waitForFinished(10);
        ended = a->state() == QProcess::NotRunning ? a.get()
                : b->state() == QProcess::NotRunning ? b.get() : nullptr;
        return ended != nullptr;
    }));
    QProcess* kept = ended == a.get() ? b.get() : a.get();
    EXPECT_EQ(ended->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended->exitCode(), 0);
    // It refused, or it had won the lock and was asked to quit by the older copy.
    const QByteArray said = ended->readAllStandardOutput();
    EXPECT_TRUE(said.isEmpty() || said.startsWith("[brelo] 已有实例在运行")) << said.toStdString();
    EXPECT_TRUE(waitFor([&] { return lockRecord(homeA.path()) == recordOf(*kept); }));
    EXPECT_EQ(kept->state(), QProcess::Running);
    stop(*kept);
}

TEST_F(Copies, OnlyRegisteredCopiesOfThisProgramAreListedOrSignalled) {
    auto app = start(homeA.path());
    auto elsewhere = start(homeB.path());
    auto oneShot = start(homeA.path(), {"--leaktest"});
    const QString folder = folderOf(homeA.path());
    auto registered = [&](const QString& home, const QProcess& p) {
        return QFile::exists(folderOf(home) + "/instances/" + QString::number(p.processId()));
    };
    ASSERT_TRUE(waitFor([&] { return registered(homeA.path(), *app); }));
    ASSERT_TRUE(waitFor([&] { return registered(homeB.path(), *elsewhere); }));
    // A register entry planted for the one-shot run, without its lock, does not count; nor
    // does a held entry of a process that is another program.
    QFile planted(folder + "/instances/" + QString::number(oneShot->processId()));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();

    const auto copies = instances::otherCopies(folder, "brelo");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].pid, app->processId());
    EXPECT_EQ(copies[0].path, exe());
    EXPECT_TRUE(instances::otherCopies(folder, "other-program").isEmpty());

    EXPECT_FALSE(instances::askToQuit(folder, oneShot->processId(), "brelo"));
    EXPECT_FALSE(instances::askToQuit(folder, elsewhere->processId(), "brelo"));
    EXPECT_FALSE(instances::askToQuit(folder, ::getpid(), "brelo"));
    // The one-shot run ends by itself, not by a signal.
    ASSERT_TRUE(oneShot->waitForFinished(30000));
    EXPECT_EQ(oneShot->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(elsewhere->state(), QProcess::Running);

    EXPECT_TRUE(instances::askToQuit(folder, app->processId(), "brelo"));
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_EQ(elsewhere->state(), QProcess::Running);
    stop(*elsewhere);
}

// "--help" and "--version" answer at once, even beside a running copy and without a display:
// the copy keeps running and keeps its lock, and no start-up trace is left behind.
TEST_F(Copies, HelpAndVersionLeaveTheRunningCopyAlone) {
    auto app = start(homeA.path());
    const QString entry = folderOf(homeA.path()) + "/instances/" + QString::number(app->processId());
    ASSERT_TRUE(waitFor([&] { return lockRecord(homeA.path()) == recordOf(*app); }));
    ASSERT_TRUE(QFile::exists(entry));
    const QStringList registeredBefore = QDir(folderOf(homeA.path()) + "/instances").entryList(QDir::Files);

    const QString version = QStringLiteral("Brelo %1 (%2)\n").arg(build::version, build::buildNumber);
    struct Case {
        QStringList args;
        QString home;
        bool display;
    };
    const Case cases[] = {
        {{"--version"}, homeA.path(), true},
        {{"--help"}, homeA.path(), true},
        {{"--uitest", "--help"}, homeA.path(), true},
        {{"--version"}, homeB.path(), false},
        {{"--help"}, homeB.path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess p;
        QProcessEnvironment env = homeEnvironment(c.home);
        if (!c.display)
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                env.remove(name);
        p.setProcessEnvironment(env);
        p.start(exe(), c.args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (c.args.contains("--help"))
            EXPECT_TRUE(out.startsWith("Usage: brelo [OPTION]\n")) << out.toStdString();
        else
            EXPECT_EQ(out, version);
        EXPECT_EQ(p.readAllStandardError(), "");
    }

    EXPECT_EQ(app->state(), QProcess::Running);
    EXPECT_EQ(lockRecord(homeA.path()), recordOf(*app));
    EXPECT_EQ(QDir(folderOf(homeA.path()) + "/instances").entryList(QDir::Files), registeredBefore);
    EXPECT_FALSE(QFile::exists(folderOf(homeB.path()))) << "no start-up step ran";
    stop(*app);
}

} // namespace
