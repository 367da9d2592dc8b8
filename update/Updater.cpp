#include "Updater.h"

#include "UserFolders.h"

#include "BuildInfo.h"
#include "Localization.h"
#include "Notifications.h"
#include "OutsideText.h"
#include "PreferenceStore.h"
#include "SharedFile.h"
#include "SystemLog.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brelo {

namespace {

// The longest version text of the feed that the update notice shows, in characters.
constexpr qsizetype feedVersionLimit = 32;

} // namespace

// ---- UpdateState --------------------------------------------------------------------------

UpdateState UpdateState::checkFailed(QString text) {
    UpdateState s = make(Kind::checkFailed);
    s.message = std::move(text);
    return s;
}

UpdateState UpdateState::available(AppcastRelease offered) {
    UpdateState s = make(Kind::available);
    s.release = std::move(offered);
    return s;
}

UpdateState UpdateState::downloading(double fraction) {
    UpdateState s = make(Kind::downloading);
    s.progress = fraction;
    return s;
}

UpdateState UpdateState::downloaded(QUrl saved) {
    UpdateState s = make(Kind::downloaded);
    s.file = std::move(saved);
    return s;
}

UpdateState UpdateState::downloadFailed(QString text) {
    UpdateState s = make(Kind::downloadFailed);
    s.message = std::move(text);
    return s;
}

bool UpdateState::operator==(const UpdateState& other) const {
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::checkFailed:
    case Kind::downloadFailed:
        return message == other.message;
    case Kind::available:
        return release == other.release;
    case Kind::downloading:
        return progress == other.progress;
    case Kind::downloaded:
        return file == other.file;
    default:
        return true;
    }
}

QString UpdateState::description() const {
    switch (kind) {
    case Kind::checkFailed:
        return QStringLiteral("checkFailed(%1)").arg(message);
    case Kind::available:
        return QStringLiteral("available(%1)").arg(release.version);
    case Kind::downloading:
        return QStringLiteral("downloading(%1)").arg(progress);
    case Kind::downloaded:
        return QStringLiteral("downloaded(%1)").arg(file.toString());
    case Kind::downloadFailed:
        return QStringLiteral("downloadFailed(%1)").arg(message);
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::checking:
        return QStringLiteral("checking");
    case Kind::upToDate:
        return QStringLiteral("upToDate");
    case Kind::installing:
        return QStringLiteral("installing");
    }
    return {};
}

// ---- digests ------------------------------------------------------------------------------

QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QString sha256Hex(const QByteArray& digest) {
    return QString::fromLatin1(digest.toHex());
}

// ---- release files ------------------------------------------------------------------------

bool startsLikeDebianPackage(QByteArrayView head) {
    // An ar member header: name (16), date (12), owner (6), group (6), mode (8), size (10),
    // then "`\n". Names are padded with spaces; some writers end them with "/".
    constexpr qsizetype magicSize = 8;
    constexpr qsizetype nameSize = 16;
    if (head.size() < debianPackageHeadSize || !head.startsWith(QByteArrayView("!<arch>\n")) ||
        head.sliced(debianPackageHeadSize - 2, 2) != QByteArrayView("`\n"))
        return false;
    QByteArrayView name = head.sliced(magicSize, nameSize);
    while (name.endsWith(' '))
        name.chop(1);
    if (name.endsWith('/'))
        name.chop(1);
    return name == QByteArrayView("debian-binary");
}

namespace {

bool isFileNameSafe(const QString& part) {
    if (part.startsWith(QLatin1Char('.')) || part.contains(QLatin1String("..")))
        return false;
    return std::none_of(part.cbegin(), part.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') ||
               c.category() == QChar::Other_Control;
    });
}

// Bytes handed over by one read of a reply; the reply holds no more than this in between.
constexpr qint64 readChunk = qint64(256) << 10;

// The announced length of an HTTP answer; -1 when none was given or the answer is a file read.
qint64 announcedLength(QNetworkReply* reply) {
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return -1;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

// Ends the operation of a reply when it is still running after ms.
void endByDeadline(QNetworkReply* reply, int ms, std::function<void()> end) {
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, std::move(end));
    timer->start(ms);
}

