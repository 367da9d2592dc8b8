// One copy per user: the guard's decisions with scripted parts, the lock file itself, and real
// copies of the program started side by side.
#include "BuildInfo.h"
#include "Instances.h"
#include "PrivateMount.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace brelo;
using SingleInstance::Candidate;
using Lock = SingleInstance::LockOutcome;

namespace {

constexpr Lock taken = Lock::taken;
constexpr Lock busy = Lock::busy;
constexpr Lock none = Lock::unavailable;

// A guard whose lock, listing and signals follow a script.
struct Script {
    QList<Lock> locks;             // answers of successive lock attempts (then busy)
    QList<QList<Candidate>> lists; // answers of successive listings (then the last one)
    QStringList log;

    SingleInstance::GuardParts parts(const Candidate& self, const QString& installed = "/opt") {
        SingleInstance::GuardParts p;
        p.self = self;
        p.installedFolder = installed;
        p.acquireLock = [this] {
            log << "lock";
            return locks.isEmpty() ? busy : locks.takeFirst();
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
        QList<Lock> locks;
        QList<QList<Candidate>> lists;
        bool stays;
        QStringList log;
    };
    const Case cases[] = {
        {"free lock, nobody else", self, {taken}, {}, true, {"lock", "list"}},
        {"free lock, an installed copy runs", self, {taken}, {{installed}}, false,
         {"lock", "list", "trace 锁在本地，但 /opt/brelo 更该活，本进程退出", "release"}},
        {"free lock, we are the installed copy", installed, {taken}, {{older}}, true,
         {"lock", "list", "trace 清理重复实例 pid=200 /home/u/other/brelo", "term 200"}},
        {"busy lock, an older copy wins", self, {busy}, {{older}}, false,
         {"lock", "list", "trace 已有实例在运行 pid=200 /home/u/other/brelo，本进程退出"}},
        {"busy lock, we win and take over", installed, {busy, taken}, {{older}}, true,
         {"lock", "list", "trace 清理重复实例 pid=200 /home/u/other/brelo", "term 200",
          "sleep 150000", "lock"}},
        // The holder is quitting and no longer listed: the lock is tried after each wait.
        {"busy lock, holder gone at the third try", self, {busy, busy, busy, taken}, {}, true,
         {"lock", "list", "sleep 120000", "lock", "list", "sleep 120000", "lock", "list",
          "sleep 120000", "lock"}},
        // No lock to be had is not another copy: the running copies alone decide.
        {"no lock, nobody else", self, {none}, {}, true, {"lock", "list"}},
        {"no lock, an older copy runs", self, {none}, {{older}}, false,
         {"lock", "list", "trace 锁在本地，但 /home/u/other/brelo 更该活，本进程退出"}},
        {"no lock, we are the installed copy", installed, {none}, {{older}}, true,
         {"lock", "list", "trace 清理重复实例 pid=200 /home/u/other/brelo", "term 200"}},
        {"busy, then no lock with nobody listed", self, {busy, none}, {}, true,
         {"lock", "list", "sleep 120000", "lock", "list"}},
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

using Outcome = instances::LockAttempt::Outcome;

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(InstanceLock, PrivateClosesOnExecAndNeverTruncatesTheHolder) {
    QTemporaryDir dir;
    const QString file = dir.filePath("instance.lock");
    const auto held = instances::acquireLock(file, "11 /a/brelo\n");
    ASSERT_EQ(held.outcome, Outcome::taken);
    EXPECT_TRUE(::fcntl(held.fd, F_GETFD) & FD_CLOEXEC) << "a child must not inherit the lock";
    EXPECT_EQ(modeOf(file), 0600u);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "11 /a/brelo\n");

    // A second attempt (another open file) finds the lock busy and leaves the record alone.
    EXPECT_EQ(instances::acquireLock(file, "22 /b/brelo\n").outcome, Outcome::busy);
    f.seek(0);
    EXPECT_EQ(f.readAll(), "11 /a/brelo\n");

    instances::releaseLock(held.fd);
    const auto again = instances::acquireLock(file, "33 /c/brelo\n");
    ASSERT_EQ(again.outcome, Outcome::taken);
    f.seek(0);
    EXPECT_EQ(f.readAll(), "33 /c/brelo\n");
    instances::releaseLock(again.fd);

    const auto missing = instances::acquireLock(dir.filePath("missing/instance.lock"), "x\n");
    EXPECT_EQ(missing.outcome, Outcome::unavailable);
    EXPECT_TRUE(missing.error.startsWith(dir.filePath("missing/instance.lock"))) << missing.error.toStdString();
}

// What an earlier version or something else left at the lock's name never blocks a start.
TEST(InstanceLock, LeftoversAtTheNameAreMadeUsable) {
    QTemporaryDir dir;
    const QString file = dir.filePath("instance.lock");

    // A lock file others could read: narrowed to this user.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("9 /old/brelo\n");
    old.close();
    ::chmod(QFile::encodeName(file).constData(), 0644);
    auto held = instances::acquireLock(file, "1 /a/brelo\n");
    ASSERT_EQ(held.outcome, Outcome::taken);
    EXPECT_EQ(modeOf(file), 0600u);
    instances::releaseLock(held.fd);

    // A FIFO (opening it for reading would wait for a writer) gives way to a plain file.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    held = instances::acquireLock(file, "2 /a/brelo\n");
    ASSERT_EQ(held.outcome, Outcome::taken);
    EXPECT_TRUE(QFileInfo(file).isFile());
    instances::releaseLock(held.fd);

    // A link is never followed: the file it points to is left alone.
    ASSERT_TRUE(QFile::remove(file));
    const QString target = dir.filePath("target");
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("keep");
    kept.close();
    ASSERT_TRUE(QFile::link(target, file));
    held = instances::acquireLock(file, "3 /a/brelo\n");
    ASSERT_EQ(held.outcome, Outcome::taken);
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
    kept.close();
    instances::releaseLock(held.fd);

    // A second name for another file (a hard link) is neither written nor narrowed: a fresh
    // file takes the name.
    ASSERT_TRUE(QFile::remove(file));
    ::chmod(QFile::encodeName(target).constData(), 0644);
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()),
              0);
    held = instances::acquireLock(file, "4 /a/brelo\n");
    ASSERT_EQ(held.outcome, Outcome::taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
    EXPECT_EQ(modeOf(target), 0644u);
    EXPECT_EQ(modeOf(file), 0600u);
    instances::releaseLock(held.fd);
}

TEST(InstanceLock, FolderIsKeptToItsUser) {
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // An earlier version made the folder 0755.
    ASSERT_TRUE(QDir().mkpath(data + "/Brelo"));
    ::chmod(QFile::encodeName(data + "/Brelo").constData(), 0755);
    QString problem;
    EXPECT_EQ(instances::lockFolder(&problem), data + "/Brelo") << problem.toStdString();
    EXPECT_EQ(modeOf(data + "/Brelo"), 0700u);
    qunsetenv("XDG_DATA_HOME");
}

// Copies registering while another copy removes left-over entries keep theirs. Here every
// registering process counts as another program, so its entry is removable whenever it is
// not held.
TEST(InstanceLock, RegisteringBesideARemovalKeepsTheEntry) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("instances")));
    const pid_t cleaner = ::fork();
    if (cleaner == 0) {
        for (;;)
            instances::otherCopies(dir.path(), "brelo");
    }
    int lost = 0;
    for (int i = 0; i < 100; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const instances::Registration registration(dir.path());
            // Held at its name: a lock taken on what the name opens now must fail.
            const QByteArray entry = QFile::encodeName(dir.filePath("instances/" + QString::number(::getpid())));
            const int fd = ::open(entry.constData(), O_RDONLY | O_NOFOLLOW);
            ::_exit(registration.isRegistered() && fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        lost += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    ::kill(cleaner, SIGKILL);
    ::waitpid(cleaner, nullptr, 0);
    EXPECT_EQ(lost, 0);
}

// A link at the lock folder's name (swapped in by someone who can write where it sits) is never
// followed: no lock is taken, no entry made and no left-over entry removed in the folder it
// points to.
TEST(InstanceLock, LockFolderBehindALinkIsNeverUsed) {
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + "/instances"));
    const QString stray = elsewhere + "/instances/999999999";
    {
        QFile f(stray);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const QString folder = dir.filePath("Brelo");
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_EQ(instances::acquireLock(folder + "/instance.lock", "1 /a/brelo\n").outcome,
              Outcome::unavailable);
    const instances::Registration registration(folder);
    EXPECT_FALSE(registration.isRegistered());
    EXPECT_TRUE(instances::otherCopies(folder, QStringLiteral("brelo")).isEmpty());
    EXPECT_TRUE(QFile::exists(stray));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"instances"});
    EXPECT_EQ(QDir(elsewhere + "/instances").entryList(QDir::Files), QStringList{"999999999"});
}

