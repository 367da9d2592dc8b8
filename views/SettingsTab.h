// The tabs of the Settings window: General, Disks, Notifications and FAQ in the tab bar, and
// Support, which has no button.
#pragma once

#include "Drive.h"

#include <QList>
#include <QString>

namespace brelo {

enum class SettingsTab { general, disks, notify, support, faq };

template <> struct EnumInfo<SettingsTab> {
    static constexpr SettingsTab all[] = {SettingsTab::general, SettingsTab::disks,
                                          SettingsTab::notify, SettingsTab::support,
                                          SettingsTab::faq};
};

// The stored word of a tab, equal to its case name; fromRaw<SettingsTab> reads it back.
QString rawValue(SettingsTab tab);

namespace settingsTab {
// The tabs that have a button, left to right: general, disks, notify, faq.
const QList<SettingsTab>& tabBarTabs();
// The tab's title in the current language.
QString title(SettingsTab tab);
// Name of the symbol image shown above the title.
QString symbol(SettingsTab tab);
} // namespace settingsTab

} // namespace brelo