// The updates folder in the cache folder, reached only through folders no other user can
// rename or replace, so that the package checked there is the one handed over; made when
// create is set. A refusal of a folder to be written in is said once.
Folder openUpdatesFolder(const QString& path, bool create) {
    const QFileInfo info(QDir::cleanPath(path));
    QString error;
    Folder folder;
    const Folder base = openSafeFolder(info.path(), create, &error);
    if (base.isOpen())
        folder = openUserSubfolder(base, info.fileName(), create, &error);
    if (!folder.isOpen() && create) {
        static QSet<QString> told;
        if (!told.contains(path)) {
            told.insert(path);
            systemLog(QStringLiteral("folder not used: %1").arg(error));
        }
    }
    return folder;
}

// A saved package opened for reading in its folder, never through a link.
struct PackageFile {
    int fd = -1;        // open only for a plain file of this user with one name
    bool found = false; // something is at the name
    PackageFile() = default;
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;
    ~PackageFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

void openPackage(PackageFile& package, const Folder& folder, const QString& name) {
    if (!folder.isOpen())
        return;
    const int fd = ::openat(folder.fd(), QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    package.found = fd >= 0 || errno != ENOENT;
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_nlink == 1)
        package.fd = fd;
    else
        ::close(fd);
}

// Reads fd to its end, each chunk hashed and handed to copy (when given); the digest as
// lowercase hexadecimal, empty when a read or copy failed.
QString hashFile(int fd, const std::function<bool(const QByteArray&)>& copy = {}) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(readChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        const QByteArray bytes = chunk.first(n);
        hash.addData(bytes);
        if (copy && !copy(bytes))
            return {};
    }
    return sha256Hex(hash.result());
}

// Hand-over folders: "brelo-install-" and a random part in base 36, in the runtime folder (else
// the temporary folder). An updater holds a shared lock on its folder while the copy in it may
// still be needed, so that another process's clean-up leaves it alone.
constexpr QByteArrayView handOverPrefix("brelo-install-");

bool isHandOverName(const char* name) {
    const QByteArrayView n(name);
    if (!n.startsWith(handOverPrefix) || n.size() == handOverPrefix.size() ||
        n.size() > handOverPrefix.size() + 13)
        return false;
    const QByteArrayView random = n.sliced(handOverPrefix.size());
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// The folders hand-over copies go to, the one used now first.
QStringList handOverBases() {
    QStringList bases;
    if (const QString runtime = userRuntimeFolder(); !runtime.isEmpty())
        bases.append(runtime);
    bases.append(QDir::tempPath());
    return bases;
}

// Removes every name in an open hand-over folder that is not a folder (never following a
// link), then the folder itself by its name in parentFd, when it is still that folder.
void removeHandOverFolder(int parentFd, const QByteArray& name, int folderFd) {
    const int listed = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr) {
        while (const dirent* entry = ::readdir(dir)) {
            struct stat st {};
            if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISDIR(st.st_mode))
                ::unlinkat(folderFd, entry->d_name, 0);
        }
        ::closedir(dir);
    } else if (listed >= 0) {
        ::close(listed);
    }
    struct stat held {};
    if (::fstat(folderFd, &held) == 0 && stillNamedAt(parentFd, name, held))
        ::unlinkat(parentFd, name.constData(), AT_REMOVEDIR);
}

// What the installed program is now (device, inode, size, change time); empty when there is
// none.
QByteArray programIdentity(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) +
           ':' + QByteArray::number(qint64(st.st_size)) + ':' +
           QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' +
           QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

} // namespace

// The copy handed to the installer last, with its folder held open and locked.
struct Updater::HandOverCopy {
    Folder parent;
    QByteArray folderName;
    Folder folder;
    // The installed program as it was at the hand-over, and the watch on its folder that
    // shows when a package manager has put another one in its place.
    QString installedProgram;
    QByteArray installedBefore;
    QPointer<QFileSystemWatcher> watch;

    ~HandOverCopy() {
        if (watch)
            watch->deleteLater(); // it may be the watch whose signal ends this copy
    }
    void remove() {
        if (parent.isOpen() && folder.isOpen())
            removeHandOverFolder(parent.fd(), folderName, folder.fd());
    }
};