// A process that runs this very executable: a child of this one that waits for a signal.
class SameExecutable {
public:
    SameExecutable() : m_pid(::fork()) {
        if (m_pid == 0)
            for (;;)
                ::pause();
    }
    ~SameExecutable() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SameExecutable(const SameExecutable&) = delete;
    SameExecutable& operator=(const SameExecutable&) = delete;
    pid_t pid() const { return m_pid; }
    // True when it has ended by the quit signal.
    bool endedByTerminate() {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return false;
        m_pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    }

private:
    pid_t m_pid;
};

// Another program under this executable's file name (a copied sleep), running.
struct NamedAsThisProgram {
    QTemporaryDir folder;
    QProcess process;
    NamedAsThisProgram() {
        const QString copy = folder.filePath(QFileInfo(instances::ownProgramPath()).fileName());
        if (QFile::copy(QStandardPaths::findExecutable("sleep"), copy) &&
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner)) {
            process.start(copy, {QStringLiteral("30")});
            process.waitForStarted(5000);
        }
    }
    ~NamedAsThisProgram() {
        process.kill();
        process.waitForFinished(5000);
    }
    pid_t pid() const { return pid_t(process.processId()); }
};

bool lists(const QList<instances::RunningCopy>& copies, pid_t pid) {
    return std::any_of(copies.cbegin(), copies.cend(),
                       [pid](const instances::RunningCopy& c) { return c.pid == pid; });
}

