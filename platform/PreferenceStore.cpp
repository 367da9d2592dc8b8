// Interim in-memory implementation; the file-backed store replaces it.
#include "PreferenceStore.h"

#include <QMap>

namespace brelo {

namespace {
QMap<QString, QVariantMap>& domains() {
    static QMap<QString, QVariantMap> all;
    return all;
}
} // namespace

struct PreferenceStore::Impl {};

PreferenceStore::PreferenceStore(QString domain, QString) : m_domain(std::move(domain)) {}
PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::filePath() const { return {}; }

QVariant PreferenceStore::value(const QString& key) const { return domains()[m_domain].value(key); }
bool PreferenceStore::contains(const QString& key) const { return domains()[m_domain].contains(key); }

std::optional<qint64> PreferenceStore::integer(const QString& key) const {
    QVariant v = value(key);
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    return std::nullopt;
}
std::optional<bool> PreferenceStore::boolean(const QString& key) const {
    QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}
std::optional<QString> PreferenceStore::text(const QString& key) const {
    QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}
std::optional<QVariantMap> PreferenceStore::dictionary(const QString& key) const {
    QVariant v = value(key);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    return std::nullopt;
}
std::optional<QVariantList> PreferenceStore::list(const QString& key) const {
    QVariant v = value(key);
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    return std::nullopt;
}
std::optional<QDateTime> PreferenceStore::date(const QString& key) const {
    QVariant v = value(key);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return std::nullopt;
}

void PreferenceStore::setValue(const QString& key, const QVariant& v) { domains()[m_domain][key] = v; }
void PreferenceStore::remove(const QString& key) { domains()[m_domain].remove(key); }
QVariantMap PreferenceStore::persistentDomain() const { return domains()[m_domain]; }
void PreferenceStore::setPersistentDomain(const QVariantMap& values) { domains()[m_domain] = values; }
void PreferenceStore::removePersistentDomain() { domains().remove(m_domain); }

QVariantMap PreferenceStore::readDomain(const QString& domain, const QString&) {
    return domains().value(domain);
}
bool PreferenceStore::domainExists(const QString& domain, const QString&) {
    return domains().contains(domain);
}
bool PreferenceStore::removeDomain(const QString& domain, const QString&) {
    return domains().remove(domain) > 0;
}

} // namespace brelo