int Updater::removeEarlierHandOvers() {
    int removed = 0;
    for (const QString& base : handOverBases()) {
        const int baseFd = ::open(QFile::encodeName(base).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (baseFd < 0)
            continue;
        const int listed = ::fcntl(baseFd, F_DUPFD_CLOEXEC, 0);
        DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (!dir && listed >= 0)
            ::close(listed);
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
            if (!isHandOverName(entry->d_name))
                continue;
            // Only a real folder of this user (entered without following a link) that no
            // running updater holds: a copy an installer may still be reading is left alone.
            const int fd = ::openat(baseFd, entry->d_name,
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0)
                continue;
            struct stat st {};
            if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                removeHandOverFolder(baseFd, QByteArray(entry->d_name), fd);
                struct stat after {};
                if (::fstatat(baseFd, entry->d_name, &after, AT_SYMLINK_NOFOLLOW) != 0)
                    ++removed;
            }
            ::close(fd);
        }
        if (dir)
            ::closedir(dir);
        ::close(baseFd);
    }
    return removed;
}

void Updater::dropHandOver() {
    if (std::unique_ptr<HandOverCopy> copy = std::move(m_handOver))
        copy->remove();
}

// Once the installed program is another file than at the hand-over, a package manager has
// installed a package: the install is over and the copy goes.
void Updater::watchInstall() {
    HandOverCopy& copy = *m_handOver;
    copy.installedProgram =
        m_services.installedProgram.value_or(QString::fromUtf8(build::installedFolder) +
                                             QStringLiteral("/brelo"));
    copy.installedBefore = programIdentity(copy.installedProgram);
    const QString folder = QFileInfo(copy.installedProgram).path();
    if (!QFileInfo(folder).isDir())
        return;
    copy.watch = new QFileSystemWatcher(QStringList{folder}, this);
    connect(copy.watch, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (m_handOver &&
            programIdentity(m_handOver->installedProgram) != m_handOver->installedBefore)
            dropHandOver();
    });
}