// Without any lock folder there is no register: every other process of this user running
// this executable is listed, so the guard still keeps a second copy out; a program that only
// bears its name is not.
TEST(InstanceLock, WithoutAFolderOnlyThisExecutableIsListed) {
    const QString program = QFileInfo(instances::ownProgramPath()).fileName();
    SameExecutable copy;
    ASSERT_GT(copy.pid(), 0);
    NamedAsThisProgram impostor;
    ASSERT_GT(impostor.pid(), 0);
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    const QList<instances::RunningCopy> listed = instances::otherCopies({}, program);
    EXPECT_TRUE(lists(listed, copy.pid()));
    EXPECT_FALSE(lists(listed, impostor.pid()));
    EXPECT_EQ(instances::sameExecutable(copy.pid()), instances::ownProgramPath());
    EXPECT_FALSE(instances::sameExecutable(impostor.pid()));
    EXPECT_FALSE(lists(instances::otherCopies({}, QStringLiteral("sleep")), pid_t(sleeper.processId())));
    EXPECT_TRUE(instances::otherCopies({}, QStringLiteral("no-such-program")).isEmpty());
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

// With no lock folder (none, or a relative path) nothing is taken for the current folder: its
// mode and its content stay as they are. A copy is asked to quit only when it runs this
// executable and the caller says it runs the guard.
TEST(InstanceLock, NoLockFolderIsNeverTheCurrentFolder) {
    QTemporaryDir shared;
    const QByteArray sharedName = QFile::encodeName(shared.path());
    ASSERT_EQ(::chmod(sharedName.constData(), 02775), 0);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(shared.path()));
    struct Back {
        QString to;
        ~Back() { QDir::setCurrent(to); }
    } back{before};

    const QString program = QFileInfo(instances::ownProgramPath()).fileName();
    SameExecutable copy;
    const pid_t pid = copy.pid();
    ASSERT_GT(pid, 0);
    for (const QString& folder : {QString(), QStringLiteral("."), QStringLiteral("Brelo")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(instances::isLockFolderPath(folder));
        EXPECT_FALSE(instances::Registration(folder).isRegistered());
        EXPECT_FALSE(instances::askToQuit(folder, pid, program));
        EXPECT_FALSE(instances::askToQuit(folder, pid, program, [](pid_t) { return false; }));
        EXPECT_EQ(::kill(pid, 0), 0) << "still running";
    }
    for (const QString& file : {QString(), QStringLiteral("instance.lock"), QStringLiteral("Brelo/instance.lock")})
        EXPECT_EQ(instances::acquireLock(file, "1 x\n").outcome, Outcome::unavailable)
            << file.toStdString();
    EXPECT_EQ(modeOf(shared.path()), 02775u);
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // A program that only bears the name is never asked, whatever the caller says.
    NamedAsThisProgram impostor;
    ASSERT_GT(impostor.pid(), 0);
    EXPECT_FALSE(instances::askToQuit({}, impostor.pid(), program, [](pid_t) { return true; }));
    EXPECT_EQ(impostor.process.state(), QProcess::Running);

    // Said to be a copy that runs the guard: asked to quit, the mode still as it was.
    pid_t asked = 0;
    EXPECT_TRUE(instances::askToQuit({}, pid, program, [&asked](pid_t p) {
        asked = p;
        return true;
    }));
    EXPECT_EQ(asked, pid);
    EXPECT_TRUE(copy.endedByTerminate());
    EXPECT_EQ(modeOf(shared.path()), 02775u);
}

// A process's arguments and the environment it started with, as the guard reads them when
// there is no register.
TEST(InstanceLock, ArgumentsAndEnvironmentOfAProcess) {
    QProcess copy;
    QProcessEnvironment env;
    env.insert("BRELO_ALLOW_MULTI", "1");
    env.insert("BRELO_EMPTY", "");
    copy.setProcessEnvironment(env);
    // A shell that waits on, with an argument holding a space.
    const QStringList arguments{"-c", "sleep 30; :", "sh", "a b"};
    copy.start(QStringLiteral("/bin/sh"), arguments);
    ASSERT_TRUE(copy.waitForStarted(5000));
    const pid_t pid = pid_t(copy.processId());
    // The start is told as soon as the new program replaces the old, a moment before the
    // kernel has laid out its arguments (until then it reads none).
    QElapsedTimer laidOut;
    laidOut.start();
    while (!instances::argumentsOf(pid) && laidOut.elapsed() < 5000)
        QThread::msleep(1);
    EXPECT_EQ(instances::argumentsOf(pid), QStringList{"/bin/sh"} + arguments);
    EXPECT_EQ(instances::environmentValueOf(pid, "BRELO_ALLOW_MULTI"), QByteArray("1"));
    EXPECT_EQ(instances::environmentValueOf(pid, "BRELO_EMPTY"), QByteArray(""));
    EXPECT_FALSE(instances::environmentValueOf(pid, "BRELO_ALLOW"));
    EXPECT_FALSE(instances::environmentValueOf(pid, "BRELO_RENDER"));
    copy.kill();
    copy.waitForFinished(5000);
    EXPECT_FALSE(instances::argumentsOf(pid));
}

TEST(InstanceLock, StartTimeOfAProcess) {
    const auto own = instances::startTime(::getpid());
    ASSERT_TRUE(own);
    EXPECT_GT(*own, 0u);
    // A process started later has a start time at least as late.
    QProcess later;
    later.start("sleep", {"5"});
    ASSERT_TRUE(later.waitForStarted());
    const auto theirs = instances::startTime(static_cast<pid_t>(later.processId()));
    ASSERT_TRUE(theirs);
    EXPECT_GE(*theirs, *own);
    later.kill();
    later.waitForFinished();
    EXPECT_FALSE(instances::startTime(0));
}

// Real copies of the program, each in a private home.
class Copies : public ::testing::Test {
protected:
    // The program, copied once into a folder every user can enter outside the account's home:
    // some copies run as another user, or with the account's home covered by a private mount,
    // and the build may sit in a folder only its owner can enter.
    static QString exe() {
        static QTemporaryDir folder(QStringLiteral("/tmp/brelo-copies-XXXXXX"));
        static const QString path = [] {
            const QString copy = folder.path() + QStringLiteral("/brelo");
            ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
            QFile::copy(qEnvironmentVariable("BRELO_EXE"), copy);
            ::chmod(QFile::encodeName(copy).constData(), 0755);
            return copy;
        }();
        return path;
    }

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

    // A shell script run with the copies' environment; "$1" is the program.
    static std::unique_ptr<QProcess> script(const QString& home, const QStringList& prefix,
                                            const QString& body) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(homeEnvironment(home));
        p->start(prefix.first(), prefix.mid(1) + QStringList{"sh", "-c", body, "sh", exe()});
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

constexpr uid_t nobody = 65534;

void becomeNobody() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        ::_exit(120);
}

// Another user's process that opens a file and holds an exclusive lock on it until the object
// goes away.
class StrangerLock {
public:
    explicit StrangerLock(const QString& file) {
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0)
            return;
        const QByteArray name = QFile::encodeName(file);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            becomeNobody();
            const int fd = ::open(name.constData(), O_RDONLY);
            const char answer = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            char c;
            (void)!::read(stop[0], &c, 1); // until the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        m_stop = stop[1];
        char answer = 'n';
        m_holds = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~StrangerLock() {
        if (m_pid <= 0)
            return;
        ::close(m_stop);
        ::waitpid(m_pid, nullptr, 0);
    }
    bool holds() const { return m_holds; }

private:
    pid_t m_pid = -1;
    int m_stop = -1;
    bool m_holds = false;
};

// Whether another user may open the file for reading.
bool strangerCanOpen(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const pid_t pid = ::fork();
    if (pid == 0) {
        becomeNobody();
        ::_exit(::open(name.constData(), O_RDONLY) >= 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void giveTo(const QString& path, uid_t uid) {
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, uid), 0) << path.toStdString();
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            giveTo(path + "/" + name, uid);
}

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

// A terminal's interrupt and hang-up quit as SIGTERM does, once the copy runs: status 0 and
// its register entry gone.
TEST_F(Copies, InterruptAndHangUpQuitAsTerminateDoes) {
    struct Running {
        int signal;
        QTemporaryDir home;
        std::unique_ptr<QProcess> copy;
    };
    Running copies[] = {{SIGTERM, {}, {}}, {SIGINT, {}, {}}, {SIGHUP, {}, {}}};
    for (Running& r : copies)
        r.copy = start(r.home.path());
    for (Running& r : copies) {
        SCOPED_TRACE(::strsignal(r.signal));
        // Its event loop runs once it says, after the grace period, that there is no tray.
        QByteArray err;
        ASSERT_TRUE(waitFor([&] {
            r.copy->waitForReadyRead(50);
            err += r.copy->readAllStandardError();
            return err.contains("brelo: No system tray.");
        }, 30000)) << err.toStdString();
        const QString entry =
            folderOf(r.home.path()) + "/instances/" + QString::number(r.copy->processId());
        ASSERT_TRUE(QFile::exists(entry));
        ::kill(pid_t(r.copy->processId()), r.signal);
        ASSERT_TRUE(r.copy->waitForFinished(10000));
        EXPECT_EQ(r.copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(r.copy->exitCode(), 0);
        EXPECT_FALSE(QFile::exists(entry));
    }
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

// A one-shot run of the program, stopped as soon as it runs: it stays there, a run of the
// program, for as long as the checks look at it, whatever the load, and is ended here.
class StoppedOneShot {
public:
    StoppedOneShot(const QString& program, const QStringList& args,
                   const QProcessEnvironment& env) {
        QByteArrayList argv{QFile::encodeName(program)};
        for (const QString& a : args)
            argv << a.toUtf8();
        QByteArrayList envp;
        for (const QString& e : env.toStringList())
            envp << e.toUtf8();
        std::vector<char*> av, ev;
        for (QByteArray& a : argv)
            av.push_back(a.data());
        for (QByteArray& e : envp)
            ev.push_back(e.data());
        av.push_back(nullptr);
        ev.push_back(nullptr);
        int started[2];
        if (::pipe2(started, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execve(av[0], av.data(), ev.data());
            ::_exit(127);
        }
        ::close(started[1]);
        char byte;
        // Closed by the exec: from here on it runs the program.
        while (::read(started[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(started[0]);
        int status = 0;
        m_stopped = m_pid > 0 && ::kill(m_pid, SIGSTOP) == 0 &&
                    ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
    ~StoppedOneShot() { signalThatEndedIt(); }
    pid_t pid() const { return m_pid; }
    bool isStopped() const { return m_stopped; }
    // Ends it (SIGKILL) and gives the signal that ended it: a quit signal sent to it before
    // would end it first, or still wait for it.
    int signalThatEndedIt() {
        if (m_pid <= 0)
            return 0;
        QFile status(QStringLiteral("/proc/%1/status").arg(m_pid));
        bool quitWaiting = false;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:"))
                    quitWaiting |= (line.mid(7).trimmed().toULongLong(nullptr, 16) >>
                                    (SIGTERM - 1)) & 1;
        ::kill(m_pid, SIGKILL);
        int ended = 0;
        ::waitpid(m_pid, &ended, 0);
        m_pid = -1;
        return quitWaiting ? SIGTERM : WIFSIGNALED(ended) ? WTERMSIG(ended) : 0;
    }

private:
    pid_t m_pid = -1;
    bool m_stopped = false;
};

TEST_F(Copies, OnlyRegisteredCopiesOfThisProgramAreListedOrSignalled) {
    auto app = start(homeA.path());
    auto elsewhere = start(homeB.path());
    StoppedOneShot oneShot(exe(), {"--leaktest"}, homeEnvironment(homeA.path()));
    ASSERT_TRUE(oneShot.isStopped());
    const QString folder = folderOf(homeA.path());
    auto registered = [&](const QString& home, const QProcess& p) {
        return QFile::exists(folderOf(home) + "/instances/" + QString::number(p.processId()));
    };
    ASSERT_TRUE(waitFor([&] { return registered(homeA.path(), *app); }));
    ASSERT_TRUE(waitFor([&] { return registered(homeB.path(), *elsewhere); }));
    // A register entry planted for the one-shot run, without its lock, does not count; nor
    // does a held entry of a process that is another program.
    QFile planted(folder + "/instances/" + QString::number(oneShot.pid()));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();

    const auto copies = instances::otherCopies(folder, "brelo");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].pid, app->processId());
    EXPECT_EQ(copies[0].path, exe());
    EXPECT_TRUE(instances::otherCopies(folder, "other-program").isEmpty());

    EXPECT_FALSE(instances::askToQuit(folder, oneShot.pid(), "brelo"));
    EXPECT_FALSE(instances::askToQuit(folder, elsewhere->processId(), "brelo"));
    EXPECT_FALSE(instances::askToQuit(folder, ::getpid(), "brelo"));
    // The one-shot run was sent no quit signal: only the kill here ends it.
    EXPECT_EQ(oneShot.signalThatEndedIt(), SIGKILL);
    EXPECT_EQ(elsewhere->state(), QProcess::Running);

    EXPECT_TRUE(instances::askToQuit(folder, app->processId(), "brelo"));
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_EQ(elsewhere->state(), QProcess::Running);
    stop(*elsewhere);
}

// "--help" and "--version" answer at once, even beside a running copy and without a display:
// the copy keeps running and keeps its lock, and no start-up trace is left behind. An unknown
// option is one line on standard error and status 2, and starts nothing either.
TEST_F(Copies, HelpAndVersionLeaveTheRunningCopyAlone) {
    auto app = start(homeA.path());
    const QString entry = folderOf(homeA.path()) + "/instances/" + QString::number(app->processId());
    // The copy takes the lock, then registers.
    ASSERT_TRUE(waitFor([&] { return lockRecord(homeA.path()) == recordOf(*app) && QFile::exists(entry); }));
    const QStringList registeredBefore = QDir(folderOf(homeA.path()) + "/instances").entryList(QDir::Files);

    const QString version = QStringLiteral("Brelo %1 (%2)\n").arg(build::version, build::buildNumber);
    const QString usage = QStringLiteral("Usage: brelo [OPTION]\n");
    auto unknown = [](const char* option) {
        return QStringLiteral("brelo: unknown option '%1'; see 'brelo --help'\n").arg(option);
    };
    struct Case {
        QStringList args;
        QString home;
        bool display;
        int status = 0;
        QString out = {}; // what standard output begins with
        QString err = {};
    };
    const Case cases[] = {
        {{"--version"}, homeA.path(), true, 0, version},
        {{"-v"}, homeA.path(), true, 0, version},
        {{"--help"}, homeA.path(), true, 0, usage},
        {{"-h"}, homeA.path(), true, 0, usage},
        {{"--uitest", "--help"}, homeA.path(), true, 0, usage},
        {{"-platform", "offscreen", "-v"}, homeA.path(), true, 0, version},
        {{"--bogus"}, homeA.path(), true, 2, "", unknown("--bogus")},
        {{"--version"}, homeB.path(), false, 0, version},
        {{"--help"}, homeB.path(), false, 0, usage},
        {{"--probe", "-x"}, homeB.path(), false, 2, "", unknown("-x")},
        {{"--bogus"}, homeB.path(), false, 2, "", unknown("--bogus")},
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
        EXPECT_EQ(p.exitCode(), c.status);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (c.out == version) {
            EXPECT_EQ(out, version);
        } else {
            EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.startsWith(c.out)) << out.toStdString();
        }
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), c.err);
    }

    EXPECT_EQ(app->state(), QProcess::Running);
    EXPECT_EQ(lockRecord(homeA.path()), recordOf(*app));
    EXPECT_EQ(QDir(folderOf(homeA.path()) + "/instances").entryList(QDir::Files), registeredBefore);
    EXPECT_FALSE(QFile::exists(folderOf(homeB.path()))) << "no start-up step ran";
    stop(*app);
}

// Two users: another user who can enter the home folder opens the lock file and holds the lock.
// Before, a lock file others could read was left by earlier versions; it is made private and
// the stranger's lock does not count as a running copy.
TEST_F(Copies, AnotherUserHoldingTheLockCannotKeepItFromStarting) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    // Folders another user can pass through, and the files an earlier version left.
    ::chmod(QFile::encodeName(homeA.path()).constData(), 0755);
    const QString folder = folderOf(homeA.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& f : {homeA.path() + "/.local", homeA.path() + "/.local/share", folder})
        ::chmod(QFile::encodeName(f).constData(), 0755);
    const QString lock = folder + "/instance.lock";
    {
        QFile old(lock);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("1 /old/brelo\n");
    }
    ::chmod(QFile::encodeName(lock).constData(), 0644);
    StrangerLock stranger(lock);
    ASSERT_TRUE(stranger.holds());

    auto first = start(homeA.path());
    ASSERT_TRUE(waitFor([&] { return lockRecord(homeA.path()) == recordOf(*first); }))
        << first->readAllStandardOutput().toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(lock), 0600u);
    EXPECT_FALSE(strangerCanOpen(lock));

    // The lock it holds now still keeps a second copy out.
    auto second = start(homeA.path());
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_TRUE(second->readAllStandardOutput().startsWith("[brelo] 已有实例在运行"));
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
}

// Process ids wrapped: the copy that runs has the higher id but started first. It stays; the
// new copy leaves. Ids are chosen in a private process-id namespace.
TEST_F(Copies, OlderCopyWithTheHigherIdStays) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to choose process ids";
    const QString body = QStringLiteral(R"(
        folder="$HOME/.local/share/Brelo"
        echo 29999 > /proc/sys/kernel/ns_last_pid
        "$1" &
        first=$!
        n=0
        until [ -e "$folder/instances/$first" ]; do
            n=$((n + 1)); [ $n -lt 400 ] || { echo "first did not register"; exit 3; }
            sleep 0.05
        done
        echo 99 > /proc/sys/kernel/ns_last_pid
        timeout 20 "$1"
        echo "first=$first second=$?"
        kill -0 $first && echo "first still runs"
        kill $first; wait $first
    )");
    auto run = script(homeA.path(), {"unshare", "--pid", "--fork", "--mount-proc"}, body);
    ASSERT_TRUE(run->waitForFinished(60000));
    const QString out = QString::fromUtf8(run->readAllStandardOutput());
    if (out.isEmpty() && run->exitCode() != 0)
        GTEST_SKIP() << "no private process-id namespace here: "
                     << run->readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("[brelo] 已有实例在运行，本进程退出（" + exe() + "）")) << out.toStdString();
    EXPECT_TRUE(out.contains("first=30000 second=0\nfirst still runs\n")) << out.toStdString();
}

