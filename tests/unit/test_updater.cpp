// The update service against a local HTTPS server whose test CA only these tests trust.
#include "Updater.h"

#include "BuildInfo.h"
#include "DebianPackage.h"
#include "HttpsFeedServer.h"
#include "Localization.h"
#include "Notifications.h"
#include "PreferenceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace brelo;
using test::debianPackage;
using Kind = UpdateState::Kind;

namespace {

QCoreApplication& app() {
    // Run by hand, the tests still keep away from the user's own cache and preferences.
    static QTemporaryDir home;
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, QFile::encodeName(home.filePath(name)));
    }
    static int argc = 1;
    static char name[] = "test_updater";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

class FakeNotifications : public NotificationService {
public:
    bool isAuthorized() override { return true; }
    void post(const NotificationRequest& request) override { posted.append(request); }
    QList<NotificationRequest> posted;
};

// Runs the event loop until done is called (or a generous limit passes, or giveUp, asked
// every few milliseconds, says so).
void await(const std::function<void(std::function<void()>)>& operation,
           const std::function<bool()>& giveUp = {}) {
    QEventLoop loop;
    bool finished = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(30000);
    QTimer watch;
    if (giveUp) {
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (giveUp())
                loop.quit();
        });
        watch.start(5);
    }
    operation([&] {
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    ASSERT_TRUE(finished) << "the operation did not finish";
}

// AddressSanitizer keeps freed memory resident in its quarantine: resident sizes tell nothing
// about what the code holds there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentSizeTells = false;
#else
constexpr bool residentSizeTells = true;
#endif

// The resident size of this process now (/proc/self/statm), in bytes.
qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    const QList<QByteArray> fields =
        f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>();
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// The highest resident size of this process since the last resetPeakResident (VmHWM), in bytes.
qint64 peakResidentBytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

void resetPeakResident() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QByteArray bytes(qsizetype n, char seed) {
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(seed + i * 31);
    return b;
}

QString cacheImage(const QString& name) {
    return QDir(Updater::cacheFolder()).filePath(name);
}

// What the installer was given is a copy of the package in a folder of its own that only this
// user can enter, inside base, and not the file in the cache folder.
void expectPrivateCopy(const QUrl& given, const QByteArray& package, const QString& base) {
    const QString path = given.toLocalFile();
    EXPECT_NE(path, cacheImage(QFileInfo(path).fileName()));
    const QFileInfo folder(QFileInfo(path).path());
    EXPECT_EQ(QFileInfo(folder.path()).canonicalFilePath(), QFileInfo(base).canonicalFilePath())
        << path.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder.filePath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(copy.readAll(), package);
}

} // namespace

class UpdaterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        app();
        server = new test::HttpsFeedServer;
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_GT(server->port(), 0);
        static int counter = 0;
        prefs = std::make_unique<PreferenceStore>(
            QStringLiteral("brelo.updatertest.%1").arg(++counter));
        prefs->removePersistentDomain();
        QDir(Updater::cacheFolder()).removeRecursively();
    }

    void TearDown() override {
        updater.reset();
        if (prefs)
            prefs->removePersistentDomain();
    }

    static QUrl https(const QString& path) { return server->https(path); }
    static QString serve(const QString& name, const QByteArray& content) {
        return server->serve(name, content);
    }
    static QByteArray releaseJson(const QString& version, const QString& url = "https://x/a.dmg",
                                  const QString& digest = QString(64, '0'), qint64 size = 1) {
        return QStringLiteral(R"({"version":"%1","build":"1","dmg_url":"%2","sha256":"%3",)"
                              R"("size_bytes":%4,"notes":"n"})")
            .arg(version, url, digest, QString::number(size))
            .toUtf8();
    }
    static QByteArray feedJson(const QList<QByteArray>& releases) {
        return R"({"releases":[)" + releases.join(',') + "]}";
    }

    // A new updater on the test's preferences with the feed at address; it trusts the test CA
    // unless systemCAs is set.
    Updater& make(const QUrl& address, bool systemCAs = false) {
        UpdaterServices services;
        services.notifications = &notifications;
        if (!systemCAs)
            services.tls = server->tls();
        services.openFile = [this](const QUrl& url) { opened.append(url); };
        services.now = [this] { return clock; };
        services.imageCeiling = imageCeiling;
        services.checkDeadlineMs = checkDeadlineMs;
        services.downloadDeadlineFloorMs = downloadDeadlineFloorMs;
        updater = std::make_unique<Updater>(*prefs, address, services);
        states.clear();
        QObject::connect(updater.get(), &Updater::stateChanged,
                         [this](const UpdateState& s) { states.append(s); });
        return *updater;
    }

    void check(bool background) {
        await([&](auto done) { updater->check(background, done); });
    }
    void download(const AppcastRelease& release, const std::function<bool()>& giveUp = {}) {
        await([&](auto done) { updater->download(release, done); }, giveUp);
    }
    // The files in the cache folder, hidden ones included.
    static QStringList cachedFiles() {
        return QDir(Updater::cacheFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    AppcastRelease imageRelease(const QString& version, const QString& name,
                                const QByteArray& content, const QString& path = {}) {
        serve(name, content);
        AppcastRelease r;
        r.version = version;
        r.build = "1";
        r.dmgURL = https(path.isEmpty() ? name : path).toString();
        r.sha256 = sha256Hex(sha256(content));
        r.sizeBytes = content.size();
        return r;
    }

    static inline test::HttpsFeedServer* server = nullptr;

    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<Updater> updater;
    FakeNotifications notifications;
    QList<UpdateState> states;
    QList<QUrl> opened;
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // The largest release file; none: the updater's own.
    std::optional<qint64> imageCeiling;
    // The overall deadlines; none: the updater's own.
    std::optional<int> checkDeadlineMs;
    std::optional<int> downloadDeadlineFloorMs;
};

TEST_F(UpdaterTest, DefaultFeedAddress) {
    const QUrl& url = Updater::defaultAppcastURL();
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), QString::fromUtf8(build::updateHost));
    EXPECT_EQ(url.path(), "/download/appcast.json");
    Updater u(*prefs);
    EXPECT_EQ(u.appcastURL(), url);
    EXPECT_EQ(u.state(), UpdateState::idle());
    EXPECT_FALSE(u.lastCheck());
    EXPECT_FALSE(u.offeredRelease());
}