// The copy the installer gets: made through the descriptor of the verified package into a new
// folder only this user can enter (in the runtime folder, else the temporary folder, either
// reached through folders no other account can write in), with the digest of the bytes copied
// and of the copy read back both the saved one's. Nothing there can change it after the
// check. The copy made before goes, and so do copies earlier runs left behind.
Updater::HandOver Updater::copyForInstaller(int packageFd, const QString& name) {
    dropHandOver();
    removeEarlierHandOvers();
    HandOver result;
    const QString base = handOverBases().constFirst();
    auto copy = std::make_unique<HandOverCopy>();
    copy->parent = openSafeFolder(base, false, &result.error);
    if (!copy->parent.isOpen())
        return result;
    const int parentFd = copy->parent.fd();
    errno = 0;
    for (int attempt = 0; attempt < 100 && !copy->folder.isOpen(); ++attempt) {
        const QByteArray candidate =
            handOverPrefix.toByteArray() +
            QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        if (::mkdirat(parentFd, candidate.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        Folder folder = openUserSubfolder(copy->parent, QString::fromLatin1(candidate), false,
                                          &result.error);
        if (!folder.isOpen()) {
            ::unlinkat(parentFd, candidate.constData(), AT_REMOVEDIR);
            return result;
        }
        // Held from the start; a clean-up elsewhere that took the folder first has removed it
        // or is about to, and another name is tried.
        struct stat held {};
        if (::flock(folder.fd(), LOCK_SH | LOCK_NB) != 0 || ::fstat(folder.fd(), &held) != 0 ||
            !stillNamedAt(parentFd, candidate, held))
            continue;
        copy->folderName = candidate;
        copy->folder = std::move(folder);
    }
    if (!copy->folder.isOpen()) {
        if (result.error.isEmpty())
            result.error = base + QStringLiteral(": ") +
                           QString::fromLocal8Bit(std::strerror(errno ? errno : EEXIST));
        return result;
    }
    const QString folderPath = copy->parent.filePath(QString::fromLatin1(copy->folderName));
    // Made 0700, but an access-control list the folder took from its parent could still let
    // someone else in.
    if (const QString why = aclOthersReason(copy->folder.fd(), 7); !why.isEmpty()) {
        result.error = folderPath + QStringLiteral(": ") + why;
        copy->remove();
        return result;
    }
    CheckedFile file;
    const QString copied =
        file.open(copy->folder, name)
            ? hashFile(packageFd, [&file](const QByteArray& bytes) { return file.write(bytes); })
            : QString();
    bool same = false;
    if (!copied.isEmpty() && file.commit()) {
        PackageFile readBack;
        openPackage(readBack, copy->folder, name);
        same = copied.compare(m_savedDigest, Qt::CaseInsensitive) == 0 && readBack.fd >= 0 &&
               hashFile(readBack.fd).compare(m_savedDigest, Qt::CaseInsensitive) == 0;
        result.notThePackage = !same;
    } else {
        file.cancel();
        result.error = file.errorString();
    }
    if (!same) {
        copy->remove();
        return result;
    }
    result.path = folderPath + QLatin1Char('/') + name;
    m_handOver = std::move(copy);
    watchInstall();
    return result;
}

QString Updater::cacheFolder() {
    // Without a home folder there is none: a download then fails, saved nowhere.
    const QString base = userCacheFolder();
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QLatin1String(cacheFolderName));
}

std::optional<QString> Updater::imageFileName(const AppcastRelease& release) {
    if (!isFileNameSafe(release.version))
        return std::nullopt;
    return QStringLiteral("Brelo-") + release.version + QStringLiteral(".deb");
}

// ---- Updater ------------------------------------------------------------------------------

// A feed being read: its body so far, never more than the ceiling.
struct Updater::Feed {
    QNetworkReply* reply = nullptr;
    QByteArray body;
    bool tooLarge = false;

    // Takes what the reply holds; false once the feed is known to exceed the ceiling.
    bool read() {
        if (tooLarge || announcedLength(reply) > feedCeiling) {
            tooLarge = true;
            return false;
        }
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(feedCeiling + 1 - body.size());
            if (chunk.isEmpty())
                break;
            body.append(chunk);
            if (body.size() > feedCeiling) {
                tooLarge = true;
                body.clear();
                return false;
            }
        }
        return true;
    }
};

// A release file being fetched: written to a temporary file in the cache folder as it
// arrives, hashed on the way, never held in memory.
struct Updater::Download {
    AppcastRelease release;
    QUrl url;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<CheckedFile> file;
    QString path; // where the file goes once verified
    QCryptographicHash digest{QCryptographicHash::Sha256};
    QByteArray head; // the first bytes, until they have shown a package
    bool packageSeen = false;
    qint64 received = 0;
    qint64 limit = imageCeiling;
    qint64 expected = -1;
    qint64 lastPercent = 0;
    bool responseChecked = false;
    bool ended = false;
    std::function<void()> done;
};

Updater::Updater(PreferenceStore& defaults, std::optional<QUrl> appcastURL,
                 UpdaterServices services, QObject* parent)
    : QObject(parent), m_defaults(defaults),
      m_appcastURL(appcastURL ? *appcastURL : defaultAppcastURL()),
      m_services(std::move(services)) {
    m_lastCheck = m_defaults.date(QLatin1String(lastCheckKey));
}

// A copy handed over stays for the installer, which may read it after this process has
// ended; the next start removes it.
Updater::~Updater() = default;

const QUrl& Updater::defaultAppcastURL() {
    static const QUrl url = [] {
        QUrl u;
        u.setScheme(QStringLiteral("https"));
        u.setHost(QString::fromUtf8(build::updateHost));
        u.setPath(QStringLiteral("/download/appcast.json"));
        return u;
    }();
    return url;
}

QStringList Updater::allowedImageSchemes() const {
    if (m_appcastURL.scheme() == QLatin1String("file"))
        return {QStringLiteral("https"), QStringLiteral("file")};
    return {QStringLiteral("https")};
}

void Updater::setState(UpdateState s) {
    m_state = std::move(s);
    emit stateChanged(m_state);
}

