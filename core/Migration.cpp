#include "Migration.h"

#include "PreferenceStore.h"
#include "Settings.h"
#include "SystemLog.h"

#include <QFileInfo>

#include <memory>

namespace brelo {

QString legacyDriveKey(const Drive& drive) {
    return drive.model + QLatin1Char('#') + QString::number(drive.capacityBytes);
}

bool isDriveKey(const QString& key) {
    return key.startsWith(QLatin1String("sn:")) || key.startsWith(QLatin1String("md:")) ||
           key.startsWith(QLatin1String("internal:"));
}

namespace {
// A key the store reads back under the same name: the store's settings layer treats "/" as a
// separator and drops empty pieces.
bool isAddressableKey(const QString& key) {
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) &&
           !key.endsWith(QLatin1Char('/')) && !key.contains(QLatin1String("//")) &&
           !key.contains(QLatin1Char('\\'));
}
} // namespace

int migratePreferences(const QString& legacyDomain, PreferenceStore& store,
                       const QString& domain) {
    if (legacyDomain == domain)
        return 0;
    // Both domains live beside the target store's file.
    const QString folder = QFileInfo(store.filePath()).absolutePath();
    PreferenceStore legacy(legacyDomain, folder);
    if (!legacy.isValid() || !store.isValid())
        return 0;
    const QVariantMap old = legacy.persistentDomain();
    if (old.isEmpty())
        return 0;
    std::unique_ptr<PreferenceStore> other;
    if (store.domain() != domain)
        other = std::make_unique<PreferenceStore>(domain, folder);
    PreferenceStore& target = other ? *other : store;
    if (!target.isValid())
        return 0;
    const QString marker = QString::fromLatin1(prefkey::adoptedSettingsFrom);
    if (target.persistentDomain().contains(marker))
        return 0;
    int copied = 0;
    bool adopted = false;
    QStringList skipped;
    // Decided on the domain as it is on disk when written: a key another process wrote
    // meanwhile keeps its value and is not overwritten. The start runs this before its event
    // loop exists and never waits for the lock: while another process holds it, the copy is
    // decided on the latest whole file and written by the loop once the lock is free.
    target.update([&](QVariantMap& current) {
        copied = 0;
        skipped.clear();
        adopted = current.contains(marker);
        if (adopted)
            return;
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            if (!isAddressableKey(it.key()) || !PreferenceStore::isStorable(it.value())) {
                skipped.append(it.key());
            } else if (!current.contains(it.key())) {
                current.insert(it.key(), it.value());
                ++copied;
            }
        }
        current.insert(marker, legacyDomain);
    }, PreferenceStore::LockWait::never);
    if (adopted)
        return 0;
    if (!skipped.isEmpty())
        systemLog(QStringLiteral("preferences of %1 not adopted (keys that cannot be stored): %2")
                      .arg(legacyDomain, skipped.join(QStringLiteral(", "))));
    return target.lastWriteSucceeded() ? copied : 0;
}

} // namespace brelo
