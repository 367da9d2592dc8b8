#include "PreferenceStore.h"

#include "SharedFile.h"

#include "Instances.h"
#include "LoginItem.h"
#include "UserFolders.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace brelo;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Files in a folder whose name contains part.
QStringList filesLike(const QString& folder, const QString& part) {
    return QDir(folder).entryList({QStringLiteral("*") + part + QStringLiteral("*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// While it lives, no file of this process can grow past a few bytes: every write of the
// preferences fails as it does on a full disk.
class NoRoomToWrite {
public:
    NoRoomToWrite() {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not the end of the test
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit tight = m_old;
        tight.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~NoRoomToWrite() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST(PreferenceStore, KindsSurviveAReloadFromDisk) {
    QTemporaryDir dir;
    const QDateTime when = QDateTime::fromString(QStringLiteral("2026-03-04T05:06:07.891Z"),
                                                 Qt::ISODateWithMs);
    const QVariantMap nested{{QStringLiteral("sn:A"), QStringLiteral("盘 A")},
                             {QStringLiteral("$date"), QStringLiteral("not a tag")},
                             {QStringLiteral("off"), false}};
    {
        PreferenceStore store(QStringLiteral("kinds"), dir.path());
        store.setValue("int", 5);
        store.setValue("big", qint64(9007199254740993LL)); // not exact as a double
        store.setValue("text", QStringLiteral("5"));
        store.setValue("bool", true);
        store.setValue("double", 5.0);
        store.setValue("date", when);
        store.setValue("dict", nested);
        store.setValue("list", QVariantList{1, QStringLiteral("x"), true});
        store.setValue("bytes", QByteArray("\x00\x01\xff", 3));
        EXPECT_TRUE(store.lastWriteSucceeded());
    }
    // A copy under another name is read from disk, not from the process's cache.
    ASSERT_TRUE(QFile::copy(dir.filePath("kinds.json"), dir.filePath("copy.json")));
    PreferenceStore copy(QStringLiteral("copy"), dir.path());

    EXPECT_EQ(copy.integer("int"), 5);
    EXPECT_EQ(copy.integer("big"), 9007199254740993LL);
    EXPECT_EQ(copy.text("int"), std::nullopt);
    EXPECT_EQ(copy.text("text"), QStringLiteral("5"));
    EXPECT_EQ(copy.integer("text"), std::nullopt);
    EXPECT_EQ(copy.boolean("bool"), true);
    EXPECT_EQ(copy.integer("bool"), std::nullopt);
    EXPECT_EQ(copy.integer("double"), std::nullopt);
    EXPECT_EQ(copy.value("double").typeId(), QMetaType::Double);
    EXPECT_EQ(copy.date("date"), when);
    EXPECT_EQ(copy.date("date")->time().msec(), 891);
    EXPECT_EQ(copy.dictionary("dict"), nested);
    EXPECT_EQ(copy.list("list"), (QVariantList{qint64(1), QStringLiteral("x"), true}));
    EXPECT_EQ(copy.value("bytes").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(copy.value("missing"), QVariant());
    EXPECT_FALSE(copy.contains("missing"));
}

TEST(PreferenceStore, StoresOnOneDomainSeeEachOthersWrites) {
    QTemporaryDir dir;
    PreferenceStore a(QStringLiteral("shared"), dir.path());
    PreferenceStore b(QStringLiteral("shared"), dir.path());
    a.setValue("k", 1);
    EXPECT_EQ(b.integer("k"), 1);
    b.setValue("k", 2);
    EXPECT_EQ(a.integer("k"), 2);
    b.remove("k");
    EXPECT_FALSE(a.contains("k"));
    // Every write is on disk at once.
    a.setValue("k", 3);
    const QJsonObject onDisk = QJsonDocument::fromJson(readAll(a.filePath())).object();
    EXPECT_EQ(onDisk.value("k").toInteger(), 3);
}

TEST(PreferenceStore, WholeDomainOperations) {
    QTemporaryDir dir;
    PreferenceStore store(QStringLiteral("whole"), dir.path());
    EXPECT_EQ(store.filePath(), dir.filePath("whole.json"));
    EXPECT_FALSE(PreferenceStore::domainExists("whole", dir.path()));

    store.setValue("old", true);
    const QVariantMap values{{"a", qint64(1)}, {"b", QStringLiteral("two")}};
    store.setPersistentDomain(values);
    EXPECT_EQ(store.persistentDomain(), values); // "old" is gone
    EXPECT_EQ(PreferenceStore::readDomain("whole", dir.path()), values);
    EXPECT_TRUE(PreferenceStore::domainExists("whole", dir.path()));

    PreferenceStore other(QStringLiteral("whole"), dir.path());
    EXPECT_TRUE(PreferenceStore::removeDomain("whole", dir.path()));
    EXPECT_FALSE(QFile::exists(store.filePath()));
    EXPECT_TRUE(other.persistentDomain().isEmpty());
    EXPECT_TRUE(PreferenceStore::readDomain("whole", dir.path()).isEmpty());

    // A removed domain can be written again, and removed through a store.
    store.setValue("again", 1);
    EXPECT_EQ(PreferenceStore::readDomain("whole", dir.path()), (QVariantMap{{"again", qint64(1)}}));
    store.removePersistentDomain();
    EXPECT_FALSE(QFile::exists(store.filePath()));
    EXPECT_TRUE(store.persistentDomain().isEmpty());
}

TEST(PreferenceStore, WritesReplaceTheFileAtomically) {
    QTemporaryDir dir;
    PreferenceStore store(QStringLiteral("atomic"), dir.path());
    store.setValue("v", 1);
    const QByteArray before = readAll(store.filePath());
    // A second name for the old file: writing in place would change what it shows.
    ASSERT_EQ(::link(QFile::encodeName(store.filePath()).constData(),
                     QFile::encodeName(dir.filePath("old-inode")).constData()),
              0);
    store.setValue("v", 2);
    EXPECT_EQ(readAll(dir.filePath("old-inode")), before);
    EXPECT_NE(readAll(store.filePath()), before);
    // Nothing half-written is left beside it; the lock file of the writes stays.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".atomic.lock", "atomic.json", "old-inode"}));
}

TEST(PreferenceStore, FailedAndRefusedWritesAreReported) {
    QTemporaryDir dir;
    PreferenceStore store(QStringLiteral("refuse"), dir.path());
    store.setValue("where", QPoint(1, 2)); // a kind the file cannot keep
    EXPECT_FALSE(store.lastWriteSucceeded());
    EXPECT_FALSE(store.contains("where"));
    store.setValue("ok", 1);
    EXPECT_TRUE(store.lastWriteSucceeded());

    PreferenceStore nowhere(QStringLiteral("x"), QStringLiteral("/proc/brelo-no-such-folder"));
    nowhere.setValue("k", 1);
    EXPECT_FALSE(nowhere.lastWriteSucceeded());
}

// Writes while the disk is full fail and are reported; the first write once there is room
// again succeeds, is reported so, and takes the earlier changes with it, also when the file
// did not exist yet.
TEST(PreferenceStore, WritesAfterAFullDisk) {
    for (const bool fileExisted : {true, false}) {
        SCOPED_TRACE(fileExisted ? "file existed" : "no file yet");
        QTemporaryDir dir;
        PreferenceStore store(QStringLiteral("full"), dir.path());
        if (fileExisted) {
            store.setValue("kept", 1);
            ASSERT_TRUE(store.lastWriteSucceeded());
        }
        const QByteArray before = readAll(store.filePath());
        {
            NoRoomToWrite full;
            store.setValue("whileFull", QStringLiteral("made while the disk was full"));
            EXPECT_FALSE(store.lastWriteSucceeded());
            store.setValue("alsoWhileFull", 2);
            EXPECT_FALSE(store.lastWriteSucceeded());
        }
        EXPECT_EQ(readAll(store.filePath()), before) << "the file is kept intact";
        EXPECT_EQ(store.integer("alsoWhileFull"), 2) << "the process still sees its changes";

        store.setValue("afterwards", 3);
        EXPECT_TRUE(store.lastWriteSucceeded());
        const QVariantMap onDisk = PreferenceStore::readDomain(QStringLiteral("full"), dir.path());
        QVariantMap want{{"whileFull", QStringLiteral("made while the disk was full")},
                         {"alsoWhileFull", 2},
                         {"afterwards", 3}};
        if (fileExisted)
            want.insert("kept", 1);
        EXPECT_EQ(onDisk, want);
        EXPECT_EQ(PreferenceStore(QStringLiteral("full"), dir.path()).persistentDomain(), want);
        store.setValue("later", 4);
        EXPECT_TRUE(store.lastWriteSucceeded());
    }
}

TEST(PreferenceStore, DomainNamesThatCannotNameAFile) {
    QTemporaryDir dir;
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."),
                                QStringLiteral("../escape"), QStringLiteral("a/b")}) {
        PreferenceStore store(name, dir.path());
        EXPECT_FALSE(store.isValid()) << name.toStdString();
        store.setValue("k", 1);
        EXPECT_FALSE(store.lastWriteSucceeded());
        EXPECT_TRUE(store.persistentDomain().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(QFileInfo(dir.path()).absolutePath() + "/escape.json"));
    EXPECT_TRUE(PreferenceStore(QStringLiteral("brelo.selftest.keys.1"), dir.path()).isValid());
}

TEST(PreferenceStore, UnreadableFileIsKeptAside) {
    const QByteArray cases[] = {"{\"refreshInterval\": 5,", "[1, 2]", "\xff\xfe garbage",
                                "{\"k\": \"a\x01b\"}", QByteArray("{\"k\": \"a\0b\"}", 11)};
    for (const QByteArray& garbage : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("broken.json");
        writeAll(path, garbage);
        PreferenceStore store(QStringLiteral("broken"), dir.path());
        EXPECT_TRUE(store.persistentDomain().isEmpty());
        const QStringList kept = filesLike(dir.path(), ".corrupt-");
        ASSERT_EQ(kept.size(), 1) << garbage.toStdString();
        EXPECT_TRUE(kept[0].startsWith("broken.json.corrupt-"));
        EXPECT_EQ(readAll(dir.filePath(kept[0])), garbage);

        store.setValue("k", 1);
        EXPECT_TRUE(store.lastWriteSucceeded());
        EXPECT_EQ(PreferenceStore::readDomain("broken", dir.path()), (QVariantMap{{"k", qint64(1)}}));
        EXPECT_EQ(readAll(dir.filePath(kept[0])), garbage);
    }
}

// Values that are not what their form claims stay unread; the rest of the file is read.
TEST(PreferenceStore, OutOfRangeAndMalformedValuesStayUnread) {
    QTemporaryDir dir;
    writeAll(dir.filePath("odd.json"), R"({
        "below": -9223372036854775809, "far": -99999999999999999999,
        "min": -9223372036854775808, "max": 9223372036854775807,
        "bang": {"$data": "!!"}, "cut": {"$data": "AAE"}, "bytes": {"$data": "AAH/"},
        "none": {"$data": ""}, "text": "-9223372036854775809"})");
    PreferenceStore store(QStringLiteral("odd"), dir.path());
    EXPECT_FALSE(store.contains("below"));
    EXPECT_EQ(store.integer("far"), std::nullopt);
    EXPECT_EQ(store.integer("min"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(store.integer("max"), std::numeric_limits<qint64>::max());
    for (const char* key : {"bang", "cut"})
        EXPECT_NE(store.value(key).typeId(), QMetaType::QByteArray) << key;
    EXPECT_EQ(store.value("bytes"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(store.value("none"), QByteArray());
    EXPECT_EQ(store.text("text"), QStringLiteral("-9223372036854775809"));
    EXPECT_TRUE(filesLike(dir.path(), ".corrupt-").isEmpty());
}

// A FIFO at the file's name would block the first read forever.
TEST(PreferenceStore, FileThatIsNotAPlainFileIsKeptAside) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe.json");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Should the store open the FIFO, a writer that comes and goes lets the test finish.
    std::atomic<bool> done{false};
    std::atomic<bool> blocked{false};
    std::thread guard([&] {
        for (int i = 0; i < 200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int fd = done ? -1 : ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            blocked = true;
            ::close(fd);
        }
    });
    PreferenceStore store(QStringLiteral("pipe"), dir.path());
    const QVariantMap read = store.persistentDomain();
    done = true;
    guard.join();
    EXPECT_FALSE(blocked);
    EXPECT_TRUE(read.isEmpty());
    const QStringList kept = filesLike(dir.path(), ".corrupt-");
    ASSERT_EQ(kept.size(), 1);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(dir.filePath(kept[0])).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    store.setValue("k", 1);
    EXPECT_TRUE(store.lastWriteSucceeded());
    EXPECT_EQ(PreferenceStore::readDomain("pipe", dir.path()), (QVariantMap{{"k", qint64(1)}}));
}

TEST(PreferenceStore, DefaultFolderIsUnderXdgConfig) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    PreferenceStore store(QString::fromLatin1(PreferenceStore::applicationDomain));
    EXPECT_EQ(store.filePath(), config + "/brelo/com.korvale.brelo.json");
    store.setValue("k", true);
    EXPECT_TRUE(QFile::exists(store.filePath()));
}

// A user with no home: no HOME, no XDG folders and no entry in the user database. Nothing is
// written in place of the home at the filesystem's root; the preferences say once that they
// cannot be kept, and the login item cannot be registered.
TEST(PreferenceStore, NoHomeFolderWritesNothingAtTheRoot) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run as a user the system does not know";
    uid_t stranger = 40000;
    while (::getpwuid(stranger))
        ++stranger;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        if (::setgroups(0, nullptr) != 0 || ::setgid(stranger) != 0 || ::setuid(stranger) != 0)
            ::_exit(120);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_RUNTIME_DIR"})
            ::unsetenv(name);
        QStringList said;
        PreferenceStore store(QString::fromLatin1(PreferenceStore::applicationDomain));
        store.setValue("k", 1);
        PreferenceStore legacy(QStringLiteral("com.dovi.brelo"));
        QString problem;
        const bool registered = LoginItem("/bin/sh", LoginItem::defaultEntryPath()).registerItem(&problem);
        QString lockProblem;
        const QString lockFolder = instances::lockFolder(&lockProblem);
        said << "store " + store.filePath() + (store.isValid() ? " valid" : " invalid")
             << QStringLiteral("written %1").arg(store.lastWriteSucceeded())
             << "legacy " + legacy.filePath()
             << "login item " + LoginItem::defaultEntryPath() +
                    (registered ? QStringLiteral(" registered") : " refused: " + problem)
             << "lock: " + lockFolder + lockProblem << "cache: " + userCacheFolder();
        std::printf("%s\n", said.join('\n').toUtf8().constData());
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << text.toStdString();
    // The line about the preferences comes once, for the first store; the write is refused.
    // The instance lock goes to a private folder in the temporary folder instead.
    const QString lockFolder = QStringLiteral("/tmp/brelo-instance-%1").arg(stranger);
    ::rmdir(QFile::encodeName(lockFolder).constData());
    EXPECT_EQ(text, "[brelo] preferences cannot be kept (no home folder); changes last until "
                    "Brelo quits\n"
                    "[brelo] preferences write refused (k in com.korvale.brelo)\n"
                    "brelo: the instance lock is kept in " + lockFolder.toUtf8() +
                    " (no home folder)\n"
                    "store  invalid\n"
                    "written 0\n"
                    "legacy \n"
                    "login item  refused: no home folder\n"
                    "lock: " + lockFolder.toUtf8() + "\n"
                    "cache: \n");
    for (const char* name : {"/brelo", "/autostart", "/Brelo"})
        EXPECT_FALSE(QFileInfo::exists(name)) << name;
}

namespace {

// A preferences file of about the size Brelo writes: every setting a person may have changed.
QVariantMap manySettings(int count) {
    QVariantMap values;
    for (int i = 0; i < count; ++i)
        values.insert(QStringLiteral("setting%1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("value of setting %1").arg(i));
    return values;
}

// What a child process said on its standard output and error, and how it ended.
struct ChildRun {
    QByteArray said;
    int status = -1;
};

ChildRun runInChild(const std::function<int()>& body) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        const int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(out[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.said.append(buffer, n);
    ::close(out[0]);
    ::waitpid(pid, &run.status, 0);
    return run;
}

} // namespace

// A write that cannot put every byte on disk (a file size limit below the file's size, a disk
// that fills up part-way) fails: the old file stays byte for byte, nothing is left beside it,
// the failure is reported and logged, and the process keeps the change.
TEST(PreferenceStore, WriteCutShortLeavesTheOldFileWhole) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small filesystem";
    struct Fault {
        const char* name;
        int settings;                        // the file's size: about 3 KB, or 5 KB
        std::function<bool(const QString&)> before; // made before the file is written
        std::function<bool(const QString&)> after;  // made once the file is there
    };
    const Fault faults[] = {
        {"file size limit of 1 KiB", 76, [](const QString&) { return true; },
         [](const QString&) {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{1024, 1024};
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
        {"12 KiB filesystem with one page left", 120,
         [](const QString& folder) {
             return ::unshare(CLONE_NEWNS) == 0 &&
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                            "size=12k,mode=0700") == 0;
         },
         [](const QString& folder) {
             // Fills the filesystem, then frees one page: the new file's first page fits, the
             // second does not.
             const int fd = ::open(QFile::encodeName(folder + "/filler").constData(),
                                   O_WRONLY | O_CREAT, 0600);
             const QByteArray page(4096, 'x');
             while (::write(fd, page.constData(), page.size()) == page.size()) {
             }
             const off_t size = ::lseek(fd, 0, SEEK_END);
             const bool freed = ::ftruncate(fd, size - 4096) == 0;
             ::close(fd);
             return freed;
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("brelo");
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + "/com.korvale.brelo.json";
        const ChildRun run = runInChild([&] {
            if (!fault.before(folder))
                return 2;
            PreferenceStore(QStringLiteral("com.korvale.brelo"), folder)
                .setPersistentDomain(manySettings(fault.settings));
            const QByteArray before = readAll(path);
            if (before.size() < 3000) {
                std::printf("the file holds %lld bytes\n", static_cast<long long>(before.size()));
                return 3;
            }
            if (!fault.after(folder))
                return 4;
            PreferenceStore store(QStringLiteral("com.korvale.brelo"), folder);
            store.setValue("temperatureUnit", QStringLiteral("F"));
            std::printf("size %lld; written %d; file unchanged %d; change kept %d; left %s\n",
                        static_cast<long long>(before.size()), store.lastWriteSucceeded(),
                        readAll(path) == before,
                        store.text("temperatureUnit") == QStringLiteral("F"),
                        QDir(folder)
                            .entryList(QDir::Files | QDir::Hidden)
                            .join(' ')
                            .toUtf8()
                            .constData());
            return 0;
        });
        std::printf("%s: %s", fault.name, run.said.constData());
        ASSERT_TRUE(WIFEXITED(run.status)) << run.said.toStdString();
        ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains("written 0; file unchanged 1; change kept 1; left "))
            << run.said.toStdString();
        EXPECT_FALSE(run.said.contains(" .com.korvale.brelo.json.")) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains("preferences write failed (temperatureUnit): " +
                                      QFile::encodeName(path)))
            << run.said.toStdString();
    }
}

// Something that is not a plain file put at the file's name while the store is in use (a FIFO
// no one writes to, a socket, a folder), or a file far larger than Brelo's own, is set aside at
// the next write without waiting on it or reading it whole; the write then keeps every
// setting the process knows.
TEST(PreferenceStore, WhatIsPutAtTheNameAfterStartIsSetAside) {
    const QByteArray oversized =
        "{\"padding\": \"" + QByteArray(2 << 20, 'x') + "\", \"temperatureUnit\": \"K\"}";
    struct Case {
        const char* name;
        std::function<bool(const QByteArray&)> put;
    };
    const Case cases[] = {
        {"FIFO", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0600) == 0; }},
        {"socket",
         [](const QByteArray& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.constData(), sizeof address.sun_path - 1);
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address),
                                       sizeof address) == 0;
             ::close(fd);
             return bound;
         }},
        {"folder", [](const QByteArray& p) { return ::mkdir(p.constData(), 0700) == 0; }},
        {"file of 2 MiB",
         [&oversized](const QByteArray& p) {
             QFile f(QFile::decodeName(p));
             return f.open(QIODevice::WriteOnly) && f.write(oversized) == oversized.size();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PreferenceStore store(QStringLiteral("swapped"), dir.path());
        const QVariantMap earlier = manySettings(20);
        store.setPersistentDomain(earlier);
        const QByteArray path = QFile::encodeName(store.filePath());
        ASSERT_EQ(::unlink(path.constData()), 0);
        ASSERT_TRUE(c.put(path));
        // Should the store open the FIFO, a writer that comes and goes lets the test finish.
        std::atomic<bool> done{false};
        std::atomic<bool> blocked{false};
        std::thread guard([&] {
            for (int i = 0; i < 200 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const int fd = done ? -1 : ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                blocked = true;
                ::close(fd);
            }
        });
        store.setValue("temperatureUnit", QStringLiteral("F"));
        done = true;
        guard.join();
        EXPECT_FALSE(blocked);
        EXPECT_TRUE(store.lastWriteSucceeded());
        QVariantMap want = earlier;
        want.insert("temperatureUnit", QStringLiteral("F"));
        EXPECT_EQ(PreferenceStore::readDomain("swapped", dir.path()), want);
        EXPECT_EQ(QDir(dir.path())
                      .entryList({"*.corrupt-*"}, QDir::AllEntries | QDir::System | QDir::Hidden)
                      .size(),
                  1);
    }
}

// A file larger than the bound (1 MiB; Brelo's own is a few KB) is set aside unread at the
// first read, as an unreadable one is, and the domain starts empty.
TEST(PreferenceStore, OversizedFileIsSetAsideUnread) {
    QTemporaryDir dir;
    const QByteArray big = "{\"temperatureUnit\": \"F\", \"padding\": \"" +
                           QByteArray((1 << 20) + 1, 'x') + "\"}";
    writeAll(dir.filePath("big.json"), big);
    PreferenceStore store(QStringLiteral("big"), dir.path());
    EXPECT_TRUE(store.persistentDomain().isEmpty());
    const QStringList kept = filesLike(dir.path(), ".corrupt-");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(QFileInfo(dir.filePath(kept[0])).size(), big.size());
    store.setValue("k", 1);
    EXPECT_TRUE(store.lastWriteSucceeded());
    EXPECT_EQ(PreferenceStore::readDomain("big", dir.path()), (QVariantMap{{"k", qint64(1)}}));
}

// XDG_CONFIG_HOME in a folder other users can write: what another user put at Brelo's names
// (their "brelo" or "autostart" folder with a link to one of this user's files, a dangling
// link, a link in place of the folder) is never used, so nothing outside Brelo's own files
// changes; a second name (hard link) for this user's file at the preferences' name is
// replaced, never written through.
TEST(PreferenceStore, WhatAnotherUserPutsInASharedConfigFolderIsNotUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    constexpr uid_t nobody = 65534;
    struct Case {
        const char* name;
        bool theirFolders;  // the "brelo" and "autostart" folders are theirs (0777)
        bool dangling;      // the links point where nothing is yet
        bool folderIsLink;  // "brelo" itself is a link to a folder of this user
        bool hardLink;      // this user's own folder, a hard link at the file's name
    };
    const Case cases[] = {
        {"their folder, a link to this user's file", true, false, false, false},
        {"their folder, a dangling link", true, true, false, false},
        {"a link in place of the folder", false, false, true, false},
        {"this user's folder, a hard link at the name", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir shared;
        QTemporaryDir mine;
        ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        const QString victim = mine.filePath(c.dangling ? "made-by-brelo" : "other-app.json");
        if (!c.dangling)
            writeAll(victim, "{\"theirs\": 1}");
        const QString folder = shared.filePath("brelo");
        const QString autostart = shared.filePath("autostart");
        const QString entry = autostart + "/com.korvale.brelo.desktop";
        if (c.folderIsLink) {
            ASSERT_TRUE(QFile::link(mine.path(), folder));
        } else {
            ASSERT_TRUE(QDir().mkdir(folder));
            if (c.hardLink)
                ASSERT_EQ(::link(QFile::encodeName(victim).constData(),
                                 QFile::encodeName(folder + "/com.korvale.brelo.json").constData()),
                          0);
            else
                ASSERT_TRUE(QFile::link(victim, folder + "/com.korvale.brelo.json"));
        }
        if (c.theirFolders) {
            ASSERT_TRUE(QDir().mkdir(autostart));
            ASSERT_TRUE(QFile::link(victim, entry));
            for (const QString& theirs : {folder, autostart}) {
                ::chmod(QFile::encodeName(theirs).constData(), 0777);
                ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), nobody, nobody), 0);
            }
        }
        {
            PreferenceStore store(QStringLiteral("com.korvale.brelo"), folder);
            store.setValue("temperatureUnit", QStringLiteral("F"));
            EXPECT_EQ(store.lastWriteSucceeded(), c.hardLink);
            if (!c.hardLink) {
                EXPECT_FALSE(store.contains("theirs"));
            }
            if (c.theirFolders) {
                QString problem;
                EXPECT_FALSE(LoginItem("/bin/sh", entry).registerItem(&problem));
                EXPECT_EQ(problem, autostart + ": belongs to another user");
            }
        }
        if (c.dangling) {
            EXPECT_FALSE(QFileInfo::exists(victim));
        } else {
            EXPECT_EQ(readAll(victim), "{\"theirs\": 1}");
        }
        EXPECT_TRUE(QDir(mine.path()).entryList({"*.json*"}, QDir::Files).size() <= 1);
    }
}

// Two processes writing the same domain at full speed, each write reported as written: every
// key of both is on disk at the end.
TEST(PreferenceStore, TwoProcessesWritingTogetherLoseNothing) {
    constexpr int keysEach = 200;
    QTemporaryDir dir;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    auto writer = [&](char prefix) {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        ::close(go[1]);
        char byte = 0;
        (void)!::read(go[0], &byte, 1); // both start together
        PreferenceStore store(QStringLiteral("shared"), dir.path());
        int failed = 0;
        for (int i = 0; i < keysEach; ++i) {
            store.setValue(QStringLiteral("%1%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')), i);
            failed += !store.lastWriteSucceeded();
        }
        ::_exit(failed == 0 ? 0 : 1);
    };
    const pid_t first = writer('a');
    const pid_t second = writer('b');
    ::close(go[0]);
    ::close(go[1]); // end of file: both go
    for (const pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write was reported failed";
    }
    const QVariantMap onDisk = PreferenceStore::readDomain(QStringLiteral("shared"), dir.path());
    QStringList lost;
    for (const char prefix : {'a', 'b'})
        for (int i = 0; i < keysEach; ++i) {
            const QString key = QStringLiteral("%1%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
            if (onDisk.value(key) != QVariant(qint64(i)))
                lost << key;
        }
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " lost: " << lost.join(' ').toStdString();
}

// What sits at the lock file's name and is not a plain file of this user (a FIFO, a link, a
// folder) is neither waited on nor followed: the write fails at once and is reported, the file
// stays as it was, and the link's target is untouched.
TEST(PreferenceStore, WhatIsAtTheLockNameIsNotUsed) {
    struct Case {
        const char* name;
        std::function<bool(const QByteArray& at, const QString& elsewhere)> put;
    };
    const Case cases[] = {
        {"FIFO", [](const QByteArray& at, const QString&) { return ::mkfifo(at.constData(), 0600) == 0; }},
        {"link", [](const QByteArray& at, const QString& elsewhere) {
             return ::symlink(QFile::encodeName(elsewhere).constData(), at.constData()) == 0;
         }},
        {"folder", [](const QByteArray& at, const QString&) { return ::mkdir(at.constData(), 0700) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir other;
        const QString elsewhere = other.filePath("target");
        writeAll(elsewhere, "theirs");
        PreferenceStore store(QStringLiteral("locked"), dir.path());
        store.setValue("kept", 1);
        ASSERT_TRUE(store.lastWriteSucceeded());
        const QByteArray before = readAll(store.filePath());
        const QString lockName = dir.filePath(".locked.lock");
        ASSERT_TRUE(QFile::remove(lockName));
        ASSERT_TRUE(c.put(QFile::encodeName(lockName), elsewhere));
        const auto start = std::chrono::steady_clock::now();
        store.setValue("later", 2);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_FALSE(store.lastWriteSucceeded());
        EXPECT_EQ(readAll(store.filePath()), before);
        EXPECT_EQ(readAll(elsewhere), "theirs");
    }
}

// The temporary files of writes cut short (a crash, a kill) are removed when the domain is next
// opened: only plain files of this user named as the writer names them, none of another
// domain, and nothing a link points to. The person's own files beside the preferences (an
// editor's swap file while they are open in it, backups, a file of the old temporary form) are
// never taken for one, whatever their name's ending.
TEST(PreferenceStore, LeftoverTemporaryFilesGoAtTheNextOpen) {
    QTemporaryDir dir;
    QTemporaryDir other;
    const QString outside = other.filePath("outside");
    writeAll(outside, "outside");
    writeAll(dir.filePath("app.json"), R"({"k": 1})");
    struct Entry {
        QString name;
        std::function<void(const QString&)> make;
        bool removed;
    };
    const auto plain = [](const QString& path) { writeAll(path, "{\"half\": "); };
    const auto fifo = [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); };
    const auto link = [&outside](const QString& path) { QFile::link(outside, path); };
    const auto theirs = [&plain](const QString& path) {
        plain(path);
        if (::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
            std::printf("cannot give a file away here\n");
    };
    // What a person's tools leave beside a file: editors' swap and backup files, numbered and
    // dated copies.
    const auto own = [](const QString& path) { writeAll(path, "the person's own: " + path.toUtf8()); };
    QList<Entry> entries = {
        {".app.json.brelo-tmp-3w5e1126Z4gs", plain, true},
        {".app.json.brelo-tmp-000000000000", plain, true},
        {".app.json.brelo-tmp-k2k2k2k2k2k2", link, false},
        {".app.json.brelo-tmp-k3k3k3k3k3k3", fifo, false},
        {".app.json.brelo-tmp-short", plain, false},
        {".app.json.brelo-tmp-toolongtobeours", plain, false},
        {".app.json.brelo-tmp-with-a-dash", plain, false},
        {".other.json.brelo-tmp-k4k4k4k4k4k4", plain, false},
        {"app.json.brelo-tmp-k5k5k5k5k5k5", plain, false},
    };
    QStringList owns;
    for (const char* ending : {"swp", "swo", "swn", "bak", "old", "orig", "tmp", "1", "0", "save",
                               "3w5e11264sgsf", "backup1", "brelo"}) {
        owns.append(QStringLiteral(".app.json.") + ending);
        entries.append({owns.last(), own, false});
    }
    if (::geteuid() == 0)
        entries.append({".app.json.brelo-tmp-k6k6k6k6k6k6", theirs, false});
    for (const Entry& e : entries)
        e.make(dir.filePath(e.name));
    PreferenceStore store(QStringLiteral("app"), dir.path());
    EXPECT_EQ(store.integer("k"), 1);
    for (const Entry& e : entries)
        EXPECT_EQ(QFileInfo(dir.filePath(e.name)).isSymLink() ||
                      QFileInfo::exists(dir.filePath(e.name)),
                  !e.removed)
            << e.name.toStdString();
    for (const QString& name : owns)
        EXPECT_EQ(readAll(dir.filePath(name)), "the person's own: " + dir.filePath(name).toUtf8())
            << name.toStdString();
    EXPECT_EQ(readAll(outside), "outside");
}

// The writer's own temporary files are the ones the clean-up takes: what a write cut short
// leaves goes at the next open, and while another process holds the lock at that open (which
// does not wait for it) at the next write instead.
TEST(PreferenceStore, TemporaryOfAWriteCutShortGoesAlsoUnderAHeldLock) {
    for (const bool lockHeldAtOpen : {false, true}) {
        SCOPED_TRACE(lockHeldAtOpen ? "lock held at the open" : "lock free");
        QTemporaryDir dir;
        writeAll(dir.filePath("app.json"), R"({"k": 1})");
        writeAll(dir.filePath(".app.json.swp"), "vim's");
        // A process that ends in the middle of its write.
        const pid_t pid = ::fork();
        if (pid == 0) {
            const Folder folder = openUserFolder(dir.path(), FolderAccess::privateToUser, false);
            CheckedFile cut;
            ::_exit(cut.open(folder, "app.json") && cut.write("{\"half\": ") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(filesLike(dir.path(), ".brelo-tmp-").size(), 1);
        // Another open of the lock file: its lock stands against this process's own.
        const int other = ::open(QFile::encodeName(dir.filePath(".app.lock")).constData(),
                                 O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(other, 0);
        if (lockHeldAtOpen) {
            ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        }
        const auto start = std::chrono::steady_clock::now();
        PreferenceStore store(QStringLiteral("app"), dir.path());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(store.integer("k"), 1);
        EXPECT_EQ(filesLike(dir.path(), ".brelo-tmp-").size(), lockHeldAtOpen ? 1 : 0);
        ::close(other);
        store.setValue("k", 2);
        EXPECT_TRUE(store.lastWriteSucceeded());
        EXPECT_EQ(filesLike(dir.path(), ".brelo-tmp-"), QStringList());
        EXPECT_EQ(readAll(dir.filePath(".app.json.swp")), "vim's");
    }
}

namespace {

// Runs body in a child process with an application object whose event loop it may run.
ChildRun runWithApplication(const std::function<int(QCoreApplication&)>& body) {
    return runInChild([&body] {
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        return body(app);
    });
}

// Runs the event loop until done() holds or ms have passed; whether it holds.
bool runLoopUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

} // namespace

// A change whose write failed is written later without another change coming: by the retry
// from the event loop while the application runs, as it quits, or as the last store goes.
// The failure is said once, however many writes and tries fail, and its end once.
TEST(PreferenceStore, FailedWritesAreTriedAgainUntilTheyAreOnDisk) {
    enum class Until { retry, quit, storeGone };
    struct Case {
        const char* name;
        Until until;
    };
    for (const Case& c : {Case{"retried from the event loop", Until::retry},
                          Case{"the application quits", Until::quit},
                          Case{"the last store goes", Until::storeGone}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const ChildRun run = runWithApplication([&](QCoreApplication& app) {
            auto store = std::make_unique<PreferenceStore>(QStringLiteral("later"), dir.path());
            store->setValue("before", 1);
            // The file itself: a store on the domain would share this process's changes.
            auto onDisk = [&] { return readAll(dir.filePath("later.json")).contains("alsoWhileFull"); };
            auto full = std::make_unique<NoRoomToWrite>();
            store->setValue("whileFull", 2);
            store->setValue("alsoWhileFull", 3);
            if (c.until == Until::retry && runLoopUntil(onDisk, 1500))
                return 10; // the first retry is still on a full disk
            full.reset();
            switch (c.until) {
            case Until::retry:
                if (!runLoopUntil(onDisk, 5000))
                    return 11;
                break;
            case Until::quit:
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
                app.exec();
                break;
            case Until::storeGone:
                store.reset();
                break;
            }
            return onDisk() ? 0 : 12;
        });
        ASSERT_TRUE(WIFEXITED(run.status)) << run.said.toStdString();
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.said.toStdString();
        EXPECT_EQ(PreferenceStore::readDomain(QStringLiteral("later"), dir.path()),
                  (QVariantMap{{"before", 1}, {"whileFull", 2}, {"alsoWhileFull", 3}}));
        EXPECT_EQ(run.said.count("preferences write failed"), 1) << run.said.toStdString();
        EXPECT_EQ(run.said.count("preferences written again"), 1) << run.said.toStdString();
    }
}

namespace {

// How long this thread has waited for a processor, in ms (the kernel's run-queue delay); 0
// where the kernel does not say.
qint64 runQueueWaitMs() {
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() / 1000000 : 0;
}

} // namespace

// While another process holds the lock (here this one, for longer than a write ever waited),
// the event loop of the process that writes runs on through the domain's open, a change made
// then and more made while the lock stays held: it never stays away from waiting for events
// for 0.2 s, counted less the time the thread waited for a processor (on a machine loaded far
// past its processors the scheduler alone keeps a thread from one for up to a second, and
// wakes a sleeping one late; a wait of the loop's own, a lock waited for, counts whole). A
// 20 ms timer keeps the loop busy and gives the gaps between its ticks. Nothing is written
// under the other process's lock; once it is free the latest of the changes is on disk, on
// top of what the file held. (That write, synced to the disk, is said but not bounded here: on
// a disk busy with other work its sync alone has taken 0.45 s.)
TEST(PreferenceStore, LockHeldByAnotherProcessNeverStopsTheEventLoop) {
    using Clock = std::chrono::steady_clock; // the system's monotonic clock, for both processes
    constexpr auto hold = std::chrono::milliseconds(6000);
    QTemporaryDir dir;
    writeAll(dir.filePath("app.json"), R"({"kept": 1})");
    const int lock = ::open(QFile::encodeName(dir.filePath(".app.lock")).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const Clock::time_point releaseAt = Clock::now() + hold;
    std::atomic<Clock::rep> released{0};
    std::thread holder([&] {
        std::this_thread::sleep_until(releaseAt);
        released = Clock::now().time_since_epoch().count();
        ::close(lock);
    });

    const ChildRun run = runWithApplication([&](QCoreApplication&) {
        ::close(lock); // the child's copy; the lock stays with this test's process
        QElapsedTimer clock;
        clock.start();
        // The loop's stops: from its waking (or its start) to its next wait for events.
        qint64 busySince = 0;
        qint64 busyWait = runQueueWaitMs();
        qint64 longest = 0;      // while the lock is held
        qint64 longestAfter = 0; // from its release on: the write itself
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        QObject::connect(loop, &QAbstractEventDispatcher::awake, [&] {
            if (busySince < 0) {
                busySince = clock.elapsed();
                busyWait = runQueueWaitMs();
            }
        });
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (busySince >= 0) {
                const qint64 stop = clock.elapsed() - busySince - (runQueueWaitMs() - busyWait);
                qint64& kept = Clock::now() < releaseAt ? longest : longestAfter;
                kept = std::max(kept, stop);
            }
            busySince = -1;
        });
        qint64 last = 0;
        qint64 longestGap = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start(20);
        std::unique_ptr<PreferenceStore> store;
        int latest = 0;
        // The start: the domain opened and a change made, from the loop.
        QTimer::singleShot(0, [&] {
            store = std::make_unique<PreferenceStore>(QStringLiteral("app"), dir.path());
            store->setValue("changed", ++latest);
        });
        // A person going on changing things while the lock stays held.
        QTimer more;
        QObject::connect(&more, &QTimer::timeout, [&] {
            if (Clock::now() < releaseAt - std::chrono::milliseconds(300))
                store->setValue("changed", ++latest);
        });
        more.start(250);
        // Looked at from a timer of the loop (a wait that polled would be a busy process, which
        // a loaded machine's scheduler makes wait its turn). The first time the file holds a
        // change, by the clock both processes read.
        Clock::rep firstSeen = 0;
        bool written = false;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            const QByteArray file = readAll(dir.filePath("app.json"));
            if (!firstSeen && file.contains("changed"))
                firstSeen = Clock::now().time_since_epoch().count();
            written = Clock::now() > releaseAt &&
                      QJsonDocument::fromJson(file).object() ==
                          QJsonObject{{"kept", 1}, {"changed", latest}};
            if (written || Clock::now() > releaseAt + std::chrono::seconds(5))
                QCoreApplication::quit();
        });
        check.start(20);
        QCoreApplication::exec();
        std::printf("longest stop of the event loop %lld ms (between ticks %lld ms; after the "
                    "release %lld ms); %d changes; on disk %lld ms after the lock was free; first "
                    "seen %lld\n",
                    static_cast<long long>(longest), static_cast<long long>(longestGap),
                    static_cast<long long>(longestAfter), latest,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               Clock::now() - releaseAt)
                                               .count()),
                    static_cast<long long>(firstSeen));
        return !written ? 10 : longest >= 200 ? 11 : 0;
    });
    holder.join();
    std::printf("%s", run.said.constData());
    ASSERT_TRUE(WIFEXITED(run.status)) << run.said.toStdString();
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.said.toStdString();
    const qsizetype at = run.said.indexOf("first seen ");
    ASSERT_GE(at, 0) << run.said.toStdString();
    const Clock::rep firstSeen = run.said.mid(at + 11).split('\n').first().toLongLong();
    EXPECT_GE(firstSeen, released.load()) << "written while the other process held the lock";
    EXPECT_FALSE(run.said.contains("preferences write failed")) << run.said.toStdString();
}
