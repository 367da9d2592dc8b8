// Files and folders at fixed names in folders other users can write to.
#include "SharedFile.h"

#include "AppSession.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace brelo;

namespace {

constexpr uid_t nobody = 65534;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct stat lstatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Only the new file's name is left in the folder: no temporary file stays behind.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

TEST(SharedFile, WritesNewAndReplacesOld) {
    QTemporaryDir dir;
    const QString name = dir.filePath("status.txt");
    QString error;
    ASSERT_TRUE(writeSharedFile(name, "one\n", &error)) << error.toStdString();
    EXPECT_EQ(readAll(name), "one\n");
    ASSERT_TRUE(writeSharedFile(name, "two\n", &error)) << error.toStdString();
    EXPECT_EQ(readAll(name), "two\n");
    EXPECT_EQ(entries(dir.path()), QStringList{"status.txt"});

    EXPECT_FALSE(writeSharedFile(dir.filePath("missing/status.txt"), "x", &error));
    EXPECT_TRUE(error.startsWith(dir.filePath("missing/status.txt") + ": ")) << error.toStdString();
}

TEST(SharedFile, LinkAtTheNameIsReplacedNotFollowed) {
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim");
    writePlain(victim, "precious\n");
    const QString name = dir.filePath("status.txt");
    ASSERT_TRUE(QFile::link(victim, name));

    QString error;
    ASSERT_TRUE(writeSharedFile(name, "status\n", &error)) << error.toStdString();
    EXPECT_EQ(readAll(victim), "precious\n");
    EXPECT_TRUE(S_ISREG(lstatOf(name).st_mode));
    EXPECT_EQ(readAll(name), "status\n");

    // A dangling link (the victim not made yet) is no different.
    const QString later = dir.filePath("later");
    ASSERT_TRUE(QFile::link(dir.filePath("not-yet"), later));
    ASSERT_TRUE(writeSharedFile(later, "x", &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("not-yet")));
    EXPECT_TRUE(S_ISREG(lstatOf(later).st_mode));
}

TEST(SharedFile, NameOfAnotherUserIsLeftAlone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim");
    writePlain(victim, "precious\n");
    const QString plain = dir.filePath("plain.txt");
    writePlain(plain, "theirs\n");
    ASSERT_EQ(::chown(QFile::encodeName(plain).constData(), nobody, nobody), 0);
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(victim, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), nobody, nobody), 0);

    for (const QString& name : {plain, link}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(writeSharedFile(name, "mine\n", &error));
        EXPECT_EQ(error, name + ": belongs to another user");
        EXPECT_EQ(lstatOf(name).st_uid, nobody);
    }
    EXPECT_EQ(readAll(plain), "theirs\n");
    EXPECT_EQ(readAll(victim), "precious\n");
    EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode));
    EXPECT_EQ(entries(dir.path()), (QStringList{"link.txt", "plain.txt", "victim"}));
}