QNetworkAccessManager& Updater::network() {
    // Made for the first request: most starts make none.
    if (!m_network)
        m_network = m_services.network ? m_services.network : new QNetworkAccessManager(this);
    return *m_network;
}

QDateTime Updater::now() const {
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

QNetworkRequest Updater::makeRequest(const QUrl& url, int timeoutMs) const {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    if (m_services.tls)
        request.setSslConfiguration(*m_services.tls);
    return request;
}

// An HTTP answer needs a status in 200-299; an answer that is not HTTP counts only for a
// local file address.
bool Updater::responseAccepted(QNetworkReply* reply, const QUrl& url) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        return code >= 200 && code <= 299;
    }
    return url.scheme() == QLatin1String("file");
}

// ---- check --------------------------------------------------------------------------------

bool Updater::isCheckDue() const {
    if (!m_lastCheck)
        return true;
    // A stamp in the future was made by a clock that has since been set back: it says nothing
    // of when the last check was, and counts as none.
    const qint64 since = m_lastCheck->msecsTo(now());
    return since < 0 || since >= qint64(checkInterval * 1000);
}

void Updater::checkIfDue() {
    if (!isCheckDue())
        return;
    QMetaObject::invokeMethod(
        this, [this] { checkInBackground(); }, Qt::QueuedConnection);
}

void Updater::check(bool background, std::function<void()> done) {
    setState(UpdateState::checking());
    auto feed = std::make_shared<Feed>();
    QNetworkReply* reply = network().get(makeRequest(m_appcastURL, feedTimeoutMs));
    reply->setParent(this); // an updater going away takes its requests with it
    reply->setReadBufferSize(readChunk);
    feed->reply = reply;
    // A server that trickles is cut off as one that does not answer.
    endByDeadline(reply, m_services.checkDeadlineMs.value_or(checkDeadlineMs), [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, feed] {
        if (!feed->read())
            reply->abort(); // finishes the check as unreadable
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, feed, background, done] { finishCheck(*feed, background, done); });
}

void Updater::finishCheck(Feed& feed, bool background, const std::function<void()>& done) {
    QNetworkReply* reply = feed.reply;
    reply->deleteLater();
    const bool failed = !feed.tooLarge && reply->error() != QNetworkReply::NoError;
    if (failed || !responseAccepted(reply, m_appcastURL)) {
        setState(UpdateState::checkFailed(localized(updateText::serverUnreachable)));
    } else if (const std::optional<Appcast> cast =
                   feed.read() ? Appcast::decode(feed.body) : std::nullopt;
               !cast || cast->releases.isEmpty()) {
        setState(UpdateState::checkFailed(localized(updateText::unreadable)));
    } else {
        const AppcastRelease& release = cast->releases.first();
        if (!isVersionNewerThan(release.version, currentAppVersion())) {
            setState(UpdateState::upToDate());
        } else if (background &&
                   m_defaults.text(QLatin1String(skippedVersionKey)) == release.version) {
            setState(UpdateState::upToDate());
        } else {
            m_offered = release;
            setState(UpdateState::available(release));
            if (background)
                notifyUpdateAvailable(release.version);
        }
    }
    recordLastCheck();
    if (done)
        done();
}

void Updater::recordLastCheck() {
    const QDateTime stamp = now();
    m_lastCheck = stamp;
    emit lastCheckChanged(stamp);
    m_defaults.setValue(QLatin1String(lastCheckKey), stamp);
}

void Updater::skip(const QString& version) {
    m_defaults.setValue(QLatin1String(skippedVersionKey), version);
    setState(UpdateState::upToDate());
}

void Updater::notifyUpdateAvailable(const QString& version) {
    if (!m_services.notifications)
        return;
    NotificationRequest request;
    request.title = localized(updateText::notificationTitle);
    // The version comes from the feed: one line, bounded.
    request.body = localizedFormat(updateText::notificationBody,
                                   {boundedText(shownText(version), feedVersionLimit)});
    request.userInfo = {{QStringLiteral("brelo.update"), QStringLiteral("1")}};
    request.sound = true;
    request.identifier = QLatin1String(notificationIdentifier);
    m_services.notifications->post(request);
}

