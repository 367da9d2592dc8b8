// The update service: release checks, the launch-time rule, announcements, download,
// verification and hand-off of a release's package to the system. Lives on the main thread.
#pragma once

#include "Appcast.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace brelo {

class NotificationService;
class PreferenceStore;

// What the update service is doing or found last. Two states are equal when they have the same
// kind and equal payloads.
struct UpdateState {
    enum class Kind {
        checkFailed,    // message
        available,      // release
        downloading,    // progress
        downloaded,     // file
        downloadFailed, // message
        idle,
        checking,
        upToDate,
        installing,
    };

    Kind kind = Kind::idle;
    QString message;        // checkFailed, downloadFailed: localised already
    AppcastRelease release; // available
    double progress = 0;    // downloading: 0...1
    QUrl file;              // downloaded: the saved image

    static UpdateState idle() { return {}; }
    static UpdateState checking() { return make(Kind::checking); }
    static UpdateState upToDate() { return make(Kind::upToDate); }
    static UpdateState installing() { return make(Kind::installing); }
    static UpdateState checkFailed(QString text);
    static UpdateState available(AppcastRelease offered);
    static UpdateState downloading(double fraction);
    static UpdateState downloaded(QUrl saved);
    static UpdateState downloadFailed(QString text);

    // The kind's name and its payload, for check output ("downloading(0.25)").
    QString description() const;

    bool operator==(const UpdateState& other) const;

private:
    static UpdateState make(Kind k) {
        UpdateState s;
        s.kind = k;
        return s;
    }
};

// The failure texts (English keys of the string table).
namespace updateText {
inline constexpr const char* serverUnreachable = "Couldn't reach the update server.";
inline constexpr const char* unreadable = "The update info is unreadable.";
inline constexpr const char* invalidLink = "The download link is invalid.";
inline constexpr const char* downloadFailed =
    "Couldn't download the update. Check your connection and try again.";
inline constexpr const char* integrity =
    "The download didn't pass the integrity check. Please try again.";
inline constexpr const char* fileMissing = "The downloaded file is missing. Please download again.";
inline constexpr const char* notificationTitle = "Brelo update available";
inline constexpr const char* notificationBody =
    "Version %@ is ready. Open Settings to download and install.";
} // namespace updateText

// SHA-256 of bytes (32 bytes).
QByteArray sha256(const QByteArray& data);
// A digest as lowercase hexadecimal, two digits per byte, no separator (64 for SHA-256).
QString sha256Hex(const QByteArray& digest);

// How many leading bytes show whether a file is a Debian package: the archive's magic and the
// header of its first member.
inline constexpr qsizetype debianPackageHeadSize = 68;
// True when head (at least debianPackageHeadSize bytes) begins as a Debian package does: the
// ar magic "!<arch>\n", then a complete member header whose name is "debian-binary".
bool startsLikeDebianPackage(QByteArrayView head);

// What the updater uses from outside; every member has a working default.
struct UpdaterServices {
    // Announcements; none: nothing is announced.
    NotificationService* notifications = nullptr;
    // The HTTP client; none: the updater makes its own. Must outlive the updater.
    QNetworkAccessManager* network = nullptr;
    // TLS settings for every request; none: the system's defaults and CAs.
    std::optional<QSslConfiguration> tls;
    // Hands a saved image to the system; none: the desktop's handler for the file.
    std::function<void(const QUrl&)> openFile;
    // The clock; none: the current time.
    std::function<QDateTime()> now;
    // The largest release file fetched; none: Updater::imageCeiling.
    std::optional<qint64> imageCeiling;
    // The time a check may take in all; none: Updater::checkDeadlineMs.
    std::optional<int> checkDeadlineMs;
    // The least time a download may take in all; none: Updater::downloadDeadlineFloorMs.
    std::optional<int> downloadDeadlineFloorMs;
    // The installed program, whose replacement by another file shows that a package has been
    // installed since the hand-over; none: <installed folder>/brelo.
    std::optional<QString> installedProgram;
};

class Updater : public QObject {
    Q_OBJECT
public:
    static constexpr double checkInterval = 86'400; // seconds between launch-time checks
    static constexpr int feedTimeoutMs = 15'000;
    static constexpr int imageTimeoutMs = 60'000;
    // The transfer timeouts above measure silence only: a server that sends a byte now and
    // then is cut off by these overall deadlines, as a connection failure. A check ends within
    // a minute; a download within the floor and the time its byte limit (the feed's size,
    // never more than the ceiling) takes at the slowest rate still worth waiting for.
    static constexpr int checkDeadlineMs = 60'000;
    static constexpr int downloadDeadlineFloorMs = 120'000;
    static constexpr qint64 slowestDownloadBytesPerSecond = 64 * 1024;
    // The largest feed read; a longer one is unreadable.
    static constexpr qint64 feedCeiling = qint64(4) << 20;
    // The largest release file fetched, whatever the feed gives as its size.
    static constexpr qint64 imageCeiling = qint64(256) << 20;
    static constexpr const char* lastCheckKey = "updateLastCheck";
    static constexpr const char* skippedVersionKey = "updateSkippedVersion";
    static constexpr const char* notificationIdentifier = "brelo.update.available";
    static constexpr const char* cacheFolderName = "BreloUpdates";

