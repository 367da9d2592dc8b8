// The observable model of the user's preferences, on a typed preference store.
//
// Built once per store: reads every key at construction (converting legacy values and
// writing corrected ones back at once), then writes a key on every assignment of its
// property, also when the value does not change.
//
// Change signals are emitted when a property is assigned, BEFORE the new value is stored,
// and carry the new value: a receiver connected directly must use the argument; a queued
// receiver runs later and reads the stored value. settingsChanged() goes out first, for
// observers of the whole object. Main thread only.
#pragma once

#include "Drive.h"
#include "LoginItem.h"

#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>

namespace brelo {

class PreferenceStore;

using StringMap = QMap<QString, QString>;
using BoolMap = QMap<QString, bool>;

// Preference keys of the application's domain.
namespace prefkey {
inline constexpr auto refreshInterval = "refreshInterval";
inline constexpr auto tempUnit = "tempUnit";
inline constexpr auto menubarMode = "menubarMode";
inline constexpr auto menubarStyle = "menubarStyle";
inline constexpr auto showMenubarTemp = "showMenubarTemp"; // legacy, read only
inline constexpr auto listSort = "listSort";
inline constexpr auto hoverOpen = "hoverOpen";
inline constexpr auto pinnedDrive = "pinnedDrive";
inline constexpr auto launchAtLogin = "launchAtLogin"; // written only
inline constexpr auto notifyHigh = "notifyHigh";
inline constexpr auto notifyThreshold = "notifyThreshold";
inline constexpr auto notifyHealth = "notifyHealth";
inline constexpr auto notifyRecover = "notifyRecover";
inline constexpr auto aliases = "aliases";
inline constexpr auto enabledDrives = "enabledDrives";
inline constexpr auto showBuiltinDrive = "showBuiltinDrive";
// Once-only markers of the migrations.
inline constexpr auto adoptedSettingsFrom = "adoptedSettingsFrom";
inline constexpr auto settingsKeyMigratedV2 = "settingsKeyMigratedV2";
} // namespace prefkey

// Defaults and limits.
namespace prefdefault {
inline constexpr int interval = 30;
inline constexpr int thresholdC = 75;
inline constexpr int thresholdMin = 60;
inline constexpr int thresholdMax = 90;
} // namespace prefdefault

// The regional rule: Fahrenheit in US, BS, BZ, KY, LR, PW, FM, MH; Celsius elsewhere and
// for a locale without a region (the C locale, "en.UTF-8"). The region is read from the
// locale name as written ("en_US.UTF-8"); none is guessed from the language.
bool defaultUsesFahrenheit(const QString& localeName);
// The same for the locale the user set for measurements: LC_ALL, else LC_MEASUREMENT, else
// LANG.
bool defaultUsesFahrenheit();

// Whether a drive is switched on: every built-in drive follows the one showInternal; others
// are on unless enabled switches their drive key off.
bool isDriveEnabled(const Drive& drive, bool showInternal, const BoolMap& enabled);

class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(brelo::TempUnit unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(brelo::MenubarMode menubarMode READ menubarMode WRITE setMenubarMode NOTIFY
                   menubarModeChanged)
    Q_PROPERTY(brelo::MenubarStyle menubarStyle READ menubarStyle WRITE setMenubarStyle NOTIFY
                   menubarStyleChanged)
    Q_PROPERTY(brelo::ListSort listSort READ listSort WRITE setListSort NOTIFY listSortChanged)
    Q_PROPERTY(bool hoverOpen READ hoverOpen WRITE setHoverOpen NOTIFY hoverOpenChanged)
    Q_PROPERTY(QString pinnedDriveID READ pinnedDriveID WRITE setPinnedDriveID NOTIFY
                   pinnedDriveIDChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY
                   launchAtLoginChanged)
    Q_PROPERTY(bool notifyHigh READ notifyHigh WRITE setNotifyHigh NOTIFY notifyHighChanged)
    Q_PROPERTY(int thresholdC READ thresholdC WRITE setThresholdC NOTIFY thresholdCChanged)
    Q_PROPERTY(bool notifyHealth READ notifyHealth WRITE setNotifyHealth NOTIFY notifyHealthChanged)
    Q_PROPERTY(
        bool notifyRecover READ notifyRecover WRITE setNotifyRecover NOTIFY notifyRecoverChanged)
    Q_PROPERTY(brelo::StringMap aliases READ aliases WRITE setAliases NOTIFY aliasesChanged)
    Q_PROPERTY(brelo::BoolMap enabled READ enabled WRITE setEnabledDrives NOTIFY enabledChanged)
    Q_PROPERTY(bool showInternal READ showInternal WRITE setShowInternal NOTIFY showInternalChanged)

public:
    // Which property setIntAndPersist / setBoolAndPersist assign.
    enum class IntProperty { interval, thresholdC };
    enum class BoolProperty { hoverOpen, notifyHigh, notifyHealth, notifyRecover };

    // Reads the store as described above. loginItem is the application's login item
    // (LoginItem::forCurrentProgram() in the application; tests give their own).
    explicit Settings(PreferenceStore& store, QObject* parent = nullptr);
    Settings(PreferenceStore& store, LoginItem loginItem, QObject* parent = nullptr);
    ~Settings() override;

    // The store read at construction and written by every change.
    PreferenceStore& store() const { return m_store; }
    const LoginItem& loginItem() const { return m_loginItem; }

    int interval() const { return m_interval; }
    TempUnit unit() const { return m_unit; }
    MenubarMode menubarMode() const { return m_menubarMode; }
    MenubarStyle menubarStyle() const { return m_menubarStyle; }
    ListSort listSort() const { return m_listSort; }
    bool hoverOpen() const { return m_hoverOpen; }
    QString pinnedDriveID() const { return m_pinnedDriveID; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool notifyHigh() const { return m_notifyHigh; }
    int thresholdC() const { return m_thresholdC; }
    bool notifyHealth() const { return m_notifyHealth; }
    bool notifyRecover() const { return m_notifyRecover; }
    StringMap aliases() const { return m_aliases; }
    BoolMap enabled() const { return m_enabled; }
    bool showInternal() const { return m_showInternal; }

    void setInterval(int seconds);
    void setUnit(TempUnit unit);
    void setMenubarMode(MenubarMode mode);
    void setMenubarStyle(MenubarStyle style);
    void setListSort(ListSort sort);
    void setHoverOpen(bool on);
    void setPinnedDriveID(const QString& key);
    // Writes "launchAtLogin", then registers or unregisters the login item; on failure logs
    // "[brelo] launch-at-login failed: <reason>" and sets the switch back to the item's status.
    void setLaunchAtLogin(bool on);
    void setNotifyHigh(bool on);
    // No clamp on assignment.
    void setThresholdC(int celsius);
    void setNotifyHealth(bool on);
    void setNotifyRecover(bool on);
    void setAliases(const StringMap& aliases);
    void setEnabledDrives(const BoolMap& enabled);
    void setShowInternal(bool on);

    // The persisting setters of the integer and Boolean properties: assign, then write the
    // stored value under key.
    void setIntAndPersist(int value, IntProperty property, const QString& key);
    void setBoolAndPersist(bool value, BoolProperty property, const QString& key);

    // The name shown for a drive: the alias under its own key, else a built-in drive's
    // volume name, else its model.
    QString displayName(const Drive& drive) const;
    // Stores the trimmed name as the drive's alias, or removes the alias when the name is
    // empty or the drive's model in any letter case.
    void setAlias(const QString& name, const Drive& drive);
    // Built-in drives follow showInternal; others are on unless switched off.
    bool isEnabled(const Drive& drive) const;
    // A built-in drive sets showInternal (one switch for all of them); others get an entry
    // in enabled.
    void setEnabled(bool on, const Drive& drive);

    // Moves per-drive entries from the old "model#capacity" keys to the persistent drive
    // keys, once per store (marker "settingsKeyMigratedV2"); an empty list does nothing.
    void migrateKeysV2(const QList<Drive>& drives);

signals:
    void settingsChanged();
    void intervalChanged(int seconds);
    void unitChanged(brelo::TempUnit unit);
    void menubarModeChanged(brelo::MenubarMode mode);
    void menubarStyleChanged(brelo::MenubarStyle style);
    void listSortChanged(brelo::ListSort sort);
    void hoverOpenChanged(bool on);
    void pinnedDriveIDChanged(const QString& key);
    void launchAtLoginChanged(bool on);
    void notifyHighChanged(bool on);
    void thresholdCChanged(int celsius);
    void notifyHealthChanged(bool on);
    void notifyRecoverChanged(bool on);
    void aliasesChanged(const brelo::StringMap& aliases);
    void enabledChanged(const brelo::BoolMap& enabled);
    void showInternalChanged(bool on);

private:
    void load();

    PreferenceStore& m_store;
    LoginItem m_loginItem;
    bool m_syncingLaunch = false;
    int m_interval = prefdefault::interval;
    TempUnit m_unit = TempUnit::celsius;
    MenubarMode m_menubarMode = MenubarMode::hottest;
    MenubarStyle m_menubarStyle = MenubarStyle::iconAndTemp;
    ListSort m_listSort = ListSort::stable;
    bool m_hoverOpen = true;
    QString m_pinnedDriveID;
    bool m_launchAtLogin = false;
    bool m_notifyHigh = true;
    int m_thresholdC = prefdefault::thresholdC;
    bool m_notifyHealth = true;
    bool m_notifyRecover = true;
    StringMap m_aliases;
    BoolMap m_enabled;
    bool m_showInternal = true;
};

} // namespace brelo
