// Preference domains: typed JSON files, each written whole by the checked writer.
#include "PreferenceStore.h"

#include "JsonText.h"
#include "SharedFile.h"
#include "SystemLog.h"
#include "UserFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>

namespace brelo {

namespace {

const QString kDateTag = QStringLiteral("$date");
const QString kDoubleTag = QStringLiteral("$double");
const QString kDataTag = QStringLiteral("$data");

bool isIntegral(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QString escapeKey(const QString& key) {
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}

QString unescapeKey(const QString& key) {
    return key.startsWith(QLatin1String("$$")) ? key.mid(1) : key;
}

QJsonValue encode(const QVariant& v);

QJsonObject encodeMap(const QVariantMap& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(escapeKey(it.key()), encode(it.value()));
    return o;
}

QJsonValue encode(const QVariant& v) {
    const int type = v.typeId();
    if (type == QMetaType::Bool)
        return v.toBool();
    if (isIntegral(type))
        return QJsonValue(v.toLongLong());
    if (type == QMetaType::Double || type == QMetaType::Float) {
        double d = v.toDouble();
        return QJsonObject{{kDoubleTag, std::isfinite(d) ? QJsonValue(d) : QJsonValue()}};
    }
    if (type == QMetaType::QString)
        return v.toString();
    if (type == QMetaType::QDateTime)
        return QJsonObject{
            {kDateTag, v.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    if (type == QMetaType::QByteArray)
        return QJsonObject{{kDataTag, QString::fromLatin1(v.toByteArray().toBase64())}};
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash)
        return encodeMap(v.toMap());
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        QJsonArray a;
        for (const QVariant& e : v.toList())
            a.append(encode(e));
        return a;
    }
    return QJsonValue(); // not storable; isStorable keeps such values out
}

QVariant decode(const QJsonValue& j) {
    switch (j.type()) {
    case QJsonValue::Bool:
        return j.toBool();
    case QJsonValue::Double: {
        // The parser keeps integer literals exact; anything else reads as a double.
        QVariant raw = j.toVariant();
        if (isIntegral(raw.typeId()))
            return QVariant(raw.toLongLong());
        return raw;
    }
    case QJsonValue::String:
        return j.toString();
    case QJsonValue::Array: {
        QVariantList l;
        for (const QJsonValue& e : j.toArray())
            l.append(decode(e));
        return l;
    }
    case QJsonValue::Object: {
        QJsonObject o = j.toObject();
        if (o.size() == 1) {
            const QString tag = o.begin().key();
            const QJsonValue inner = o.begin().value();
            if (tag == kDateTag && inner.isString()) {
                QDateTime t = QDateTime::fromString(inner.toString(), Qt::ISODateWithMs);
                if (t.isValid())
                    return t;
            } else if (tag == kDoubleTag && (inner.isDouble() || inner.isNull())) {
                return inner.isNull() ? std::numeric_limits<double>::quiet_NaN()
                                      : inner.toDouble();
            } else if (tag == kDataTag && inner.isString()) {
                const QString text = inner.toString();
                QByteArray::FromBase64Result bytes =
                    QByteArray::fromBase64Encoding(text.toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
                if (bytes && text.size() % 4 == 0)
                    return std::move(bytes.decoded);
            }
        }
        QVariantMap m;
        for (auto it = o.begin(); it != o.end(); ++it)
            m.insert(unescapeKey(it.key()), decode(it.value()));
        return m;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

// The preferences file is a few kilobytes; one a thousand times larger is not Brelo's and is
// set aside unread, as an unreadable one is.
constexpr qint64 fileLimit = 1 << 20;

// Parses the file's bytes; false when they are not one JSON object.
bool parseJson(QByteArray bytes, const QString& path, QVariantMap& map) {
    QJsonParseError error{};
    QJsonDocument doc;
    if (firstRawControlInString(bytes) < 0) {
        if (const int wide = nullOutWideIntegers(bytes))
            systemLog(QStringLiteral("preferences file %1: %2 number(s) outside the 64-bit "
                                     "range left unread")
                          .arg(path)
                          .arg(wide));
        doc = QJsonDocument::fromJson(bytes, &error);
    }
    if (doc.isNull() || error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        QVariant v = decode(it.value());
        if (v.isValid())
            map.insert(it.key(), v);
    }
    return true;
}

QByteArray toJson(const QVariantMap& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), encode(it.value()));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool validDomainName(const QString& domain) {
    return !domain.isEmpty() && domain != QLatin1String(".") && domain != QLatin1String("..") &&
           !domain.contains(QLatin1Char('/')) && !domain.contains(QChar(u'\0'));
}

// How long a write waits while another process writes the same domain, where it may wait at
// all. While the application object exists no write waits (a wait would hold its event loop):
// the changes stay in the process (seen by every store on the domain) and go out once the lock
// is free, tried in short steps from the event loop. As the application quits, and as the last
// store on a domain goes, the lock is waited for this long at most, and a quit waits once.
constexpr int lockWaitMs = 5000;
// A failed write is tried again after this long, then after twice as long each time, up to
// the longest delay.
constexpr int firstRetryMs = 1000;
constexpr int longestRetryMs = 64000;
// A write that found the lock held is tried again after this long, then after twice as long
// each time, up to the longest step: the change is on disk soon after the lock is free.
constexpr int firstLockStepMs = 10;
constexpr int longestLockStepMs = 250;

// The end of the one wait for the lock that a quit allows; none before the quit.
QMutex quitMutex;
std::optional<QDeadlineTimer> quitDeadline;

// How long a write at the end may wait for the lock: what is left of the quit's wait once the
// application quits, the whole wait otherwise.
int endWaitMs() {
    const QMutexLocker lock(&quitMutex);
    if (!quitDeadline)
        return lockWaitMs;
    return int(std::clamp<qint64>(quitDeadline->remainingTime(), 0, lockWaitMs));
}

void startQuitWait() {
    const QMutexLocker lock(&quitMutex);
    if (!quitDeadline)
        quitDeadline = QDeadlineTimer(lockWaitMs);
}

struct DomainFile;

// The domains whose changes are not on disk yet, written again later: on timers of the
// application's event loop (armed when the application object exists), and once more as the
// application quits. A write that failed is tried again after a second, then after longer and
// longer; one that found the lock held, in short steps until the lock is free.
class WriteRetries {
public:
    enum class Reason { failed, lockHeld };

    static WriteRetries& shared() {
        // Never destroyed: the last stores go while the process ends.
        static WriteRetries* retries = new WriteRetries;
        return *retries;
    }
    void add(const std::weak_ptr<DomainFile>& file, Reason reason);
    // Writes every domain that waits for this reason now.
    void retryNow(Reason reason);
    // Writes every waiting domain as the application quits, waiting for the lock once.
    void retryAtQuit();
    // Starts the timers of what waits when an application object is there.
    void arm();
    // A new application object: a start asked of the one before it is gone with it.
    void armAnew() {
        {
            const QMutexLocker lock(&m_mutex);
            m_queues[0].armed = m_queues[1].armed = false;
        }
        arm();
    }

private:
    struct Queue {
        QList<std::weak_ptr<DomainFile>> files;
        int firstMs, longestMs, delayMs;
        bool armed = false;
        QPointer<QTimer> timer;
    };
    Queue& queue(Reason reason) { return m_queues[reason == Reason::failed ? 0 : 1]; }
    void startTimer(Reason reason);
    // Takes the domains that wait in the queue; empty while a retry runs.
    QList<std::shared_ptr<DomainFile>> take(Queue& q);
    // Writes each domain, none waiting for the lock, or (at the quit) each within what is left
    // of the quit's one wait.
    void retry(const QList<std::shared_ptr<DomainFile>>& due, bool atQuit);

    QMutex m_mutex;
    Queue m_queues[2] = {{{}, firstRetryMs, longestRetryMs, firstRetryMs, false, {}},
                         {{}, firstLockStepMs, longestLockStepMs, firstLockStepMs, false, {}}};
    bool m_retrying = false;
    // The application object whose quit writes what waits.
    QPointer<QCoreApplication> m_quitHooked;
};

// One domain's file as this process knows it, shared by every store on it. Changes not yet
// on disk (a write failed) are kept apart, so that they go out with the next write on top of
// what the file holds then, or with a later try of their own.
//
// Writes of one domain are ordered between processes by a lock file beside it ("." domain
// ".lock"), held from the file's reread to its rename: each write puts its changes on top of
// the file as the last write left it.
struct DomainFile : std::enable_shared_from_this<DomainFile> {
    ~DomainFile();

    QMutex mutex;
    QString folder;
    QString name;
    QString lockName;
    QString path;
    // A write failed and none succeeded since; said once, when it first failed.
    bool failing = false;
    QVariantMap onDisk;
    QByteArray identity; // of the file last read or written; empty for none
    QVariantMap changed;
    QSet<QString> removed;
    bool cleared = false;
    // The file could neither be read nor set aside: it is never overwritten.
    bool unreadable = false;
    // The first read is done: what the process knows is more than the defaults.
    bool loaded = false;
    // Leftover temporary files were seen while another process held the lock: they go at the
    // next write, under the lock.
    bool leftoversDue = false;
    // Since when the changes wait for a lock another process holds; whether that was said.
    QElapsedTimer lockHeldSince;
    bool lockWaitTold = false;

    QVariantMap view() const {
        QVariantMap all = cleared ? QVariantMap() : onDisk;
        for (const QString& key : removed)
            all.remove(key);
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            all.insert(it.key(), it.value());
        return all;
    }

    bool hasChanges() const { return cleared || !changed.isEmpty() || !removed.isEmpty(); }

    // Moves what is at the name aside so that nothing overwrites it; the new name, or empty.
    QString keepAside(const Folder& at) {
        const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
        QString target = name + QStringLiteral(".corrupt-") + stamp;
        for (int n = 1; !fileIdentityAt(at, target).isEmpty(); ++n)
            target = name + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') +
                     QString::number(n);
        return renameAt(at, name, target) ? at.filePath(target) : QString();
    }

    // What is at the name is not a preferences file Brelo can use: moved aside, and the domain
    // goes on from what the process knows (nothing, at the first read).
    void setAside(const Folder& at, const QString& why) {
        const QString kept = keepAside(at);
        if (kept.isEmpty()) {
            unreadable = true;
            systemLog(QStringLiteral("preferences file %1 %2 and was left as it is")
                          .arg(path, why));
            return;
        }
        identity.clear();
        systemLog(QStringLiteral("preferences file %1 %2; kept as %3, %4")
                      .arg(path, why, kept,
                           loaded ? QStringLiteral("the settings in use are written anew")
                                  : QStringLiteral("starting from the defaults")));
    }

    // Reads the file again when it is not the one last read or written, or always.
    void refresh(const Folder& at, bool always = false) {
        const QByteArray now = fileIdentityAt(at, name);
        if (!always && !unreadable && now == identity)
            return;
        unreadable = false;
        const FileRead read = readFileAt(at, name, fileLimit);
        QVariantMap parsed;
        switch (read.outcome) {
        case FileRead::Outcome::missing:
            onDisk.clear();
            identity.clear();
            return;
        case FileRead::Outcome::read:
            if (parseJson(read.bytes, path, parsed)) {
                onDisk = std::move(parsed);
                identity = read.identity;
                return;
            }
            setAside(at, QStringLiteral("cannot be read"));
            return;
        case FileRead::Outcome::notAFile:
            setAside(at, QStringLiteral("is not a plain file"));
            return;
        case FileRead::Outcome::tooLarge:
            setAside(at, QStringLiteral("is larger than %1 bytes").arg(fileLimit));
            return;
        case FileRead::Outcome::failed:
            unreadable = true;
            systemLog(QStringLiteral("preferences file %1 cannot be read (%2) and was left as "
                                     "it is")
                          .arg(path, read.error));
            return;
        }
    }

    // Reads the file again without the lock when it is new and a whole preferences file (a
    // writer renames its file into place whole); anything else is left for the next write under
    // the lock to set aside.
    void peek(const Folder& at) {
        if (unreadable || fileIdentityAt(at, name) == identity)
            return;
        const FileRead read = readFileAt(at, name, fileLimit);
        QVariantMap parsed;
        if (read.outcome == FileRead::Outcome::read && parseJson(read.bytes, path, parsed)) {
            onDisk = std::move(parsed);
            identity = read.identity;
        } else if (read.outcome == FileRead::Outcome::missing) {
            onDisk.clear();
            identity.clear();
        }
    }

    // Reads the file, when its folder is there and may be used.
    void load() {
        const Folder at = openOwnFolder(folder, false);
        if (at.isOpen()) {
            removeLeftovers(at);
            refresh(at);
        }
        loaded = true;
    }

    // Removes the temporary files of writes that a crash or a signal cut short. Under the lock,
    // so that no other process's write under way loses its file; while another process holds
    // it they wait for the next write (the open never waits).
    void removeLeftovers(const Folder& at) {
        if (leftoverTemporaries(at, name).isEmpty())
            return;
        QString error;
        bool held = false;
        const FileLock lock = FileLock::take(at, lockName, 0, &error, &held);
        if (!lock.isHeld()) {
            if (held)
                leftoversDue = true;
            else
                systemLog(QStringLiteral("temporary files of %1 left as they are: %2")
                              .arg(path, error));
            return;
        }
        removeLeftoversLocked(at);
    }

    void removeLeftoversLocked(const Folder& at) {
        leftoversDue = false;
        if (const int gone = removeLeftoverTemporaries(at, name))
            systemLog(QStringLiteral("removed %1 temporary file(s) of %2 left by a write cut short")
                          .arg(gone)
                          .arg(path));
    }

    // Puts the changes on disk, under the lock and on top of the file as it is then; merge,
    // when given, first turns that into the changes (once, also when the write cannot be
    // made). Waits at most waitMs for the lock. False, with the reason in *error and the
    // changes kept, when that failed; *lockHeld tells that another process held the lock.
    bool put(QString* error, const std::function<void()>& merge, int waitMs, bool* lockHeld) {
        *lockHeld = false;
        auto merged = [&merge] {
            if (merge)
                merge();
        };
        const Folder at = openOwnFolder(folder, true);
        if (!at.isOpen()) {
            merged();
            *error = path + QStringLiteral(": its folder cannot be used");
            return false;
        }
        const FileLock lock = FileLock::take(at, lockName, waitMs, error, lockHeld);
        if (!lock.isHeld()) {
            // The changes are made on the latest whole file and wait for the lock.
            if (*lockHeld)
                peek(at);
            merged();
            return false;
        }
        if (leftoversDue)
            removeLeftoversLocked(at);
        // Always read again: another process may have written since, in the same clock tick.
        refresh(at, true);
        merged();
        if (!hasChanges())
            return true;
        if (unreadable) {
            *error = path + QStringLiteral(": the file there cannot be read");
            return false;
        }
        const QVariantMap all = view();
        const QByteArray bytes = toJson(all);
        if (bytes.size() > fileLimit) {
            *error = path + QStringLiteral(": larger than %1 bytes").arg(fileLimit);
            return false;
        }
        if (!writeFileAt(at, name, bytes, error))
            return false;
        onDisk = all;
        changed.clear();
        removed.clear();
        cleared = false;
        identity = fileIdentityAt(at, name);
        return true;
    }

    // Puts the changes on disk, waiting at most waitMs for the lock (as the application object
    // allows when negative); false, with the changes kept and tried again later, when that
    // failed. A failure is said once, until a write succeeds again. Changes that did not wait
    // for a lock another process holds are no failure: they are written once it is free (said
    // when that takes longer than a write could wait).
    bool write(const QString& what, const std::function<void()>& merge = {}, int waitMs = -1) {
        if (!merge && !hasChanges())
            return true;
        if (waitMs < 0)
            waitMs = QCoreApplication::instance() ? 0 : lockWaitMs;
        QString error;
        bool lockHeld = false;
        if (put(&error, merge, waitMs, &lockHeld)) {
            lockHeldSince.invalidate();
            const bool waitWasTold = std::exchange(lockWaitTold, false);
            if (std::exchange(failing, false) || waitWasTold)
                systemLog(QStringLiteral("preferences written again: %1 holds every change")
                              .arg(path));
            return true;
        }
        if (lockHeld && waitMs == 0) {
            if (!lockHeldSince.isValid())
                lockHeldSince.start();
            else if (lockHeldSince.elapsed() >= lockWaitMs && !std::exchange(lockWaitTold, true))
                systemLog(QStringLiteral("preferences write waits (%1): %2; the changes are "
                                         "written once it is free")
                              .arg(what, error));
            WriteRetries::shared().add(weak_from_this(), WriteRetries::Reason::lockHeld);
            return true;
        }
        lockHeldSince.invalidate();
        if (!std::exchange(failing, true))
            systemLog(QStringLiteral("preferences write failed (%1): %2").arg(what, error));
        WriteRetries::shared().add(weak_from_this(), WriteRetries::Reason::failed);
        return false;
    }

    // The file's removal; false when it stays.
    bool removeFile() {
        const Folder at = openOwnFolder(folder, false);
        if (!at.isOpen())
            return !QFileInfo::exists(path);
        FileLock lock = FileLock::take(at, lockName, lockWaitMs);
        if (::unlinkat(at.fd(), QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT) {
            onDisk.clear();
            identity.clear();
            changed.clear();
            removed.clear();
            cleared = false;
            failing = false;
            // The domain goes with its lock file; a process that waits on it takes a new one.
            lock.removeFile();
            return true;
        }
        return false;
    }

    // The folder, made when asked; a folder that fails the rule for Brelo's folders is not
    // used (said once), and one that is not there yet is simply empty.
    Folder openOwnFolder(const QString& at, bool create) {
        if (create)
            return openOwnFolderOrSay(at);
        if (!QFileInfo::exists(at) && !QFileInfo(at).isSymLink())
            return {};
        return openOwnFolderOrSay(at);
    }
};

// The last store on the domain is gone: changes still waiting get one more try.
DomainFile::~DomainFile() {
    if (!hasChanges())
        return;
    QString error;
    bool lockHeld = false;
    QStringList keys = changed.keys() + removed.values();
    keys.sort();
    if (put(&error, {}, endWaitMs(), &lockHeld)) {
        if (failing || lockWaitTold)
            systemLog(QStringLiteral("preferences written again: %1 holds every change").arg(path));
    } else {
        systemLog(QStringLiteral("preferences not written before the end (%1); changes lost: %2")
                      .arg(error, cleared ? QStringLiteral("the whole domain")
                                          : keys.join(QStringLiteral(", "))));
    }
}

void WriteRetries::add(const std::weak_ptr<DomainFile>& file, Reason reason) {
    {
        const QMutexLocker lock(&m_mutex);
        QList<std::weak_ptr<DomainFile>>& files = queue(reason).files;
        const auto same = [&file](const std::weak_ptr<DomainFile>& other) {
            return !other.owner_before(file) && !file.owner_before(other);
        };
        if (std::find_if(files.cbegin(), files.cend(), same) == files.cend())
            files.append(file);
        if (m_retrying)
            return;
    }
    arm();
}

void WriteRetries::arm() {
    QCoreApplication* app = QCoreApplication::instance();
    for (const Reason reason : {Reason::failed, Reason::lockHeld}) {
        {
            const QMutexLocker lock(&m_mutex);
            Queue& q = queue(reason);
            if (!app || q.armed || q.files.isEmpty())
                continue;
            q.armed = true;
        }
        // On the application's thread, from its event loop.
        QMetaObject::invokeMethod(app, [this, reason] { startTimer(reason); }, Qt::QueuedConnection);
    }
}

void WriteRetries::startTimer(Reason reason) {
    QCoreApplication* app = QCoreApplication::instance();
    Queue& q = queue(reason);
    if (!q.timer) {
        q.timer = new QTimer(app);
        q.timer->setSingleShot(true);
        q.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(q.timer, &QTimer::timeout, q.timer, [this, reason] { retryNow(reason); });
    }
    if (m_quitHooked != app) {
        // Once more as the application quits.
        m_quitHooked = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { retryAtQuit(); });
    }
    const QMutexLocker lock(&m_mutex);
    q.timer->start(q.delayMs);
}

QList<std::shared_ptr<DomainFile>> WriteRetries::take(Queue& q) {
    QList<std::shared_ptr<DomainFile>> due;
    for (const std::weak_ptr<DomainFile>& file : std::as_const(q.files))
        if (std::shared_ptr<DomainFile> held = file.lock())
            due.append(std::move(held));
    q.files.clear();
    return due;
}

void WriteRetries::retry(const QList<std::shared_ptr<DomainFile>>& due, bool atQuit) {
    for (const std::shared_ptr<DomainFile>& file : due) {
        const QMutexLocker lock(&file->mutex);
        file->write(QStringLiteral("retry"), {}, atQuit ? endWaitMs() : 0);
    }
}

void WriteRetries::retryNow(Reason reason) {
    QList<std::shared_ptr<DomainFile>> due;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_retrying)
            return;
        m_retrying = true;
        due = take(queue(reason));
    }
    retry(due, false);
    {
        const QMutexLocker lock(&m_mutex);
        m_retrying = false;
        Queue& q = queue(reason);
        q.armed = false;
        q.delayMs = q.files.isEmpty() ? q.firstMs : std::min(q.delayMs * 2, q.longestMs);
    }
    // A domain whose last store went while it was tried goes with this list.
    due.clear();
    arm();
}

void WriteRetries::retryAtQuit() {
    QList<std::shared_ptr<DomainFile>> due;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_retrying)
            return;
        m_retrying = true;
        due = take(m_queues[0]) + take(m_queues[1]);
    }
    if (!due.isEmpty())
        startQuitWait();
    retry(due, true);
    {
        const QMutexLocker lock(&m_mutex);
        m_retrying = false;
        for (Queue& q : m_queues) {
            q.armed = false;
            q.delayMs = q.firstMs;
        }
    }
    due.clear();
    arm();
}

// Changes that failed or waited before the application object existed are tried again from
// its loop; a quit of an earlier one no longer counts.
void armWriteRetries() {
    {
        const QMutexLocker lock(&quitMutex);
        quitDeadline.reset();
    }
    WriteRetries::shared().armAnew();
}
Q_COREAPP_STARTUP_FUNCTION(armWriteRetries)

// The domain files in use in this process, by path.
std::shared_ptr<DomainFile> sharedDomainFile(const QString& folder, const QString& domain) {
    const QString name = domain + QStringLiteral(".json");
    static QMutex mutex;
    static QHash<QString, std::weak_ptr<DomainFile>> files;
    const QString path = QDir(folder).absoluteFilePath(name);
    const QMutexLocker lock(&mutex);
    std::shared_ptr<DomainFile> file = files.value(path).lock();
    if (!file) {
        // Domains no store holds any more are forgotten (read again when next opened).
        files.removeIf([](const auto& entry) { return entry.value().expired(); });
        file = std::make_shared<DomainFile>();
        file->folder = QDir(folder).absolutePath();
        file->name = name;
        file->lockName = QLatin1Char('.') + domain + QStringLiteral(".lock");
        file->path = path;
        files.insert(path, file);
    }
    return file;
}

} // namespace

struct PreferenceStore::Impl {
    std::shared_ptr<DomainFile> file;
    bool lastWriteOk = true;
};

PreferenceStore::PreferenceStore(QString domain, QString folder)
    : m_domain(std::move(domain)), d(std::make_unique<Impl>()) {
    if (folder.isEmpty())
        folder = defaultFolder();
    if (folder.isEmpty()) {
        // Never a folder at the filesystem's root in place of the home's.
        static std::once_flag told;
        std::call_once(told, [] {
            systemLog(QStringLiteral("preferences cannot be kept (no home folder); changes "
                                     "last until Brelo quits"));
        });
        return;
    }
    if (!validDomainName(m_domain))
        return;
    d->file = sharedDomainFile(folder, m_domain);
    const QMutexLocker lock(&d->file->mutex);
    d->file->load();
}

PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::defaultFolder() {
    const QString config = userConfigFolder();
    return config.isEmpty() ? QString() : config + QStringLiteral("/brelo");
}

QString PreferenceStore::filePath() const { return d->file ? d->file->path : QString(); }
bool PreferenceStore::isValid() const { return d->file != nullptr; }
bool PreferenceStore::lastWriteSucceeded() const { return d->lastWriteOk; }

QVariant PreferenceStore::value(const QString& key) const {
    if (!d->file || key.isEmpty())
        return {};
    const QMutexLocker lock(&d->file->mutex);
    const DomainFile& f = *d->file;
    if (const auto it = f.changed.constFind(key); it != f.changed.cend())
        return *it;
    if (f.cleared || f.removed.contains(key))
        return {};
    return f.onDisk.value(key);
}

bool PreferenceStore::contains(const QString& key) const { return value(key).isValid(); }

std::optional<qint64> PreferenceStore::integer(const QString& key) const {
    const QVariant v = value(key);
    if (isIntegral(v.typeId()))
        return v.toLongLong();
    return std::nullopt;
}

std::optional<bool> PreferenceStore::boolean(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<QString> PreferenceStore::text(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<QVariantMap> PreferenceStore::dictionary(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantHash)
        return v.toMap();
    return std::nullopt;
}

std::optional<QVariantList> PreferenceStore::list(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return v.toList();
    return std::nullopt;
}

std::optional<QDateTime> PreferenceStore::date(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return std::nullopt;
}

bool PreferenceStore::isStorable(const QVariant& v) {
    const int type = v.typeId();
    if (type == QMetaType::ULongLong || type == QMetaType::ULong)
        return v.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    if (type == QMetaType::Bool || isIntegral(type) || type == QMetaType::Double ||
        type == QMetaType::Float || type == QMetaType::QString || type == QMetaType::QByteArray ||
        type == QMetaType::QStringList)
        return true;
    if (type == QMetaType::QDateTime)
        return v.toDateTime().isValid();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
        const QVariantMap m = v.toMap();
        for (const QVariant& e : m)
            if (!isStorable(e))
                return false;
        return true;
    }
    if (type == QMetaType::QVariantList) {
        for (const QVariant& e : v.toList())
            if (!isStorable(e))
                return false;
        return true;
    }
    return false;
}

void PreferenceStore::setValue(const QString& key, const QVariant& v) {
    if (!d->file || key.isEmpty() || !isStorable(v)) {
        d->lastWriteOk = false;
        systemLog(QStringLiteral("preferences write refused (%1 in %2)").arg(key, m_domain));
        return;
    }
    const QMutexLocker lock(&d->file->mutex);
    d->file->removed.remove(key);
    d->file->changed.insert(key, v);
    d->lastWriteOk = d->file->write(key);
}

void PreferenceStore::remove(const QString& key) {
    if (!d->file || key.isEmpty()) {
        d->lastWriteOk = false;
        return;
    }
    const QMutexLocker lock(&d->file->mutex);
    d->file->changed.remove(key);
    d->file->removed.insert(key);
    d->lastWriteOk = d->file->write(key);
}

void PreferenceStore::update(const std::function<void(QVariantMap&)>& change,
                             LockWait lockWait) {
    if (!d->file) {
        d->lastWriteOk = false;
        return;
    }
    const QMutexLocker lock(&d->file->mutex);
    DomainFile& f = *d->file;
    bool refused = false;
    const int waitMs = lockWait == LockWait::never ? 0 : -1;
    d->lastWriteOk = f.write(QStringLiteral("several keys"), [&f, &change, &refused] {
        const QVariantMap before = f.view();
        QVariantMap after = before;
        change(after);
        if (!isStorable(after)) {
            refused = true;
            return;
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!after.contains(it.key())) {
                f.changed.remove(it.key());
                f.removed.insert(it.key());
            }
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!it.key().isEmpty() && before.value(it.key()) != it.value()) {
                f.removed.remove(it.key());
                f.changed.insert(it.key(), it.value());
            }
    }, waitMs);
    if (refused) {
        d->lastWriteOk = false;
        systemLog(QStringLiteral("preferences write refused (domain %1)").arg(m_domain));
    }
}