    // defaults holds the two update keys and must outlive the updater. Without an address the
    // built-in feed is used.
    explicit Updater(PreferenceStore& defaults, std::optional<QUrl> appcastURL = std::nullopt,
                     UpdaterServices services = {}, QObject* parent = nullptr);
    ~Updater() override;

    // https://<update host>/download/appcast.json
    static const QUrl& defaultAppcastURL();

    const UpdateState& state() const { return m_state; }
    const std::optional<AppcastRelease>& offeredRelease() const { return m_offered; }
    const std::optional<QDateTime>& lastCheck() const { return m_lastCheck; }
    const QUrl& appcastURL() const { return m_appcastURL; }
    PreferenceStore& defaults() const { return m_defaults; }

    // Image address schemes a download accepts: "https", and "file" only when the feed itself is
    // a local file (local checks), so a published feed never makes the updater read local files.
    QStringList allowedImageSchemes() const;

    // The folder saved packages go to: $XDG_CACHE_HOME/BreloUpdates (~/.cache/BreloUpdates),
    // a real folder of this user only (0700), so that no one else can put a file there, used
    // only when no other user can rename or replace a folder on the way to it.
    static QString cacheFolder();
    // The saved package's file name for a release: "Brelo-" + version + ".deb", whatever the
    // address is called. None when the version could lead out of the folder (a separator,
    // "..", a leading dot, control characters).
    static std::optional<QString> imageFileName(const AppcastRelease& release);

    // The operations below that take done call it once, on the main thread, after their last
    // state change, never before they return.

    // True when no check finished within the last day (a stamp in the future counts as no
    // check): the launch-time check is due.
    bool isCheckDue() const;
    // Starts a background check when it is due. Returns at once.
    void checkIfDue();
    // One check. background: the launch-time check (skipped version counts, announces).
    void check(bool background, std::function<void()> done = {});
    void checkInBackground(std::function<void()> done = {}) { check(true, std::move(done)); }
    // Stamps lastCheck with now and stores it.
    void recordLastCheck();
    // Silences launch-time offers of exactly this version.
    void skip(const QString& version);
    // Posts the update notification; a newer one replaces one still shown.
    void notifyUpdateAvailable(const QString& version);

    // Fetches a release's package into the cache folder: streamed to a temporary file there,
    // never more than the feed's size (when it gives one) or imageCeiling, and kept under its
    // name only when it is a Debian package with the feed's digest.
    void download(const AppcastRelease& release, std::function<void()> done = {});
    // Hands the downloaded package to the system: the file in the private cache folder, read
    // through that folder, is copied into a new folder only this user can enter and handed
    // over from there only when both the bytes copied and the copy have the release's digest.
    // The installer may read the copy at any time until it has installed it, also after this
    // process has ended: the copy goes once the installed program has been replaced (the
    // install is over), when the next one is handed over, or at the next start
    // (removeEarlierHandOvers).
    void install();
    // Removes the hand-over copies that earlier runs left in the runtime and temporary
    // folders: folders of this user named as hand-over folders that no running updater
    // holds, worked on through descriptors. Gives how many went.
    static int removeEarlierHandOvers();
    // Downloads the offered release again, or checks when none was offered. Returns at once.
    void retry();

signals:
    // Every change of state, with the new value (also when it equals the old one).
    void stateChanged(const brelo::UpdateState& state);
    void lastCheckChanged(const QDateTime& lastCheck);

private:
    void setState(UpdateState s);
    QDateTime now() const;
    QNetworkAccessManager& network();
    QNetworkRequest makeRequest(const QUrl& url, int timeoutMs) const;
    static bool responseAccepted(QNetworkReply* reply, const QUrl& url);
    struct Feed;
    void finishCheck(Feed& feed, bool background, const std::function<void()>& done);

    struct Download;
    bool startSaving(Download& dl);
    struct HandOver {
        QString path;              // the copy; empty when none was made
        QString error;             // why none was made, when it could not be
        bool notThePackage = false; // none was made: the file is not the verified package
    };
    HandOver copyForInstaller(int packageFd, const QString& name);
    struct HandOverCopy;
    void dropHandOver();
    void watchInstall();
    void downloadRead(Download& dl);
    void publishProgress(Download& dl, qint64 before);
    void downloadFinished(Download& dl);
    void endDownload(Download& dl, UpdateState outcome);

    PreferenceStore& m_defaults;
    QUrl m_appcastURL;
    UpdaterServices m_services;
    QNetworkAccessManager* m_network = nullptr;
    UpdateState m_state;
    std::optional<AppcastRelease> m_offered;
    std::optional<QDateTime> m_lastCheck;
    // The digest of the package saved last (the one the downloaded state names).
    QString m_savedDigest;
    // The copy handed to the installer last, until the install is over or the next one.
    std::unique_ptr<HandOverCopy> m_handOver;
};

} // namespace brelo