// ---- download -----------------------------------------------------------------------------

void Updater::download(const AppcastRelease& release, std::function<void()> done) {
    const QUrl url(release.dmgURL, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !allowedImageSchemes().contains(url.scheme())) {
        setState(UpdateState::downloadFailed(localized(updateText::invalidLink)));
        if (done)
            QTimer::singleShot(0, this, done);
        return;
    }
    setState(UpdateState::downloading(0));

    auto dl = std::make_shared<Download>();
    dl->release = release;
    dl->url = url;
    dl->done = std::move(done);
    dl->limit = m_services.imageCeiling.value_or(imageCeiling);
    if (release.sizeBytes > 0)
        dl->limit = std::min(release.sizeBytes, dl->limit);
    QNetworkReply* reply = network().get(makeRequest(url, imageTimeoutMs));
    reply->setParent(this);
    reply->setReadBufferSize(readChunk);
    dl->reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, dl] { downloadRead(*dl); });
    connect(reply, &QNetworkReply::finished, this, [this, dl] { downloadFinished(*dl); });
    // Counted from the most the download may fetch: a feed announcing a huge size does not
    // stretch it.
    const qint64 deadline =
        qint64(m_services.downloadDeadlineFloorMs.value_or(downloadDeadlineFloorMs)) +
        dl->limit / slowestDownloadBytesPerSecond * 1000;
    endByDeadline(reply, int(std::min<qint64>(deadline, std::numeric_limits<int>::max())),
                  [this, dl] {
                      if (!dl->ended)
                          endDownload(*dl, UpdateState::downloadFailed(
                                               localized(updateText::downloadFailed)));
                  });
}

// The temporary file in the cache folder that becomes the saved package once verified.
bool Updater::startSaving(Download& dl) {
    const QString path = cacheFolder();
    const std::optional<QString> name = imageFileName(dl.release);
    if (path.isEmpty() || !name)
        return false;
    const Folder folder = openUpdatesFolder(path, true);
    if (!folder.isOpen())
        return false;
    dl.file = std::make_unique<CheckedFile>();
    dl.path = folder.filePath(*name);
    return dl.file->open(folder, *name);
}

void Updater::downloadRead(Download& dl) {
    if (dl.ended || !dl.reply)
        return;
    const QString connectionFailure = localized(updateText::downloadFailed);
    // More than the feed allows, or anything but a package, is not the release.
    const QString notTheRelease = localized(updateText::integrity);
    if (!dl.responseChecked) {
        dl.responseChecked = true;
        if (!responseAccepted(dl.reply, dl.url)) {
            endDownload(dl, UpdateState::downloadFailed(connectionFailure));
            return;
        }
        dl.expected = announcedLength(dl.reply);
        if (dl.expected > dl.limit) {
            endDownload(dl, UpdateState::downloadFailed(notTheRelease));
            return;
        }
        if (!startSaving(dl)) {
            endDownload(dl, UpdateState::downloadFailed(connectionFailure));
            return;
        }
    }

    while (dl.reply->bytesAvailable() > 0) {
        const QByteArray chunk = dl.reply->read(readChunk);
        if (chunk.isEmpty())
            break;
        const qint64 before = dl.received;
        dl.received += chunk.size();
        if (dl.received > dl.limit) {
            endDownload(dl, UpdateState::downloadFailed(notTheRelease));
            return;
        }
        if (!dl.packageSeen) {
            dl.head.append(
                chunk.first(std::min(chunk.size(), debianPackageHeadSize - dl.head.size())));
            if (dl.head.size() == debianPackageHeadSize) {
                if (!startsLikeDebianPackage(dl.head)) {
                    endDownload(dl, UpdateState::downloadFailed(notTheRelease));
                    return;
                }
                dl.packageSeen = true;
            }
        }
        dl.digest.addData(chunk);
        if (!dl.file->write(chunk)) {
            endDownload(dl, UpdateState::downloadFailed(connectionFailure));
            return;
        }
        publishProgress(dl, before);
        if (dl.ended) // a subscriber ended this download
            return;
    }
}