QVariantMap PreferenceStore::persistentDomain() const {
    if (!d->file)
        return {};
    const QMutexLocker lock(&d->file->mutex);
    return d->file->view();
}

void PreferenceStore::setPersistentDomain(const QVariantMap& values) {
    if (!d->file || !isStorable(values)) {
        d->lastWriteOk = false;
        systemLog(QStringLiteral("preferences write refused (domain %1)").arg(m_domain));
        return;
    }
    const QMutexLocker lock(&d->file->mutex);
    DomainFile& f = *d->file;
    f.cleared = true;
    f.removed.clear();
    f.changed.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!it.key().isEmpty())
            f.changed.insert(it.key(), it.value());
    d->lastWriteOk = f.write(QStringLiteral("whole domain"));
}

void PreferenceStore::removePersistentDomain() {
    if (!d->file)
        return;
    const QMutexLocker lock(&d->file->mutex);
    DomainFile& f = *d->file;
    f.cleared = true;
    f.changed.clear();
    f.removed.clear();
    d->lastWriteOk = f.removeFile();
    if (!d->lastWriteOk)
        systemLog(QStringLiteral("preferences file could not be removed: %1").arg(f.path));
}

QVariantMap PreferenceStore::readDomain(const QString& domain, const QString& folder) {
    return PreferenceStore(domain, folder).persistentDomain();
}

bool PreferenceStore::domainExists(const QString& domain, const QString& folder) {
    PreferenceStore store(domain, folder);
    return store.isValid() && QFileInfo::exists(store.filePath());
}

bool PreferenceStore::removeDomain(const QString& domain, const QString& folder) {
    PreferenceStore store(domain, folder);
    if (!store.isValid())
        return false;
    store.removePersistentDomain();
    return !QFileInfo::exists(store.filePath());
}

} // namespace brelo
