// Preference domains on QSettings with a typed JSON format.
#include "PreferenceStore.h"

#include "JsonText.h"
#include "SystemLog.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cmath>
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

// Moves an unreadable file aside so that nothing overwrites it; returns the new name.
QString keepAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        return {};
    return target;
}

// An unreadable file is moved aside: true when that worked and the domain starts empty.
bool setAsideUnreadable(const QString& path) {
    const QString kept = path.isEmpty() ? QString() : keepAside(path);
    if (kept.isEmpty()) {
        systemLog(QStringLiteral("preferences file %1 cannot be read and was left as it is")
                      .arg(path));
        return false;
    }
    systemLog(QStringLiteral("preferences file %1 cannot be read; kept as %2, starting "
                             "from the defaults")
                  .arg(path, kept));
    return true;
}

bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    QByteArray bytes = device.readAll();
    auto* file = qobject_cast<QFile*>(&device);
    const QString path = file ? file->fileName() : QString();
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
    if (doc.isNull() || error.error != QJsonParseError::NoError || !doc.isObject()) {
        // false: status FormatError, the store then refuses to write; true: an empty domain,
        // the next write makes a fresh file
        return setAsideUnreadable(path);
    }
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        QVariant v = decode(it.value());
        if (v.isValid())
            map.insert(it.key(), v);
    }
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), encode(it.value()));
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}

QSettings::Format jsonFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

bool validDomainName(const QString& domain) {
    return !domain.isEmpty() && domain != QLatin1String(".") && domain != QLatin1String("..") &&
           !domain.contains(QLatin1Char('/')) && !domain.contains(QChar(u'\0'));
}

} // namespace

struct PreferenceStore::Impl {
    QString path;
    // null for an invalid domain name, or a file name held by something that is not a file
    std::unique_ptr<QSettings> settings;
    bool lastWriteOk = true;
    // A write failed: QSettings keeps its first error for good, so the next write starts on a
    // fresh object.
    bool failed = false;

    bool writable() const {
        return settings && settings->status() != QSettings::FormatError;
    }

    // Flushes pending changes to disk and records the result.
    void commit(const QString& what) {
        settings->sync();
        lastWriteOk = settings->status() == QSettings::NoError;
        failed = !lastWriteOk;
        if (!lastWriteOk)
            systemLog(QStringLiteral("preferences write failed (%1): %2").arg(what, path));
    }

    // Before a write that follows a failed one: a fresh object, judged on this write alone.
    // The unwritten changes stay in the process's cached copy of the file, which the fresh
    // object shares while the old one still holds it, so they go out with this write (also
    // when there was no file yet).
    void beginWrite() {
        if (std::exchange(failed, false) && settings)
            open();
    }

    void open() {
        // Opening a FIFO or a device waits for a writer, perhaps forever: anything at the
        // file's name that is not a plain file is unreadable.
        const QFileInfo info(path);
        if (info.exists() && !info.isFile() && !setAsideUnreadable(path)) {
            settings.reset();
            return; // no store: nothing is read or written
        }
        auto fresh = std::make_unique<QSettings>(path, jsonFormat());
        fresh->setFallbacksEnabled(false);
        settings = std::move(fresh); // the old object goes only now
    }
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
    d->path = QDir(folder).absoluteFilePath(m_domain + QStringLiteral(".json"));
    d->open();
}

PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::defaultFolder() {
    const QString config = userConfigFolder();
    return config.isEmpty() ? QString() : config + QStringLiteral("/brelo");
}

QString PreferenceStore::filePath() const { return d->path; }
bool PreferenceStore::isValid() const { return d->settings != nullptr; }
bool PreferenceStore::lastWriteSucceeded() const { return d->lastWriteOk; }

QVariant PreferenceStore::value(const QString& key) const {
    if (!d->settings || key.isEmpty())
        return {};
    return d->settings->value(key);
}

bool PreferenceStore::contains(const QString& key) const {
    return d->settings && !key.isEmpty() && d->settings->contains(key);
}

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
    d->beginWrite();
    if (!d->writable() || key.isEmpty() || !isStorable(v)) {
        d->lastWriteOk = false;
        systemLog(QStringLiteral("preferences write refused (%1 in %2)").arg(key, m_domain));
        return;
    }
    d->settings->setValue(key, v);
    d->commit(key);
}

void PreferenceStore::remove(const QString& key) {
    d->beginWrite();
    if (!d->writable() || key.isEmpty()) {
        d->lastWriteOk = false;
        return;
    }
    d->settings->remove(key);
    d->commit(key);
}

QVariantMap PreferenceStore::persistentDomain() const {
    QVariantMap all;
    if (!d->settings)
        return all;
    const QStringList keys = d->settings->allKeys();
    for (const QString& k : keys)
        all.insert(k, d->settings->value(k));
    return all;
}

void PreferenceStore::setPersistentDomain(const QVariantMap& values) {
    d->beginWrite();
    if (!d->writable() || !isStorable(values)) {
        d->lastWriteOk = false;
        systemLog(QStringLiteral("preferences write refused (domain %1)").arg(m_domain));
        return;
    }
    d->settings->clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!it.key().isEmpty())
            d->settings->setValue(it.key(), it.value());
    d->commit(QStringLiteral("whole domain"));
}

void PreferenceStore::removePersistentDomain() {
    d->beginWrite();
    if (!d->settings)
        return;
    if (d->writable()) {
        d->settings->clear();
        d->commit(QStringLiteral("remove domain"));
    }
    if (QFileInfo::exists(d->path) && !QFile::remove(d->path)) {
        d->lastWriteOk = false;
        systemLog(QStringLiteral("preferences file could not be removed: %1").arg(d->path));
    }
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
