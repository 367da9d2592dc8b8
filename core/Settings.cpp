/*
 * Loads the preferences into member fields, announces and persists each later assignment, and
 * applies the per-drive rules for names, switches and keys. load() fills the fields directly and
 * emits nothing; after that, changes go through the setters, which emit, then update the field,
 * then write the store. The drive methods edit a copy of a map and hand it to setAliases or
 * setEnabledDrives, so they follow the same path. migrateKeysV2 needs a list of present drives, so
 * it runs separately from loading.
 */
#include "Settings.h"

#include "Migration.h"
#include "OutsideText.h"
#include "PreferenceStore.h"
#include "SystemLog.h"

#include <algorithm>
#include <limits>

namespace brelo {

namespace {

QString key(const char* k) { return QString::fromLatin1(k); }

// A stored integer as an int; values beyond its range saturate.
int toInt(qint64 v) {
    // Compared while still 64 bits wide, so a stored 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

template <typename T> QVariantMap toVariantMap(const QMap<QString, T>& m) {
    QVariantMap out;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// A stored dictionary whose values are all of one kind; empty when it is missing or any
// value is of another kind.
template <typename T>
QMap<QString, T> typedMap(const std::optional<QVariantMap>& stored, QMetaType::Type kind) {
    QMap<QString, T> out;
    if (!stored)
        return out;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it) {
        // One value of another kind rejects the whole dictionary, including entries already
        // copied, so callers never see a partly loaded map.
        if (it.value().typeId() != kind)
            return {};
        out.insert(it.key(), it.value().value<T>());
    }
    return out;
}

} // namespace

bool defaultUsesFahrenheit(const QString& localeName) {
    // language[_REGION][.codeset][@modifier]; QLocale would fill in a likely region itself.
    const QString name = localeName.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    // The modifier and codeset are cut off first, so "en_US.UTF-8" gives the region "US".
    // "en.UTF-8" has no second section, which leaves the region empty and the answer Celsius.
    const QString region = name.section(QLatin1Char('_'), 1, 1);
    if (language.isEmpty() || language == QLatin1String("C") ||
        language == QLatin1String("POSIX"))
        return false;
    static const QStringList regions = {
        QStringLiteral("US"), QStringLiteral("BS"), QStringLiteral("BZ"), QStringLiteral("KY"),
        QStringLiteral("LR"), QStringLiteral("PW"), QStringLiteral("FM"), QStringLiteral("MH")};
    return regions.contains(region);
}

bool defaultUsesFahrenheit() {
    for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        // The first variable that is set decides alone, even when it names no region: LC_ALL=C
        // with LANG=en_US.UTF-8 gives Celsius.
        if (!value.isEmpty())
            return defaultUsesFahrenheit(value);
    }
    return false;
}

// Takes the switches as arguments rather than reading a Settings object, so readDrives can apply
// the same rule on the worker thread to values captured earlier.
bool isDriveEnabled(const Drive& drive, bool showInternal, const BoolMap& enabled) {
    if (drive.isInternal)
        return showInternal;
    return enabled.value(drive.settingsKey(), true);
}

Settings::Settings(PreferenceStore& store, QObject* parent)
    : Settings(store, LoginItem::forCurrentProgram(), parent) {}

// The store is held by reference and must outlive this object. Loading here emits no signals,
// since nothing can be connected yet.
Settings::Settings(PreferenceStore& store, LoginItem loginItem, QObject* parent)
    : QObject(parent), m_store(store), m_loginItem(std::move(loginItem)) {
    load();
}

Settings::~Settings() = default;

void Settings::load() {
    PreferenceStore& s = m_store;

    m_interval = toInt(s.integer(key(prefkey::refreshInterval)).value_or(prefdefault::interval));

    // Text that fromRaw does not recognise gives the fallback, and the stored text stays as it is.
    const auto storedEnum = [&s]<typename E>(const char* k, E fallback) {
        return fromRaw<E>(s.text(key(k)).value_or(QString())).value_or(fallback);
    };
    m_unit = storedEnum(prefkey::tempUnit,
                        defaultUsesFahrenheit() ? TempUnit::fahrenheit : TempUnit::celsius);
    m_menubarMode = storedEnum(prefkey::menubarMode, MenubarMode::hottest);

    const std::optional<QString> style = s.text(key(prefkey::menubarStyle));
    // The style is settled in three steps: a current name, then one of two legacy names, then the
    // legacy Boolean. A stored name that matches none of them also ends at the Boolean.
    if (style && fromRaw<MenubarStyle>(*style)) {
        m_menubarStyle = *fromRaw<MenubarStyle>(*style);
    } else if (style == QStringLiteral("tempOnly")) {
        m_menubarStyle = MenubarStyle::iconAndTemp;
    } else if (style == QStringLiteral("onlyWhenHot")) {
        m_menubarStyle = MenubarStyle::onlyWhenAbnormal;
    } else {
        const bool showTemp = s.boolean(key(prefkey::showMenubarTemp)).value_or(true);
        m_menubarStyle = showTemp ? MenubarStyle::iconAndTemp : MenubarStyle::iconOnly;
    }
    // Only a style that was stored and differs is rewritten. When none was stored nothing is
    // written, so showMenubarTemp keeps deciding on later starts until the user picks a style.
    if (style && *style != rawValue(m_menubarStyle))
        s.setValue(key(prefkey::menubarStyle), rawValue(m_menubarStyle));

    m_listSort = storedEnum(prefkey::listSort, ListSort::stable);

    m_hoverOpen = s.boolean(key(prefkey::hoverOpen)).value_or(true);

    // A device name kept by an older version is no drive key.
    m_pinnedDriveID = s.text(key(prefkey::pinnedDrive)).value_or(QString());
    // Cleared in memory only; the stored text stays until the pin is next assigned.
    if (m_pinnedDriveID.startsWith(QLatin1String("disk")))
        m_pinnedDriveID.clear();

    m_notifyHigh = s.boolean(key(prefkey::notifyHigh)).value_or(true);

    const std::optional<qint64> threshold = s.integer(key(prefkey::notifyThreshold));
    // Clamped before narrowing, so the cast to int cannot overflow. A stored 95 becomes 90 and is
    // written back; a missing value gives 75 and writes nothing.
    const qint64 clamped = std::clamp<qint64>(threshold.value_or(prefdefault::thresholdC),
                                              prefdefault::thresholdMin, prefdefault::thresholdMax);
    m_thresholdC = int(clamped);
    if (threshold && *threshold != clamped)
        s.setValue(key(prefkey::notifyThreshold), clamped);

    m_notifyHealth = s.boolean(key(prefkey::notifyHealth)).value_or(true);
    m_notifyRecover = s.boolean(key(prefkey::notifyRecover)).value_or(true);

    m_aliases = typedMap<QString>(s.dictionary(key(prefkey::aliases)), QMetaType::QString);
    m_enabled = typedMap<bool>(s.dictionary(key(prefkey::enabledDrives)), QMetaType::Bool);

    m_showInternal = s.boolean(key(prefkey::showBuiltinDrive)).value_or(true);

    // The login item itself is asked, not the stored launchAtLogin value, because the item can be
    // changed outside this program.
    m_launchAtLogin = m_loginItem.status() == LoginItem::enabled;
}

// ---- property assignment: notify, store, write

void Settings::setInterval(int seconds) {
    setIntAndPersist(seconds, IntProperty::interval, key(prefkey::refreshInterval));
}

void Settings::setThresholdC(int celsius) {
    setIntAndPersist(celsius, IntProperty::thresholdC, key(prefkey::notifyThreshold));
}

// The property picks the signal and field while k picks the stored key; nothing checks that they
// belong together, so callers must pass a matching pair. A directly connected receiver that
// assigns the same property from its slot is overwritten once the emit returns.
void Settings::setIntAndPersist(int value, IntProperty property, const QString& k) {
    emit settingsChanged();
    switch (property) {
    case IntProperty::interval:
        emit intervalChanged(value);
        m_interval = value;
        break;
    case IntProperty::thresholdC:
        emit thresholdCChanged(value);
        m_thresholdC = value;
        break;
    }
    // Written as a 64-bit integer, the type that load() reads back through integer().
    m_store.setValue(k, qint64(value));
}

void Settings::setHoverOpen(bool on) {
    setBoolAndPersist(on, BoolProperty::hoverOpen, key(prefkey::hoverOpen));
}
void Settings::setNotifyHigh(bool on) {
    setBoolAndPersist(on, BoolProperty::notifyHigh, key(prefkey::notifyHigh));
}
void Settings::setNotifyHealth(bool on) {
    setBoolAndPersist(on, BoolProperty::notifyHealth, key(prefkey::notifyHealth));
}
void Settings::setNotifyRecover(bool on) {
    setBoolAndPersist(on, BoolProperty::notifyRecover, key(prefkey::notifyRecover));
}

// Works like setIntAndPersist, with the same need for a matching property and key. A new Boolean
// property needs an enumerator, a case here and a read in load().
void Settings::setBoolAndPersist(bool value, BoolProperty property, const QString& k) {
    emit settingsChanged();
    switch (property) {
    case BoolProperty::hoverOpen:
        emit hoverOpenChanged(value);
        m_hoverOpen = value;
        break;
    case BoolProperty::notifyHigh:
        emit notifyHighChanged(value);
        m_notifyHigh = value;
        break;
    case BoolProperty::notifyHealth:
        emit notifyHealthChanged(value);
        m_notifyHealth = value;
        break;
    case BoolProperty::notifyRecover:
        emit notifyRecoverChanged(value);
        m_notifyRecover = value;
        break;
    }
    m_store.setValue(k, value);
}

void Settings::setUnit(TempUnit unit) {
    emit settingsChanged();
    emit unitChanged(unit);
    m_unit = unit;
    // Stored as the raw text that storedEnum turns back into the enumerator on the next load.
    m_store.setValue(key(prefkey::tempUnit), rawValue(unit));
}

void Settings::setMenubarMode(MenubarMode mode) {
    emit settingsChanged();
    emit menubarModeChanged(mode);
    m_menubarMode = mode;
    m_store.setValue(key(prefkey::menubarMode), rawValue(mode));
}

void Settings::setMenubarStyle(MenubarStyle style) {
    emit settingsChanged();
    emit menubarStyleChanged(style);
    m_menubarStyle = style;
    m_store.setValue(key(prefkey::menubarStyle), rawValue(style));
}

void Settings::setListSort(ListSort sort) {
    emit settingsChanged();
    emit listSortChanged(sort);
    m_listSort = sort;
    m_store.setValue(key(prefkey::listSort), rawValue(sort));
}

void Settings::setPinnedDriveID(const QString& k) {
    emit settingsChanged();
    emit pinnedDriveIDChanged(k);
    m_pinnedDriveID = k;
    m_store.setValue(key(prefkey::pinnedDrive), k);
}

void Settings::setAliases(const StringMap& aliases) {
    emit settingsChanged();
    emit aliasesChanged(aliases);
    m_aliases = aliases;
    // Replaces the whole stored dictionary, so an entry missing from the new map is gone from the
    // store too. Callers start from a copy of the current map for that reason.
    m_store.setValue(key(prefkey::aliases), toVariantMap(m_aliases));
}

void Settings::setEnabledDrives(const BoolMap& enabled) {
    emit settingsChanged();
    emit enabledChanged(enabled);
    m_enabled = enabled;
    m_store.setValue(key(prefkey::enabledDrives), toVariantMap(m_enabled));
}

void Settings::setShowInternal(bool on) {
    emit settingsChanged();
    emit showInternalChanged(on);
    m_showInternal = on;
    m_store.setValue(key(prefkey::showBuiltinDrive), on);
}

void Settings::setLaunchAtLogin(bool on) {
    emit settingsChanged();
    emit launchAtLoginChanged(on);
    m_launchAtLogin = on;
    m_store.setValue(key(prefkey::launchAtLogin), on);
    // Set only during the correcting call below. Without this return, that call would register or
    // unregister the item again and could recurse for as long as it failed.
    if (m_syncingLaunch)
        return;
    QString error;
    const bool ok = on ? m_loginItem.registerItem(&error) : m_loginItem.unregisterItem(&error);
    if (ok)
        return;
    systemLog(QStringLiteral("[brelo] launch-at-login failed: %1").arg(error));
    m_syncingLaunch = true;
    // Calls itself so that receivers hear of the correction. If switching on fails and the item is
    // not enabled, they get launchAtLoginChanged(true), then launchAtLoginChanged(false), and the
    // store ends with false.
    setLaunchAtLogin(m_loginItem.status() == LoginItem::enabled);
    m_syncingLaunch = false;
}

// ---- drive rules

// Every source of the name is outside text: shown without control characters.
QString Settings::displayName(const Drive& drive) const {
    const QString alias = m_aliases.value(drive.settingsKey());
    if (!alias.isEmpty())
        return shownText(alias);
    // Only a built-in drive is named after its volume; any other drive falls through to its model
    // even when it has a volume. An empty alias or volume name counts as none.
    if (drive.isInternal && drive.volume && !drive.volume->isEmpty())
        return shownText(*drive.volume);
    return shownText(drive.model);
}

void Settings::setAlias(const QString& name, const Drive& drive) {
    const QString trimmed = name.trimmed();
    const QString model = drive.model.trimmed();
    // The model as it is shown (and offered for editing) restores the default name too.
    const QString shownModel = shownText(drive.model).trimmed();
    StringMap next = m_aliases;
    // Typing the default name removes the alias instead of storing a copy of it: for the model
    // "Disk A", entering " disk a " clears the entry. Both forms of the model are compared because
    // shownText may have changed what the user saw.
    if (!trimmed.isEmpty() && trimmed.compare(model, Qt::CaseInsensitive) != 0 &&
        trimmed.compare(shownModel, Qt::CaseInsensitive) != 0)
        next.insert(drive.settingsKey(), trimmed);
    else
        next.remove(drive.settingsKey());
    // Assigned even when the map is unchanged, so the signals and the write happen on each call.
    setAliases(next);
}

bool Settings::isEnabled(const Drive& drive) const {
    return isDriveEnabled(drive, m_showInternal, m_enabled);
}

void Settings::setEnabled(bool on, const Drive& drive) {
    if (drive.isInternal) {
        setShowInternal(on);
        return;
    }
    BoolMap next = m_enabled;
    next.insert(drive.settingsKey(), on);
    setEnabledDrives(next);
}

// ---- drive-key migration

void Settings::migrateKeysV2(const QList<Drive>& drives) {
    // Returns before the marker is written, so an empty first scan does not use up the single
    // migration.
    if (drives.isEmpty())
        return;
    if (m_store.boolean(key(prefkey::settingsKeyMigratedV2)).value_or(false))
        return;
    // Written before any entry moves, so a receiver that calls this method again from one of the
    // signals below returns at once.
    m_store.setValue(key(prefkey::settingsKeyMigratedV2), true);

    // Counts over the full list, system drives included, so a system drive sharing an old key also
    // makes that key ambiguous.
    auto countWithOldKey = [&drives](const QString& old) {
        qsizetype n = 0;
        for (const Drive& d : drives)
            if (legacyDriveKey(d) == old)
                ++n;
        return n;
    };

    StringMap aliases = m_aliases;
    BoolMap enabled = m_enabled;
    for (const Drive& drive : drives) {
        if (drive.isSystemDrive())
            continue;
        const QString old = legacyDriveKey(drive);
        if (countWithOldKey(old) != 1)
            continue; // identical drives cannot be told apart: their old entries are dropped
        // take() removes the old entry and hands over its value before the insert, which replaces
        // any entry already under the new key.
        if (aliases.contains(old))
            aliases.insert(drive.settingsKey(), aliases.take(old));
        if (enabled.contains(old))
            enabled.insert(drive.settingsKey(), enabled.take(old));
    }
    // Filtered only after the loop, which still has to find the entries under their old keys.
    aliases = keepPersistentDriveKeys(aliases);
    enabled = keepPersistentDriveKeys(enabled);
    // The setters do not compare values themselves, so these checks avoid needless signals and
    // writes.
    if (aliases != m_aliases)
        setAliases(aliases);
    if (enabled != m_enabled)
        setEnabledDrives(enabled);

    if (m_pinnedDriveID.isEmpty())
        return;
    // A pin that already equals a present drive's key needs no conversion.
    for (const Drive& d : drives)
        if (d.settingsKey() == m_pinnedDriveID)
            return;
    // Stays empty unless exactly one drive matches. One match moves the pin to that drive's new
    // key; none or several clear it, since there is no single drive to choose.
    QString pin;
    const Drive* match = nullptr;
    qsizetype matches = 0;
    for (const Drive& d : drives) {
        if (legacyDriveKey(d) == m_pinnedDriveID) {
            match = &d;
            ++matches;
        }
    }
    if (matches == 1)
        pin = match->settingsKey();
    if (pin != m_pinnedDriveID)
        setPinnedDriveID(pin);
}

} // namespace brelo
