// One-time conversions that carry an older installation's preferences forward.
#pragma once

#include "Drive.h"

#include <QMap>
#include <QString>

namespace brelo {

class PreferenceStore;

// Copies the keys of the legacy domain that the target domain lacks into the target
// store, in one write, and records "adoptedSettingsFrom" = legacy; runs once per target
// domain. Keys the store cannot address are left behind (and logged). Returns the number of
// keys written; 0 when nothing was done or the write failed. The legacy domain is never
// changed.
int migratePreferences(const QString& legacyDomain, PreferenceStore& store,
                       const QString& domain);

// The drive's key before persistent keys: model, "#", capacity in decimal.
QString legacyDriveKey(const Drive& drive);

// A persistent drive key of a drive other than the system's built-in drive: begins with
// "sn:", "md:" or "internal:".
bool isDriveKey(const QString& key);

// The entries of a map whose key is a persistent drive key.
template <typename Map> Map keepPersistentDriveKeys(const Map& map) {
    Map kept;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (isDriveKey(it.key()))
            kept.insert(it.key(), it.value());
    return kept;
}

} // namespace brelo