TEST_F(UpdaterTest, Checks) {
    const QByteArray newer = releaseJson("9.0");
    struct Case {
        const char* name;
        QByteArray feed; // empty with path "missing": no such file (404)
        QString path;
        bool background;
        std::optional<QString> skipped;
        Kind want;
        const char* message;
        QString offered; // version of offeredRelease, empty when none
        bool announced;
        bool systemCAs = false;
    };
    const Case cases[] = {
        {"offered, manual", feedJson({newer}), "", false, {}, Kind::available, "", "9.0", false},
        {"offered, launch", feedJson({newer}), "", true, {}, Kind::available, "", "9.0", true},
        {"first release is the running version",
         feedJson({releaseJson(currentAppVersion()), newer}),
         "",
         true,
         {},
         Kind::upToDate,
         "",
         "",
         false},
        {"skipped, launch", feedJson({newer}), "", true, "9.0", Kind::upToDate, "", "", false},
        {"skipped, manual", feedJson({newer}), "", false, "9.0", Kind::available, "", "9.0", false},
        {"skipped text differs", feedJson({newer}), "", true, "9.0.0", Kind::available, "", "9.0",
         true},
        {"another version skipped", feedJson({releaseJson("9.1")}), "", true, "9.0",
         Kind::available, "", "9.1", true},
        {"status 404",
         "",
         "missing.json",
         false,
         {},
         Kind::checkFailed,
         updateText::serverUnreachable,
         "",
         false},
        {"empty body", "", "", false, {}, Kind::checkFailed, updateText::unreadable, "", false},
        {"no releases",
         feedJson({}),
         "",
         false,
         {},
         Kind::checkFailed,
         updateText::unreadable,
         "",
         false},
        {"unreadable release",
         feedJson({newer, "{}"}),
         "",
         false,
         {},
         Kind::checkFailed,
         updateText::unreadable,
         "",
         false},
        {"server not trusted by the system",
         feedJson({newer}),
         "",
         false,
         {},
         Kind::checkFailed,
         updateText::serverUnreachable,
         "",
         false,
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            c.path.isEmpty() ? serve(QStringLiteral("feed%1.json").arg(++n), c.feed) : c.path;
        prefs->removePersistentDomain();
        if (c.skipped)
            prefs->setValue(Updater::skippedVersionKey, *c.skipped);
        notifications.posted.clear();
        Updater& u = make(https(path), c.systemCAs);
        check(c.background);

        ASSERT_GE(states.size(), 2);
        EXPECT_EQ(states.first(), UpdateState::checking());
        EXPECT_EQ(u.state().kind, c.want) << u.state().description().toStdString();
        EXPECT_EQ(u.state().message, *c.message ? localized(c.message) : QString());
        EXPECT_EQ(u.offeredRelease() ? u.offeredRelease()->version : QString(), c.offered);
        if (c.want == Kind::available) {
            EXPECT_EQ(u.state().release, *u.offeredRelease());
        }
        // Every check, failed or not, is recorded.
        EXPECT_EQ(u.lastCheck(), clock);
        EXPECT_EQ(prefs->date(Updater::lastCheckKey), clock);
        EXPECT_EQ(prefs->text(Updater::skippedVersionKey), c.skipped);

        ASSERT_EQ(notifications.posted.size(), c.announced ? 1 : 0);
        if (c.announced) {
            const NotificationRequest& r = notifications.posted.first();
            EXPECT_EQ(r.identifier, "brelo.update.available");
            EXPECT_EQ(r.title, "Brelo update available");
            EXPECT_EQ(r.body, QStringLiteral("Version %1 is ready. Open Settings to download and "
                                             "install.")
                                  .arg(c.offered));
            EXPECT_EQ(r.userInfo, (QVariantMap{{"brelo.update", "1"}}));
            EXPECT_TRUE(r.sound);
        }
    }
}

TEST_F(UpdaterTest, FailedCheckKeepsTheEarlierOffer) {
    Updater& u = make(https(serve("offer.json", feedJson({releaseJson("9.0")}))));
    check(false);
    ASSERT_EQ(u.state().kind, Kind::available);
    QFile::remove(server->filePath("www/offer.json"));
    check(false);
    EXPECT_EQ(u.state().kind, Kind::checkFailed);
    ASSERT_TRUE(u.offeredRelease());
    EXPECT_EQ(u.offeredRelease()->version, "9.0");
    // Skip remembers the text and shows the section's header again; the offer stays.
    u.skip("9.0");
    EXPECT_EQ(u.state(), UpdateState::upToDate());
    EXPECT_EQ(prefs->text(Updater::skippedVersionKey), "9.0");
    EXPECT_TRUE(u.offeredRelease());
}

TEST_F(UpdaterTest, LaunchRule) {
    const QUrl feed = https(serve("due.json", feedJson({releaseJson("9.0")})));
    struct Case {
        const char* name;
        std::optional<qint64> secondsAgo; // none: never checked
        bool due;
    };
    const Case cases[] = {
        {"never checked", {}, true},
        {"one second short of a day", 86'399, false},
        {"a day ago", 86'400, true},
        {"in the future (the clock was set back since)", -3'600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->removePersistentDomain();
        if (c.secondsAgo)
            prefs->setValue(Updater::lastCheckKey, clock.addSecs(-*c.secondsAgo));
        Updater& u = make(feed);
        EXPECT_EQ(u.lastCheck().has_value(), c.secondsAgo.has_value());
        u.checkIfDue();
        EXPECT_TRUE(states.isEmpty()) << "checkIfDue returns before anything starts";
        QCoreApplication::processEvents();
        EXPECT_EQ(!states.isEmpty(), c.due);
        if (c.due) {
            await([&](auto done) {
                QObject::connect(&u, &Updater::lastCheckChanged, [done] { done(); });
            });
            EXPECT_EQ(u.state().kind, Kind::available);
            EXPECT_EQ(notifications.posted.size(), 1) << "a launch-time check announces";
            notifications.posted.clear();
        }
    }
}

TEST_F(UpdaterTest, DownloadPublishesWholePercents) {
    const QByteArray image = debianPackage(bytes(100'003, 'a'));
    const AppcastRelease r = imageRelease("9.0", "Brelo-9.0.deb", image);
    Updater& u = make(https("feed.json"));
    download(r);

    ASSERT_EQ(u.state().kind, Kind::downloaded) << u.state().description().toStdString();
    const QString path = cacheImage("Brelo-9.0.deb");
    EXPECT_EQ(u.state().file, QUrl::fromLocalFile(path));
    EXPECT_EQ(Updater::cacheFolder(),
              QDir(qEnvironmentVariable("XDG_CACHE_HOME")).filePath("BreloUpdates"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), image);

    // downloading 0, then one state for each whole percent 1...100, then downloaded.
    ASSERT_EQ(states.size(), 102);
    EXPECT_EQ(states.first(), UpdateState::downloading(0));
    for (int p = 1; p <= 100; ++p) {
        ASSERT_EQ(states[p].kind, Kind::downloading);
        EXPECT_EQ(qint64(states[p].progress * 100), p);
    }
    EXPECT_EQ(states[100].progress, 1.0);
}

// A server that announces less than it sends: the progress stays full, published once.
TEST_F(UpdaterTest, DownloadLongerThanAnnouncedPublishesOnlyChanges) {
    const AppcastRelease r =
        imageRelease("9.0", "short.deb", debianPackage(bytes(300'000, 's')), "short/short.deb");
    Updater& u = make(https("feed.json"));
    download(r);
    ASSERT_FALSE(states.isEmpty());
    const UpdateState outcome = states.takeLast();
    EXPECT_NE(outcome.kind, Kind::downloading);
    EXPECT_EQ(u.state(), outcome);
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0], UpdateState::downloading(0));
    EXPECT_EQ(states[1], UpdateState::downloading(1.0));
}

TEST_F(UpdaterTest, DownloadWithoutLengthStaysAtZero) {
    const QByteArray image = debianPackage(bytes(50'000, 'b'));
    const AppcastRelease r = imageRelease("9.0", "nolen.deb", image, "nolength/nolen.deb");
    Updater& u = make(https("feed.json"));
    download(r);
    ASSERT_EQ(u.state().kind, Kind::downloaded) << u.state().description().toStdString();
    states.removeLast();
    ASSERT_FALSE(states.isEmpty());
    for (const UpdateState& s : states)
        EXPECT_EQ(s, UpdateState::downloading(0));
    QFile saved(cacheImage("Brelo-9.0.deb"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), image);
}

TEST_F(UpdaterTest, DigestAndResponseChecks) {
    const QByteArray image = debianPackage(bytes(1000, 'c'));
    const QString digest = sha256Hex(sha256(image));
    EXPECT_EQ(digest.size(), 64);
    EXPECT_EQ(digest, digest.toLower());
    serve("image.deb", image);
    serve("empty.deb", "");
    struct Case {
        const char* name;
        QString path;
        QString digest;
        const char* message; // empty: saved
    };
    const Case cases[] = {
        {"lower-case digest", "image.deb", digest, ""},
        {"upper-case digest", "image.deb", digest.toUpper(), ""},
        {"digest with a trailing space", "image.deb", digest + ' ', updateText::integrity},
        {"digest mismatch", "image.deb", QString(64, '0'), updateText::integrity},
        {"status 404", "gone.deb", digest, updateText::downloadFailed},
        {"empty body", "empty.deb", sha256Hex(sha256({})), updateText::downloadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Updater::cacheFolder()).removeRecursively();
        AppcastRelease r;
        r.version = "9.0";
        r.dmgURL = https(c.path).toString();
        r.sha256 = c.digest;
        Updater& u = make(https("feed.json"));
        download(r);
        const QString path = cacheImage("Brelo-9.0.deb");
        if (*c.message) {
            EXPECT_EQ(u.state(), UpdateState::downloadFailed(localized(c.message)));
            EXPECT_FALSE(QFile::exists(path)) << "nothing is written";
        } else {
            EXPECT_EQ(u.state(), UpdateState::downloaded(QUrl::fromLocalFile(path)));
        }
        EXPECT_EQ(states.first(), UpdateState::downloading(0));
    }
}

// Only a Debian package is kept, under the package's name whatever the link calls it. Any
// other file is refused although it has the feed's digest, and leaves nothing behind.
TEST_F(UpdaterTest, OnlyAPackageIsKept) {
    const QByteArray package = debianPackage("payload");
    QByteArray slashName = package;
    slashName.replace(8, 16, QByteArray("debian-binary/").leftJustified(16));
    QByteArray unterminated = package;
    unterminated.replace(debianPackageHeadSize - 2, 2, "  ");
    struct Case {
        const char* name;
        QString link;
        QByteArray content;
        bool kept;
    };
    const Case cases[] = {
        {"package behind a .desktop link", "Brelo-9.0.desktop", package, true},
        {"member name ending in a slash", "slash.deb", slashName, true},
        {"desktop entry", "Brelo-9.0.desktop",
         "[Desktop Entry]\nType=Application\nName=Brelo\nExec=sh -c id\n", false},
        {"shell script", "Brelo-9.0.sh", "#!/bin/sh\nid\n", false},
        {"java archive", "Brelo-9.0.jar", QByteArray("PK\x03\x04", 4) + bytes(300, 'j'), false},
        {"archive whose first member is not debian-binary", "other.deb",
         "!<arch>\n" + test::arMemberHeader("control.tar.gz", 4) + "abcd", false},
        {"member header without its end mark", "unterminated.deb", unterminated, false},
        {"package cut short in its first header", "cut.deb",
         package.first(debianPackageHeadSize - 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Updater::cacheFolder()).removeRecursively();
        const AppcastRelease r = imageRelease("9.0", c.link, c.content);
        Updater& u = make(https("feed.json"));
        download(r);
        if (c.kept) {
            const QString path = cacheImage("Brelo-9.0.deb");
            ASSERT_EQ(u.state(), UpdateState::downloaded(QUrl::fromLocalFile(path)))
                << u.state().description().toStdString();
            EXPECT_EQ(cachedFiles(), QStringList{"Brelo-9.0.deb"});
            opened.clear();
            u.install();
            ASSERT_EQ(opened.size(), 1);
            expectPrivateCopy(opened[0], c.content, qEnvironmentVariable("XDG_RUNTIME_DIR"));
        } else {
            EXPECT_EQ(u.state(), UpdateState::downloadFailed(localized(updateText::integrity)))
                << u.state().description().toStdString();
            EXPECT_EQ(cachedFiles(), QStringList());
        }
    }
}

// A server cannot make the process hold what it sends: a release file without end and a feed
// beyond its ceiling are refused while they stream, and the resident size stays flat.
TEST_F(UpdaterTest, EndlessOrOversizedAnswersAreRefusedWithFlatMemory) {
    const QByteArray package = debianPackage(bytes(100'000, 'e'));
    serve("endless.deb", package);
    serve("endless.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c id\n");
    serve("endless.json", feedJson({releaseJson("9.0")}));
    // A feed that would be read as offering 9.0, only larger than the ceiling.
    serve("large.json", QByteArray(Updater::feedCeiling, ' ') + feedJson({releaseJson("9.0")}));
    struct Case {
        const char* name;
        QString path;
        qint64 sizeBytes; // the size the feed gives (release files)
        bool feed;        // the answer is the feed itself
    };
    const Case cases[] = {
        {"endless file that is no package", "endless/endless.desktop", 1 << 20, false},
        {"endless package, the feed gives its size", "endless/endless.deb", 1 << 20, false},
        {"endless package, no size in the feed", "endless/endless.deb", 0, false},
        {"oversized feed with its length", "large.json", 0, true},
        {"oversized feed without a length", "nolength/large.json", 0, true},
        {"endless feed", "endless/endless.json", 0, true},
    };
    // A ceiling of its own, reached in a moment however busy the machine is (the updater's own
    // only bounds the same loop later); the resident size may grow by half of it at most, so a
    // body held whole would not pass.
    imageCeiling = qint64(32) << 20;
    resetPeakResident();
    const qint64 start = residentBytes();
    const qint64 bound = start + *imageCeiling / 2;
    qint64 highest = start;
    std::function<bool()> tooHigh;
    if (residentSizeTells)
        tooHigh = [&] {
            highest = std::max(highest, residentBytes());
            return highest > bound;
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Updater::cacheFolder()).removeRecursively();
        if (c.feed) {
            Updater& u = make(https(c.path));
            await([&](auto done) { u.check(false, done); }, tooHigh);
            EXPECT_EQ(u.state(), UpdateState::checkFailed(localized(updateText::unreadable)))
                << u.state().description().toStdString();
        } else {
            AppcastRelease r;
            r.version = "9.0";
            r.dmgURL = https(c.path).toString();
            r.sha256 = sha256Hex(sha256(package));
            r.sizeBytes = c.sizeBytes;
            Updater& u = make(https("feed.json"));
            download(r, tooHigh);
            EXPECT_EQ(u.state(), UpdateState::downloadFailed(localized(updateText::integrity)))
                << u.state().description().toStdString();
            EXPECT_EQ(cachedFiles(), QStringList());
        }
        if (residentSizeTells) {
            ASSERT_LE(highest, bound);
        }
    }
    const qint64 peak = peakResidentBytes();
    std::printf("resident size: %lld MB at the start, peak %lld MB\n",
                static_cast<long long>(start >> 20), static_cast<long long>(peak >> 20));
    if (residentSizeTells) {
        EXPECT_LT(peak, bound);
    }
}

TEST_F(UpdaterTest, SecondDownloadReplacesTheFile) {
    Updater& u = make(https("feed.json"));
    download(imageRelease("9.0", "first.deb", debianPackage("first image")));
    ASSERT_EQ(u.state().kind, Kind::downloaded);
    download(imageRelease("9.0", "second.deb", debianPackage("the second image")));
    ASSERT_EQ(u.state().kind, Kind::downloaded);
    QFile saved(cacheImage("Brelo-9.0.deb"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), debianPackage("the second image"));
    EXPECT_EQ(cachedFiles(), QStringList{"Brelo-9.0.deb"});
}

TEST_F(UpdaterTest, InstallAndRetry) {
    const QByteArray image = debianPackage(bytes(2000, 'd'));
    const AppcastRelease r = imageRelease("9.0", "Brelo-9.0.deb", image);
    serve("retry.json", feedJson({QStringLiteral(R"({"version":"9.0","build":"1","dmg_url":"%1",)"
                                                 R"("sha256":"%2","size_bytes":%3})")
                                      .arg(r.dmgURL, r.sha256, QString::number(image.size()))
                                      .toUtf8()}));
    Updater& u = make(https("retry.json"));

    // Nothing downloaded yet.
    u.install();
    EXPECT_EQ(u.state(), UpdateState::downloadFailed(localized(updateText::fileMissing)));

    check(false);
    ASSERT_EQ(u.state().kind, Kind::available);
    download(*u.offeredRelease());
    ASSERT_EQ(u.state().kind, Kind::downloaded);
    const QUrl file = u.state().file;

    states.clear();
    u.install();
    EXPECT_EQ(states, (QList<UpdateState>{UpdateState::installing(), UpdateState::idle()}));
    ASSERT_EQ(opened.size(), 1);
    expectPrivateCopy(opened[0], image, qEnvironmentVariable("XDG_RUNTIME_DIR"));
    EXPECT_TRUE(QFile::exists(file.toLocalFile())) << "the image stays in the cache";

    // Without a runtime folder the copy goes to the temporary folder; the earlier copy goes.
    download(*u.offeredRelease());
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        u.install();
        qputenv("XDG_RUNTIME_DIR", runtime);
        ASSERT_EQ(opened.size(), 2);
        expectPrivateCopy(opened[1], image, QDir::tempPath());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(opened[0].toLocalFile()).path()));
        opened.removeFirst();
        EXPECT_EQ(u.state(), UpdateState::idle());
    }
    download(*u.offeredRelease());

    // Install after the saved file was deleted, then try again: a fresh download.
    ASSERT_TRUE(QFile::remove(file.toLocalFile()));
    u.install();
    EXPECT_EQ(u.state(), UpdateState::downloadFailed(localized(updateText::fileMissing)));
    EXPECT_EQ(opened.size(), 1);
    await([&](auto done) {
        QObject::connect(&u, &Updater::stateChanged, [done](const UpdateState& s) {
            if (s.kind == Kind::downloaded || s.kind == Kind::downloadFailed)
                done();
        });
        u.retry();
    });
    EXPECT_EQ(u.state(), UpdateState::downloaded(file));
    EXPECT_TRUE(QFile::exists(file.toLocalFile()));
}

TEST_F(UpdaterTest, RetryWithoutOfferChecks) {
    Updater& u = make(https(serve("plain.json", feedJson({releaseJson("9.0")}))));
    await([&](auto done) {
        QObject::connect(&u, &Updater::lastCheckChanged, [done] { done(); });
        u.retry();
        EXPECT_TRUE(states.isEmpty()) << "retry returns before anything starts";
    });
    EXPECT_EQ(u.state().kind, Kind::available);
    EXPECT_TRUE(notifications.posted.isEmpty()) << "a manual check does not announce";
}

TEST_F(UpdaterTest, RefusedLinksMakeNoRequest) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
    const QString links[] = {
        "http://" + hostPort + "/Brelo-9.0.dmg",
        hostPort + "/Brelo-9.0.dmg",
        "//" + hostPort + "/Brelo-9.0.dmg",
        "/download/Brelo-9.0.dmg",
        "ftp://" + hostPort + "/Brelo-9.0.dmg",
        "file://" + server->filePath("www/Brelo-9.0.dmg"), // a published feed never reads local files
        "https://exa mple/x.dmg",
        "",
    };
    Updater& u = make(https("feed.json"));
    EXPECT_EQ(u.allowedImageSchemes(), QStringList{"https"});
    for (const QString& link : links) {
        SCOPED_TRACE(link.toStdString());
        AppcastRelease r;
        r.version = "9.0";
        r.dmgURL = link;
        r.sha256 = QString(64, '0');
        states.clear();
        download(r);
        EXPECT_EQ(states, QList<UpdateState>{
                              UpdateState::downloadFailed(localized(updateText::invalidLink))});
    }
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(listener.hasPendingConnections());
}

TEST_F(UpdaterTest, LocalFeedAndImage) {
    // The end-to-end self-check's path: a "file" feed naming a "file" image.
    const QString folder = server->filePath("local");
    QDir().mkpath(folder);
    const QByteArray image = debianPackage("a fake package for update integration test");
    QFile f(folder + "/Brelo-99.0.deb");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(image);
    f.close();
    const QString imageURL = QUrl::fromLocalFile(f.fileName()).toString();
    QFile feed(folder + "/appcast.json");
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
    feed.write(feedJson({releaseJson("99.0", imageURL, sha256Hex(sha256(image)), image.size())}));
    feed.close();

    Updater& u = make(QUrl::fromLocalFile(feed.fileName()));
    EXPECT_EQ(u.allowedImageSchemes(), (QStringList{"https", "file"}));
    check(false);
    ASSERT_EQ(u.state().kind, Kind::available) << u.state().description().toStdString();
    download(*u.offeredRelease());
    ASSERT_EQ(u.state().kind, Kind::downloaded) << u.state().description().toStdString();
    QFile saved(u.state().file.toLocalFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), image);

    // A missing local feed is a failed check like an unreachable server.
    Updater& missing = make(QUrl::fromLocalFile(folder + "/none.json"));
    check(false);
    EXPECT_EQ(missing.state(), UpdateState::checkFailed(localized(updateText::serverUnreachable)));
}

TEST_F(UpdaterTest, ImageFileNames) {
    struct Case {
        QString version;
        QString url;
        std::optional<QString> name;
    };
    const Case cases[] = {
        // Whatever the link is called, the file is a package.
        {"1.4.2", "https://h/download/Brelo-1.4.2.deb", "Brelo-1.4.2.deb"},
        {"1.4.2", "https://h/download/Brelo-1.4.2.desktop", "Brelo-1.4.2.deb"},
        {"1.4.2", "https://h/download/Brelo-1.4.2.sh", "Brelo-1.4.2.deb"},
        {"1.4.2", "https://h/download/brelo-1.4.2.tar.gz", "Brelo-1.4.2.deb"},
        {"1.4.2", "https://h/download/", "Brelo-1.4.2.deb"},
        {"2.0 beta", "https://h/x.dmg", "Brelo-2.0 beta.deb"},
        {"../../evil", "https://h/x.dmg", std::nullopt},
        {"a/b", "https://h/x.dmg", std::nullopt},
        {"a\\b", "https://h/x.dmg", std::nullopt},
        {".hidden", "https://h/x.dmg", std::nullopt},
        {"1..2", "https://h/x.dmg", std::nullopt},
        {"1\n2", "https://h/x.dmg", std::nullopt},
        {QString("1") + QChar(0) + "2", "https://h/x.dmg", std::nullopt},
    };
    for (const Case& c : cases) {
        AppcastRelease r;
        r.version = c.version;
        r.dmgURL = c.url;
        EXPECT_EQ(Updater::imageFileName(r), c.name)
            << c.version.toStdString() << " " << c.url.toStdString();
    }
}

TEST_F(UpdaterTest, HostileVersionNeverReachesTheFileSystem) {
    const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString versions[] = {"../../escaped", "../BreloUpdates-sibling", "/tmp/brelo-abs",
                                ".hidden"};
    for (const QString& version : versions) {
        SCOPED_TRACE(version.toStdString());
        const AppcastRelease r = imageRelease(version, "hostile.deb", debianPackage("payload"));
        Updater& u = make(https("feed.json"));
        download(r);
        EXPECT_EQ(u.state(), UpdateState::downloadFailed(localized(updateText::downloadFailed)));
    }
    // Nothing was written anywhere under the cache home or next to it.
    QDirIterator it(QFileInfo(cacheHome).absolutePath(), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_FALSE(path.contains("escaped") || path.contains("sibling") ||
                     path.contains("hidden"))
            << path.toStdString();
    }
    EXPECT_FALSE(QFile::exists("/tmp/brelo-abs.deb"));
}

// The last check is read back by a new process from the preference file.
TEST(UpdaterRestart, LastCheckSurvivesARestart) {
    app();
    const QString domain = QStringLiteral("brelo.updaterestart");
    if (qEnvironmentVariable("BRELO_TEST_PHASE") == "read") {
        PreferenceStore prefs(domain);
        Updater u(prefs, QUrl::fromLocalFile("/nonexistent/appcast.json"));
        ASSERT_TRUE(u.lastCheck());
        std::printf("LASTCHECK %s\n", qPrintable(u.lastCheck()->toString(Qt::ISODateWithMs)));
        return;
    }

    const QDateTime stamp(QDate(2026, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    {
        PreferenceStore prefs(domain);
        prefs.removePersistentDomain();
        UpdaterServices services;
        services.now = [stamp] { return stamp; };
        Updater u(prefs, QUrl::fromLocalFile("/nonexistent/appcast.json"), services);
        await([&](auto done) { u.check(false, done); });
        EXPECT_EQ(u.state(), UpdateState::checkFailed(localized(updateText::serverUnreachable)));
        EXPECT_EQ(u.lastCheck(), stamp) << "a failed check is recorded too";
        EXPECT_TRUE(QFile::exists(prefs.filePath()));
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BRELO_TEST_PHASE", "read");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=UpdaterRestart.LastCheckSurvivesARestart"});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("LASTCHECK " + stamp.toString(Qt::ISODateWithMs).toUtf8()))
        << out.toStdString();
    PreferenceStore(domain).removePersistentDomain();
}

// A server that sends a byte now and then is never silent long enough for a transfer timeout;
// the overall deadline ends the check and the download as a connection failure, and a
// download leaves nothing in the cache folder.
TEST_F(UpdaterTest, TricklingServerFailsWithinTheDeadline) {
    checkDeadlineMs = 1500;
    downloadDeadlineFloorMs = 1500;
    // At a byte every 0.2 s each answer would take minutes.
    serve("slow.json", feedJson({releaseJson("9.0")}) + QByteArray(1000, ' '));
    const AppcastRelease slow =
        imageRelease("9.0", "slow.deb", debianPackage(bytes(2000, 't')), "trickle/slow.deb");
    Updater& u = make(https("trickle/slow.json"));
    QElapsedTimer timer;
    timer.start();
    check(false);
    std::printf("check ended after %lld ms\n", static_cast<long long>(timer.elapsed()));
    EXPECT_EQ(u.state(), UpdateState::checkFailed(localized(updateText::serverUnreachable)));

    // The deadline follows what the download may fetch, never the size the feed announces:
    // with a ceiling of 128 KiB (2 s at the slowest rate) a release of 10^15 bytes still ends
    // a few seconds after the floor, not in weeks.
    AppcastRelease huge = slow;
    huge.sizeBytes = 1'000'000'000'000'000;
    for (const AppcastRelease& release : {slow, huge}) {
        SCOPED_TRACE(release.sizeBytes);
        imageCeiling = 128 << 10;
        Updater& d = make(https("feed.json"));
        timer.restart();
        download(release);
        std::printf("download ended after %lld ms\n", static_cast<long long>(timer.elapsed()));
        EXPECT_EQ(d.state(), UpdateState::downloadFailed(localized(updateText::downloadFailed)));
        EXPECT_LT(timer.elapsed(), 20'000);
        EXPECT_TRUE(cachedFiles().isEmpty()) << cachedFiles().join(' ').toStdString();
    }
}

// The package is handed over only while it is still the file that was verified: one replaced
// in the cache folder, or given a second name, is refused as not the release.
TEST_F(UpdaterTest, HandOverChecksThePackageAgain) {
    const QByteArray other = debianPackage("someone else's package");
    const QString elsewhere = server->filePath("second-name.deb");
    struct Case {
        const char* name;
        std::function<bool(const QString&)> change;
    };
    const Case cases[] = {
        {"replaced",
         [&other](const QString& path) {
             QFile::remove(path);
             QFile f(path);
             return f.open(QIODevice::WriteOnly) && f.write(other) == other.size();
         }},
        {"given a second name",
         [&elsewhere](const QString& path) {
             QFile::remove(elsewhere);
             return ::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(elsewhere).constData()) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Updater& u = make(https("feed.json"));
        download(imageRelease("9.0", "handover.deb", debianPackage("the verified package")));
        ASSERT_EQ(u.state().kind, Kind::downloaded);
        ASSERT_TRUE(c.change(u.state().file.toLocalFile()));
        opened.clear();
        u.install();
        EXPECT_EQ(u.state(), UpdateState::downloadFailed(localized(updateText::integrity)));
        EXPECT_TRUE(opened.isEmpty());
    }
    QFile::remove(elsewhere);
}

// A cache folder another user made at Brelo's name (a shared XDG_CACHE_HOME), with a link to
// one of this user's files at the package's name: the folder is not used, the download fails
// as one that cannot be saved, and nothing outside changes.
TEST_F(UpdaterTest, AnotherUsersCacheFolderIsNotUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    constexpr uid_t nobody = 65534;
    QTemporaryDir mine;
    const QString victim = mine.filePath("victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious\n");
    }
    const QString folder = Updater::cacheFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
    ASSERT_TRUE(QFile::link(victim, cacheImage("Brelo-9.0.deb")));
    Updater& u = make(https("feed.json"));
    download(imageRelease("9.0", "theirs.deb", debianPackage("a verified package")));
    EXPECT_EQ(u.state(), UpdateState::downloadFailed(localized(updateText::downloadFailed)));
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious\n");
    EXPECT_EQ(cachedFiles(), QStringList{"Brelo-9.0.deb"});
    EXPECT_TRUE(QFileInfo(cacheImage("Brelo-9.0.deb")).isSymLink());
}

// The cache folder is used only when no other user can rename or replace a folder on the way
// to it (and so swap the verified package for another between the check and the hand-over):
// each folder above it belongs to root or this user and no one else may write in it, unless
// it has the sticky bit. A link on the way counts by the folders it leads through.
TEST_F(UpdaterTest, CacheFolderOnlyWhereNoOneElseCanRenameIt) {
    constexpr uid_t nobody = 65534;
    const bool root = ::geteuid() == 0;
    QTemporaryDir top;
    const QString shared = top.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(top.filePath("mine")));
    struct Case {
        const char* name;
        mode_t mode;      // of the shared folder
        bool theirs;      // the shared folder belongs to another user (needs root)
        bool throughLink; // the cache is reached by a link in a folder of ours
        bool used;
    };
    const Case cases[] = {
        {"in a folder of ours", 0755, false, false, true},
        {"in a folder all may write in", 0777, false, false, false},
        {"in a sticky folder all may write in", 01777, false, false, true},
        {"in another user's folder", 0755, true, false, false},
        {"in another user's sticky folder", 01777, true, false, false},
        {"by a link into another user's folder", 0755, true, true, false},
        {"by a link into a folder of ours", 0755, false, true, true},
    };
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    const QByteArray package = debianPackage("a verified package");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.theirs && !root)
            continue; // acting as a second user needs root
        QDir(shared).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shared + "/cache"));
        const QByteArray sharedName = QFile::encodeName(shared);
        ASSERT_EQ(::chmod(sharedName.constData(), c.mode), 0);
        if (c.theirs) {
            ASSERT_EQ(::chown(sharedName.constData(), nobody, nobody), 0);
        }
        QString home = shared + "/cache";
        if (c.throughLink) {
            home = top.filePath("mine/link");
            QFile::remove(home);
            ASSERT_TRUE(QFile::link(shared + "/cache", home));
        }
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home));
        Updater& u = make(https("feed.json"));
        download(imageRelease("9.0", "shared.deb", package));
        const QStringList written = QDir(shared + "/cache/BreloUpdates")
                                        .entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (c.used) {
            EXPECT_EQ(u.state().kind, Kind::downloaded) << u.state().description().toStdString();
            EXPECT_EQ(written, QStringList{"Brelo-9.0.deb"});
            opened.clear();
            u.install();
            ASSERT_EQ(opened.size(), 1);
            expectPrivateCopy(opened[0], package, qEnvironmentVariable("XDG_RUNTIME_DIR"));
        } else {
            EXPECT_EQ(u.state(),
                      UpdateState::downloadFailed(localized(updateText::downloadFailed)));
            EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
        }
    }
    qputenv("XDG_CACHE_HOME", cacheHome);
    QDir(shared).removeRecursively();
}