// Real copies again, where the lock and the register are: what is found in them, and the
// folders the lock goes to when its usual one cannot be used.
class LockFolderCopies : public Copies {};

// Something that is no plain file in the register is never waited on.
TEST_F(LockFolderCopies, FifoInTheRegisterDoesNotBlock) {
    const QString entries = folderOf(homeA.path()) + "/instances";
    ASSERT_TRUE(QDir().mkpath(entries));
    ASSERT_EQ(::mkfifo(QFile::encodeName(entries + "/1").constData(), 0600), 0);
    auto first = start(homeA.path());
    const QString entry = entries + "/" + QString::number(first->processId());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(entry); }))
        << "the first copy never got past the register";
    auto second = start(homeA.path());
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_TRUE(second->readAllStandardOutput().startsWith("[brelo] 已有实例在运行"));
    stop(*first);
    stop(*second);
}

// Entries left by copies that are gone are removed when a copy starts. Entries of running
// copies stay, and so does whatever in the register is no entry a copy made.
TEST_F(LockFolderCopies, LeftOverRegisterEntriesAreRemovedWhenACopyStarts) {
    const QString entries = folderOf(homeA.path()) + "/instances";
    auto entry = [&](qint64 pid) { return entries + "/" + QString::number(pid); };
    auto endedPid = [] {
        QProcess p;
        p.start("true");
        p.waitForStarted(5000);
        const qint64 pid = p.processId();
        p.waitForFinished(5000);
        return pid;
    };

    // Copies killed where they stand, one after another.
    QStringList killed;
    for (int i = 0; i < 3; ++i) {
        auto copy = start(homeA.path());
        ASSERT_TRUE(waitFor([&] { return QFile::exists(entry(copy->processId())); }));
        killed << QString::number(copy->processId());
        ::kill(copy->processId(), SIGKILL);
        copy->waitForFinished(5000);
    }
    ASSERT_TRUE(QFile::exists(entries + "/" + killed.last()));
    // An entry of a process that has ended, and one whose id now belongs to another program.
    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted(5000));
    for (const QString& planted : {entry(endedPid()), entry(other.processId())}) {
        QFile f(planted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Things no copy made: never removed, followed or waited on.
    const QString fifo = QString::number(endedPid());
    const QString link = QString::number(endedPid());
    ASSERT_EQ(::mkfifo(QFile::encodeName(entries + "/" + fifo).constData(), 0600), 0);
    const QString target = homeA.filePath("target");
    {
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("keep");
    }
    ASSERT_TRUE(QFile::link(target, entries + "/" + link));
    {
        QFile notes(entries + "/notes");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    }

    auto running = start(homeA.path());
    ASSERT_TRUE(waitFor([&] { return lockRecord(homeA.path()) == recordOf(*running); }));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(entry(running->processId())); }));
    // The running copy's entry still keeps the next one out.
    auto refused = start(homeA.path());
    ASSERT_TRUE(refused->waitForFinished(10000));
    EXPECT_TRUE(refused->readAllStandardOutput().startsWith("[brelo] 已有实例在运行"));

    QStringList left = QDir(entries).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QStringList want{QString::number(running->processId()), fifo, link, "notes"};
    left.sort();
    want.sort();
    EXPECT_EQ(left, want);
    EXPECT_TRUE(QFileInfo(entries + "/" + link).isSymLink());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
    stop(*running);
    other.kill();
    other.waitForFinished();
}

