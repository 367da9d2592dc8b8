// Typed preference domains: one JSON file per domain under the XDG config folder, written
// atomically. Values keep their kind: integers, Booleans, texts, dictionaries, lists and dates.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace brelo {

class PreferenceStore {
public:
    // The application's own domain.
    static constexpr const char* applicationDomain = "com.korvale.brelo";

    // The store of a named domain; folder defaults to the XDG config folder.
    explicit PreferenceStore(QString domain, QString folder = {});
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    const QString& domain() const { return m_domain; }
    // Path of the domain's file.
    QString filePath() const;

    // Any value; invalid when absent.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    // Typed reads: absent when missing or of another kind (a text is never an integer).
    std::optional<qint64> integer(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    std::optional<QVariantList> list(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;

    // Writes go to disk at once (atomic replace).
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // The whole domain in one operation.
    QVariantMap persistentDomain() const;
    void setPersistentDomain(const QVariantMap& values);
    // Removes every key and the domain's file.
    void removePersistentDomain();

    // Whole domains by name, without keeping a store open.
    static QVariantMap readDomain(const QString& domain, const QString& folder = {});
    static bool domainExists(const QString& domain, const QString& folder = {});
    static bool removeDomain(const QString& domain, const QString& folder = {});

private:
    struct Impl;
    QString m_domain;
    std::unique_ptr<Impl> d;
};

} // namespace brelo