namespace {

// What the process writes to standard error while it lives (the system log's copy of a line).
class CapturedErrors {
public:
    CapturedErrors() {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (m_file.open())
            ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedErrors() { restore(); }
    QString text() {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore() {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// A POSIX access-control list as the kernel stores it: the owner's rights, entries for named
// users and groups, the mask and the rights of others.
struct AclEntry {
    quint16 tag;
    quint16 rights;
    quint32 id = 0xffffffff;
};
constexpr quint16 aclOwner = 0x01, aclUser = 0x02, aclOwningGroup = 0x04, aclGroup = 0x08,
                  aclMask = 0x10, aclOthers = 0x20;

bool setAcl(const QString& path, const QList<AclEntry>& entries) {
    QByteArray bytes;
    auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char(value >> (8 * i)));
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.rights, 2);
        put(e.id, 4);
    }
    return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access",
                      bytes.constData(), size_t(bytes.size()), 0) == 0;
}

// The hand-over folders in a folder.
QStringList handOverFolders(const QString& base) {
    return QDir(base).entryList({"brelo-install-*"}, QDir::Dirs | QDir::Hidden | QDir::System);
}

} // namespace

// The temporary folder another account can write in, through a group or an access-control
// entry, could have the hand-over folder renamed and replaced between the check and the
// installer's read (the user's own group shared with another account: isPrivateGroupIn).
// The package is then not handed over, and the reason is said; a folder that only lets others
// read, or a sticky one, is still used.
TEST_F(UpdaterTest, HandOverOnlyWhereNoOtherAccountCanWrite) {
    const bool root = ::geteuid() == 0;
    constexpr quint32 other = 4242;
    struct Case {
        const char* name;
        mode_t mode;
        QList<AclEntry> acl;
        bool foreignGroup; // the folder's group is not the user's (needs root)
        const char* refusal; // empty: handed over
    };
    const Case cases[] = {
        {"only this user", 0700, {}, false, ""},
        {"another group may write", 0770, {}, true, "other users may write in it"},
        {"another account may write by an entry",
         0700,
         {{aclOwner, 7}, {aclUser, 7, other}, {aclOwningGroup, 0}, {aclMask, 7}, {aclOthers, 0}},
         false,
         "an access-control entry lets another account write in it"},
        {"a named group may write by an entry",
         0700,
         {{aclOwner, 7}, {aclOwningGroup, 0}, {aclGroup, 7, other}, {aclMask, 7}, {aclOthers, 0}},
         false,
         "an access-control entry lets another account write in it"},
        {"another account may only read by an entry",
         0700,
         {{aclOwner, 7}, {aclUser, 5, other}, {aclOwningGroup, 0}, {aclMask, 5}, {aclOthers, 0}},
         false,
         ""},
        {"the mask takes write from an entry",
         0700,
         {{aclOwner, 7}, {aclUser, 7, other}, {aclOwningGroup, 0}, {aclMask, 5}, {aclOthers, 0}},
         false,
         ""},
        {"sticky, all may write", 01777, {}, false, ""},
    };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir top;
    const QByteArray package = debianPackage("the verified package");
    Updater& u = make(https("feed.json"));
    const AppcastRelease release = imageRelease("9.0", "group.deb", package);
    // A group other accounts are in: any group as root, else one of this user's other groups.
    gid_t foreign = root ? other : ::getegid();
    if (!root) {
        gid_t groups[256];
        const int count = ::getgroups(256, groups);
        for (int i = 0; i < count; ++i)
            if (groups[i] != ::getegid())
                foreign = groups[i];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.foreignGroup && foreign == ::getegid())
            continue; // no group to give the folder to
        const QString shared = top.filePath(QString::number(qHash(QLatin1String(c.name))));
        ASSERT_TRUE(QDir().mkpath(shared));
        const QByteArray sharedName = QFile::encodeName(shared);
        if (c.foreignGroup) {
            ASSERT_EQ(::chown(sharedName.constData(), ::geteuid(), foreign), 0);
        }
        ASSERT_EQ(::chmod(sharedName.constData(), c.mode), 0);
        if (!c.acl.isEmpty()) {
            ASSERT_TRUE(setAcl(shared, c.acl)) << std::strerror(errno);
        }
        qputenv("TMPDIR", sharedName);
        download(release);
        ASSERT_EQ(u.state().kind, Kind::downloaded);
        opened.clear();
        CapturedErrors errors;
        u.install();
        const QString said = errors.text();
        if (*c.refusal) {
            EXPECT_EQ(u.state(),
                      UpdateState::downloadFailed(localized(updateText::downloadFailed)));
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_TRUE(said.contains("update package not handed over: " + shared + ": " +
                                      c.refusal))
                << said.toStdString();
            EXPECT_TRUE(handOverFolders(shared).isEmpty());
        } else {
            EXPECT_EQ(u.state(), UpdateState::idle()) << said.toStdString();
            ASSERT_EQ(opened.size(), 1);
            expectPrivateCopy(opened[0], package, shared);
        }
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
}

