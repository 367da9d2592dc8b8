#include "PreferenceStore.h"

#include "Instances.h"
#include "LoginItem.h"
#include "UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"atomic.json", "old-inode"}));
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
        instances::lockFolder(&lockProblem);
        said << "store " + store.filePath() + (store.isValid() ? " valid" : " invalid")
             << QStringLiteral("written %1").arg(store.lastWriteSucceeded())
             << "legacy " + legacy.filePath()
             << "login item " + LoginItem::defaultEntryPath() +
                    (registered ? QStringLiteral(" registered") : " refused: " + problem)
             << "lock: " + lockProblem << "cache: " + userCacheFolder();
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
    EXPECT_EQ(text, "[brelo] preferences cannot be kept (no home folder); changes last until "
                    "Brelo quits\n"
                    "[brelo] preferences write refused (k in com.korvale.brelo)\n"
                    "store  invalid\n"
                    "written 0\n"
                    "legacy \n"
                    "login item  refused: no home folder\n"
                    "lock: no home folder\n"
                    "cache: \n");
    for (const char* name : {"/brelo", "/autostart", "/Brelo"})
        EXPECT_FALSE(QFileInfo::exists(name)) << name;
}