// Progress as if counted byte by byte: each whole percent reached is published once, with the
// fraction at the first byte that reached it. Past the announced length the fraction stays
// full and nothing more is published.
void Updater::publishProgress(Download& dl, qint64 before) {
    if (dl.expected <= 0)
        return;
    const double expected = double(dl.expected);
    auto percent = [expected](qint64 n) { return qint64(double(n) / expected * 100.0); };
    qint64 received = before;
    while (percent(dl.received) != dl.lastPercent && dl.lastPercent < 100) {
        qint64 lo = received + 1;
        qint64 hi = dl.received;
        while (lo < hi) {
            const qint64 mid = lo + (hi - lo) / 2;
            if (percent(mid) != dl.lastPercent)
                hi = mid;
            else
                lo = mid + 1;
        }
        dl.lastPercent = percent(lo);
        received = lo;
        setState(UpdateState::downloading(std::clamp(double(lo) / expected, 0.0, 1.0)));
        if (dl.ended)
            return;
    }
}

void Updater::downloadFinished(Download& dl) {
    if (dl.ended || !dl.reply)
        return;
    const QString connectionFailure = localized(updateText::downloadFailed);
    if (dl.reply->error() != QNetworkReply::NoError) {
        endDownload(dl, UpdateState::downloadFailed(connectionFailure));
        return;
    }
    downloadRead(dl); // the response check when no byte came, and whatever is left
    if (dl.ended)
        return;
    if (dl.received == 0) {
        endDownload(dl, UpdateState::downloadFailed(connectionFailure));
        return;
    }
    const QString digest = sha256Hex(dl.digest.result());
    if (!dl.packageSeen || digest.compare(dl.release.sha256, Qt::CaseInsensitive) != 0) {
        endDownload(dl, UpdateState::downloadFailed(localized(updateText::integrity)));
        return;
    }
    // Every byte on disk, or the download failed (a full disk).
    if (!dl.file->commit()) {
        systemLog(QStringLiteral("update package not saved: %1").arg(dl.file->errorString()));
        endDownload(dl, UpdateState::downloadFailed(connectionFailure));
        return;
    }
    m_savedDigest = digest;
    endDownload(dl, UpdateState::downloaded(QUrl::fromLocalFile(dl.path)));
}

void Updater::endDownload(Download& dl, UpdateState outcome) {
    dl.ended = true;
    if (dl.file) {
        dl.file->cancel(); // a file not committed leaves nothing behind
        dl.file.reset();
    }
    if (QNetworkReply* reply = dl.reply) {
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    setState(std::move(outcome));
    if (dl.done)
        QTimer::singleShot(0, this, dl.done);
}

// ---- install and retry ----------------------------------------------------------------------

void Updater::install() {
    const QString missing = localized(updateText::fileMissing);
    if (m_state.kind != UpdateState::Kind::downloaded) {
        setState(UpdateState::downloadFailed(missing));
        return;
    }
    const QFileInfo saved(m_state.file.toLocalFile());
    PackageFile package;
    openPackage(package, openUpdatesFolder(saved.path(), false), saved.fileName());
    if (!package.found) {
        setState(UpdateState::downloadFailed(missing));
        return;
    }
    const HandOver copy = package.fd >= 0 && !m_savedDigest.isEmpty()
                              ? copyForInstaller(package.fd, saved.fileName())
                              : HandOver{{}, {}, true};
    if (copy.path.isEmpty()) {
        if (!copy.notThePackage)
            systemLog(QStringLiteral("update package not handed over: %1").arg(copy.error));
        setState(UpdateState::downloadFailed(
            localized(copy.notThePackage ? updateText::integrity : updateText::downloadFailed)));
        return;
    }
    const QUrl file = QUrl::fromLocalFile(copy.path);
    setState(UpdateState::installing());
    if (m_services.openFile)
        m_services.openFile(file);
    else
        QDesktopServices::openUrl(file);
    setState(UpdateState::idle());
}

void Updater::retry() {
    if (m_offered) {
        const AppcastRelease release = *m_offered;
        QMetaObject::invokeMethod(
            this, [this, release] { download(release); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { check(false); }, Qt::QueuedConnection);
}

} // namespace brelo