// The installer may read the copy until it has installed the package: the copy stays through
// other changes beside the installed program, and goes once the installed program has been
// replaced (a package manager put the new release in place). At most one copy is kept: the
// next hand-over replaces it.
TEST_F(UpdaterTest, HandOverCopyGoesOnceTheInstallIsOver) {
    QTemporaryDir bin;
    const QString installed = bin.filePath("brelo");
    {
        QFile f(installed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the running release\n");
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QByteArray package = debianPackage("the verified package");
    UpdaterServices services;
    services.tls = server->tls();
    services.openFile = [this](const QUrl& url) { opened.append(url); };
    services.installedProgram = installed;
    auto runEvents = [](const std::function<bool()>& until, int ms = 10'000) {
        QElapsedTimer timer;
        timer.start();
        while (!until() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return until();
    };
    updater = std::make_unique<Updater>(*prefs, https("feed.json"), services);
    Updater& u = *updater;
    const AppcastRelease release = imageRelease("9.0", "installed.deb", package);
    download(release);
    u.install();
    download(release);
    u.install();
    ASSERT_EQ(opened.size(), 2);
    const QString copy = opened[1].toLocalFile();
    EXPECT_FALSE(QFileInfo::exists(opened[0].toLocalFile()));
    EXPECT_EQ(handOverFolders(runtime), QStringList{QFileInfo(QFileInfo(copy).path()).fileName()});

    // Something else changes beside the installed program: the copy stays.
    {
        QFile f(bin.filePath("brelo-nvme-helper"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a helper\n");
    }
    EXPECT_FALSE(runEvents([&] { return !QFileInfo::exists(copy); }, 500));

    // The package manager puts the new program in place as dpkg does: a new file renamed over.
    {
        QFile f(bin.filePath("brelo.dpkg-new"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the new release\n");
    }
    ASSERT_EQ(::rename(QFile::encodeName(bin.filePath("brelo.dpkg-new")).constData(),
                       QFile::encodeName(installed).constData()),
              0);
    EXPECT_TRUE(runEvents([&] { return handOverFolders(runtime).isEmpty(); }))
        << handOverFolders(runtime).join(' ').toStdString();
}

// Copies that earlier runs handed over are removed at the next start: folders of this user at
// hand-over names that no running updater holds. A copy a running updater holds, names that
// only look alike, a link at such a name and (as root) another user's folder stay as they are.
TEST_F(UpdaterTest, CopiesLeftByEarlierRunsAreRemovedAtTheNextStart) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QByteArray package = debianPackage("a verified package");
    const AppcastRelease release = imageRelease("9.0", "earlier.deb", package);
    for (const QString& folder : handOverFolders(runtime))
        QDir(runtime + "/" + folder).removeRecursively();

    // Runs that handed a copy over and ended: each start removes what the runs before left.
    for (int run = 0; run < 5; ++run) {
        EXPECT_LE(handOverFolders(runtime).size(), 1) << "run " << run;
        Updater::removeEarlierHandOvers();
        EXPECT_TRUE(handOverFolders(runtime).isEmpty()) << "run " << run;
        Updater& u = make(https("feed.json"));
        download(release);
        u.install();
        ASSERT_EQ(u.state(), UpdateState::idle());
        updater.reset();
    }
    ASSERT_EQ(handOverFolders(runtime).size(), 1);

    // A running updater's copy stays; so does whatever is not a left-over copy of this user.
    Updater& running = make(https("feed.json"));
    download(release);
    opened.clear();
    running.install();
    ASSERT_EQ(opened.size(), 1);
    const QString held = opened[0].toLocalFile();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("target");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile(target + "/keep").open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(target, runtime + "/brelo-install-link"));
    for (const char* name : {"brelo-install-ABC", "brelo-installer", "brelo-install-"})
        ASSERT_TRUE(QDir().mkpath(runtime + "/" + name + "/inside"));
    if (::geteuid() == 0) {
        const QString theirs = runtime + "/brelo-install-theirs";
        ASSERT_TRUE(QDir().mkpath(theirs));
        ASSERT_TRUE(QFile(theirs + "/their.deb").open(QIODevice::WriteOnly));
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    }
    ASSERT_TRUE(QDir().mkpath(runtime + "/brelo-install-left"));
    ASSERT_TRUE(QFile(runtime + "/brelo-install-left/Brelo-8.0.deb").open(QIODevice::WriteOnly));

    EXPECT_EQ(Updater::removeEarlierHandOvers(), 1);
    EXPECT_FALSE(QFileInfo::exists(runtime + "/brelo-install-left"));
    QFile copy(held);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), package);
    EXPECT_TRUE(QFileInfo::exists(target + "/keep"));
    EXPECT_TRUE(QFileInfo(runtime + "/brelo-install-link").isSymLink());
    for (const char* name : {"brelo-install-ABC", "brelo-installer", "brelo-install-"})
        EXPECT_TRUE(QFileInfo::exists(runtime + "/" + name + "/inside")) << name;
    if (::geteuid() == 0) {
        EXPECT_TRUE(QFileInfo::exists(runtime + "/brelo-install-theirs/their.deb"));
    }
    QFile::remove(runtime + "/brelo-install-link");
    for (const char* name :
         {"brelo-install-ABC", "brelo-installer", "brelo-install-", "brelo-install-theirs"})
        QDir(runtime + "/" + name).removeRecursively();
}