TEST(SharedFile, PrivateFolder) {
    QTemporaryDir dir;
    QString error;
    const QString fresh = dir.filePath("fresh");
    ASSERT_TRUE(ensurePrivateFolder(fresh, &error)) << error.toStdString();
    EXPECT_EQ(lstatOf(fresh).st_mode & 07777, 0700u);
    EXPECT_TRUE(ensurePrivateFolder(fresh, &error)); // this user's own: used again

    // A folder of ours that others may enter is closed before it is used.
    const QString open = dir.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_TRUE(ensurePrivateFolder(open, &error)) << error.toStdString();
    EXPECT_EQ(lstatOf(open).st_mode & 07777, 0700u);

    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(fresh, link));
    const QString file = dir.filePath("file");
    writePlain(file, "");
    struct Case {
        QString path;
        QString reason;
    };
    std::vector<Case> refused = {{link, "not a folder"}, {file, "not a folder"}};
    if (geteuid() == 0) {
        const QString theirs = dir.filePath("theirs");
        ASSERT_TRUE(QDir().mkdir(theirs));
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), nobody, nobody), 0);
        refused.push_back({theirs, "belongs to another user"});
    }
    for (const Case& c : refused) {
        EXPECT_FALSE(ensurePrivateFolder(c.path, &error)) << c.path.toStdString();
        EXPECT_EQ(error, c.path + ": " + c.reason);
    }
    EXPECT_EQ(lstatOf(fresh).st_mode & 07777, 0700u); // not changed through the link
    EXPECT_FALSE(ensurePrivateFolder(dir.filePath("no/such"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A quit signal before the event loop runs ends the process at once, with status 0; one that
// comes while a file is being written (from the writing thread or from anywhere in the
// process) ends it only once the write is done: the file is whole at its name and nothing is
// left beside it.
TEST(SharedFile, QuitSignalDuringAWriteEndsTheProcessAfterIt) {
    enum class When { beforeTheWrite, duringFromTheWriter, duringFromAnotherThread };
    struct Case {
        const char* name;
        When when;
        QByteArray file;
    };
    const Case cases[] = {
        {"before the write", When::beforeTheWrite, "(unreadable)"},
        {"during, raised by the writer", When::duringFromTheWriter, "first half, second half\n"},
        {"during, sent from another thread", When::duringFromAnotherThread,
         "first half, second half\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const pid_t pid = ::fork();
        if (pid == 0) {
            catchTerminateSignal();
            if (c.when == When::beforeTheWrite)
                ::raise(SIGTERM);
            const Folder folder = openUserFolder(dir.path(), FolderAccess::privateToUser, false);
            CheckedFile file;
            if (!file.open(folder, "status.txt") || !file.write("first half, "))
                ::_exit(3);
            if (c.when == When::duringFromTheWriter)
                ::raise(SIGTERM);
            else
                std::thread([] { ::kill(::getpid(), SIGTERM); }).join();
            file.write("second half\n");
            file.commit();
            ::_exit(4); // not reached: the quit comes as the write ends
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(readAll(dir.filePath("status.txt")), c.file);
        EXPECT_EQ(entries(dir.path()),
                  c.when == When::beforeTheWrite ? QStringList() : QStringList{"status.txt"});
    }
}

// A group counts as the user's own private group only where the account files prove that no
// other account is in it: the one shared as another account's primary group, or with a
// member, or given a second entry, or with accounts from a directory service, is not.
TEST(PrivateGroup, OnlyWhenTheAccountFilesProveIt) {
    const QByteArray passwd = "root:x:0:0:root:/root:/bin/bash\n"
                              "ann:x:1000:1000:Ann:/home/ann:/bin/bash\n"
                              "bob:x:1001:1001:Bob:/home/bob:/bin/bash\n";
    const QByteArray group = "root:x:0:\nann:x:1000:\nbob:x:1001:\nstaff:x:50:ann,bob\n";
    const QByteArray local = "passwd:  files systemd\ngroup:   files [SUCCESS=merge] systemd\n";
    struct Case {
        const char* name;
        gid_t gid;
        QByteArray passwd, group, nsswitch;
        bool isPrivate;
    };
    const Case cases[] = {
        {"the user's own group", 1000, passwd, group, local, true},
        {"another account's primary group too", 1000,
         passwd + "eve:x:1002:1000:Eve:/home/eve:/bin/bash\n", group, local, false},
        {"another member listed", 1000, passwd, "ann:x:1000:eve\n", local, false},
        {"the user listed as its own member", 1000, passwd, "ann:x:1000:ann\n", local, true},
        {"a second entry with its id", 1000, passwd, group + "shared:x:1000:eve\n", local, false},
        {"named otherwise", 1000, passwd, "users2:x:1000:\n", local, false},
        {"not the user's primary group", 1001, passwd, group, local, false},
        {"a shared group", 50, passwd, group, local, false},
        {"no group entry", 1000, passwd, "", local, false},
        {"accounts from a directory service", 1000, passwd, group,
         "passwd: files sss\ngroup: files sss\n", false},
        {"groups from a directory service", 1000, passwd, group,
         "passwd: files\ngroup: files ldap\n", false},
        {"compat lookups", 1000, passwd, group, "passwd: compat\ngroup: compat\n", false},
        {"no lookup order", 1000, passwd, group, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPrivateGroupIn(c.gid, 1000, c.passwd, c.group, c.nsswitch), c.isPrivate)
            << c.name;
}