// Runs body as another user in a child process; true when it answered true.
bool asNobody(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        becomeNobody();
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The data folder in a folder every user may write to (a shared XDG_DATA_HOME), where another
// user has put something at our folder's name: it is neither followed nor changed, the lock
// goes to the session's runtime folder, and a second copy is still kept out.
TEST_F(LockFolderCopies, AnotherUsersThingAtTheDataFolderNameIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    // This user's own folder, which a link is to lead the lock into.
    const QString documents = homeA.filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    ::chmod(QFile::encodeName(documents).constData(), 0755);

    struct Case {
        const char* name;
        std::function<int(const QByteArray&)> plant; // as the other user; 0 on success
        bool folder;                                 // a folder is left at the name
        bool link;
    };
    const Case cases[] = {
        {"a link to this user's folder",
         [&](const QByteArray& at) { return ::symlink(QFile::encodeName(documents).constData(), at.constData()); },
         true, true},
        {"the other user's folder", [](const QByteArray& at) { return ::mkdir(at.constData(), 0777); }, true,
         false},
        {"a FIFO", [](const QByteArray& at) { return ::mkfifo(at.constData(), 0666); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir shared(QStringLiteral("/tmp/brelo-shared-XXXXXX"));
        const QByteArray sharedName = QFile::encodeName(shared.path());
        ASSERT_EQ(::chown(sharedName.constData(), nobody, nobody), 0);
        ASSERT_EQ(::chmod(sharedName.constData(), 01777), 0);
        const QString planted = shared.path() + "/Brelo";
        const QByteArray plantedName = QFile::encodeName(planted);
        ASSERT_TRUE(asNobody([&] {
            ::umask(0);
            return c.plant(plantedName) == 0;
        }));
        struct stat before {};
        ASSERT_EQ(::lstat(plantedName.constData(), &before), 0);

        QProcessEnvironment env = homeEnvironment(homeA.path());
        env.insert("XDG_DATA_HOME", shared.path());
        auto launch = [&] {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->start(exe());
            EXPECT_TRUE(p->waitForStarted(5000));
            return p;
        };
        auto first = launch();
        QFile lock(homeA.filePath("run/Brelo/instance.lock"));
        ASSERT_TRUE(waitFor([&] {
            lock.close();
            return lock.open(QIODevice::ReadOnly) && lock.readAll() == recordOf(*first);
        })) << first->readAllStandardError().toStdString();
        auto second = launch();
        ASSERT_TRUE(second->waitForFinished(10000));
        EXPECT_TRUE(second->readAllStandardOutput().startsWith("[brelo] 已有实例在运行"));
        EXPECT_EQ(first->state(), QProcess::Running);
        // The refused folder is said once in the system log (and on standard error with it),
        // before the copy registers.
        const QByteArray refusal = "[brelo] folder not used: " + plantedName + ": ";
        QByteArray said;
        EXPECT_TRUE(waitFor([&] {
            first->waitForReadyRead(20);
            said += first->readAllStandardError();
            return said.contains(refusal);
        }, 5000)) << said.toStdString();
        EXPECT_EQ(said.count(refusal), 1) << said.toStdString();
        EXPECT_FALSE(said.contains("instance lock"));
        stop(*first);

        // What the other user put there is as it was.
        struct stat after {};
        ASSERT_EQ(::lstat(plantedName.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, nobody);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.folder) {
            EXPECT_EQ(QDir(planted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        }
        if (c.link) {
            EXPECT_EQ(modeOf(documents), 0755u);
        }
    }
}

// Without HOME the folders come from the account's home, as the preferences' do. The
// account's home is a private empty folder for this run.
TEST_F(LockFolderCopies, StartsWithoutHome) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a private mount of the account's home";
    const QString home = QFile::decodeName(::getpwuid(::geteuid())->pw_dir);
    // The program and its folders stay where they are when they lie in that home.
    QTemporaryDir staging;
    ASSERT_TRUE(staging.isValid());
    const QString body =
        test::tmpfsOverKeeping(home, "mode=0700", test::testFolders(), staging.path()) +
        QStringLiteral(R"(exec env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME "$1")");
    auto run = script(homeA.path(), {"unshare", "--mount"}, body);
    // The program runs in place of the script; the account's home is seen through its root.
    const QString lock = QStringLiteral("/proc/%1/root%2/.local/share/Brelo/instance.lock")
                             .arg(run->processId())
                             .arg(home);
    // Until the private mount is in place the path shows the real home, which may hold a lock
    // of a copy run there: wait for this copy's record.
    const QByteArray want = QByteArray::number(run->processId()) + ' ' + exe().toUtf8() + '\n';
    QByteArray record;
    ASSERT_TRUE(waitFor([&] {
        run->waitForFinished(20);
        QFile f(lock);
        record = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return record == want || run->state() != QProcess::Running;
    }));
    const QByteArray said = run->readAllStandardOutput() + run->readAllStandardError();
    if (run->state() != QProcess::Running && said.contains("private mount refused"))
        GTEST_SKIP() << "no private mounts here: " << said.toStdString();
    ASSERT_EQ(run->state(), QProcess::Running) << said.toStdString();
    EXPECT_EQ(record, want);
    stop(*run);
}

// No lock folder to be had anywhere (a file at the data folder's name, no runtime folder, a
// file at the temporary folder's name, in a private /tmp): two copies started from a shared
// project folder still end as one, whichever is elected, and that folder keeps its mode. An
// installed copy is elected over an older build copy and asks it to quit; of two build copies
// the newer leaves by itself.
TEST_F(LockFolderCopies, WithoutAnyLockFolderTwoCopiesEndAsOne) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a private /tmp and a private installed folder";
    const QString installedFolder = QString::fromUtf8(build::installedFolder);
    QTemporaryDir staging(QStringLiteral(BRELO_BINARY_DIR "/staging-XXXXXX"));
    ASSERT_TRUE(staging.isValid());
    const QString shared = homeA.filePath("project");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
    QDir().mkpath(homeA.filePath("data"));
    QFile blocker(homeA.filePath("data/Brelo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QString body =
        test::tmpfsOverKeeping("/tmp", "mode=1777",
                               test::testFolders() << QFileInfo(exe()).path() << homeA.path(),
                               staging.path()) +
        QStringLiteral(R"sh(
        : > "/tmp/brelo-instance-$(id -u)"
        mkdir /tmp/upper /tmp/work
        mount -t overlay overlay -o "lowerdir=$2,upperdir=/tmp/upper,workdir=/tmp/work" "$2" ||
            { echo 'private mount refused' >&2; exit 97; }
        cp "$1" "$2/brelo"
        cd "$3"
        alive() { [ -e "/proc/$1" ] && ! grep -q ') Z' "/proc/$1/stat"; }
        build=$1 installed=$2/brelo
        for newer_copy in build installed; do
            [ $newer_copy = build ] && second=$build || second=$installed
            "$build" > older.out 2> older.err & older=$!
            n=0
            until grep -q 'No system tray' older.err; do
                n=$((n + 1)); [ $n -lt 600 ] && alive $older || { echo "older did not start"; cat older.err >&2; exit 3; }
                sleep 0.05
            done
            "$second" > newer.out 2> newer.err & newer=$!
            n=0
            while alive $older && alive $newer && [ $n -lt 400 ]; do
                n=$((n + 1)); sleep 0.05
            done
            if ! alive $newer; then left=newer ended=$newer survivor=$older
            elif ! alive $older; then left=older ended=$older survivor=$newer
            else left=neither ended= survivor=; fi
            status=
            [ -n "$ended" ] && { wait $ended; status=$?; }
            running=no
            [ -n "$survivor" ] && alive $survivor && running=yes
            echo "newer $newer_copy: $left left with status $status, the other running: $running"
            kill $older $newer 2> /dev/null; wait
            cat older.err newer.err >&2
        done
        echo "mode=$(stat -c %a .)"
    )sh");
    QProcess run;
    QProcessEnvironment env = homeEnvironment(homeA.path());
    env.insert("XDG_DATA_HOME", homeA.filePath("data"));
    env.remove("XDG_RUNTIME_DIR");
    run.setProcessEnvironment(env);
    // Copies of other runs beside this one (of this user) are out of sight in a process-id
    // namespace of its own: without a register they would count too.
    run.start("unshare", {"--mount", "--pid", "--fork", "--mount-proc", "bash", "-c", body, "bash",
                          exe(), installedFolder, shared});
    ASSERT_TRUE(run.waitForStarted(5000));
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    if (run.exitCode() == 97)
        GTEST_SKIP() << "no private mounts here: " << err.toStdString();
    EXPECT_EQ(out.toStdString(), "newer build: newer left with status 0, the other running: yes\n"
                                 "newer installed: older left with status 0, the other running: yes\n"
                                 "mode=2775\n")
        << err.toStdString();
    EXPECT_TRUE(err.contains("cannot use the instance lock")) << err.toStdString();
}

// A lock folder another user left (a run as root), with no runtime folder to keep the lock
// instead: the lock goes to a private folder of this user in the temporary folder, which is
// said on standard error, and a second copy is still kept out.
TEST_F(LockFolderCopies, UnusableLockFolderMovesTheLockToAPrivateTemporaryFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a copy as another user";
    ::chmod(QFile::encodeName(homeA.path()).constData(), 0755);
    homeEnvironment(homeA.path());
    const QString folder = folderOf(homeA.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    giveTo(homeA.path(), nobody);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
    const QString temporary = QStringLiteral("/tmp/brelo-instance-%1").arg(nobody);
    struct Cleanup {
        QString path;
        ~Cleanup() { QDir(path).removeRecursively(); }
    } cleanup{temporary};

    QProcessEnvironment env = homeEnvironment(homeA.path());
    env.remove("XDG_RUNTIME_DIR");
    QProcess first;
    first.setProcessEnvironment(env);
    first.setChildProcessModifier(becomeNobody);
    first.start(exe());
    ASSERT_TRUE(first.waitForStarted(5000));
    QByteArray err;
    ASSERT_TRUE(waitFor([&] {
        first.waitForReadyRead(20);
        err += first.readAllStandardError();
        return err.contains("instance lock") || first.state() != QProcess::Running;
    })) << err.toStdString();
    EXPECT_TRUE(err.contains("brelo: the instance lock is kept in " + QFile::encodeName(temporary) +
                             " (" + QFile::encodeName(folder) + ": belongs to another user)"))
        << err.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running) << first.readAllStandardOutput().toStdString();

    // Once the first copy holds the lock there, a second one leaves.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(temporary + "/instance.lock"); }));
    QProcess second;
    second.setProcessEnvironment(env);
    second.setChildProcessModifier(becomeNobody);
    second.start(exe());
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_TRUE(second.readAllStandardOutput().contains("已有实例在运行"));
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);
}

} // namespace
