/*
 * Keeps the word, title key and symbol name of each tab in one table, which rawValue, title and
 * symbol read through info; the tab bar's order is a separate list.
 */
#include "SettingsTab.h"

#include "Localization.h"

namespace brelo {

namespace {

struct TabInfo {
    const char* raw;
    const char* title;
    const char* symbol;
};

// In declaration order of SettingsTab.
constexpr TabInfo tabInfo[] = {
    {"general", "General", "slider.horizontal.3"},
    {"disks", "Disks", "externaldrive"},
    {"notify", "Notifications", "bell"},
    {"support", "Support", "cup.and.saucer"},
    {"faq", "FAQ", "questionmark.circle"},
};

const TabInfo& info(SettingsTab tab) {
    // The enumerators count up from 0, so general reads row 0 and faq row 4; a tab added in the
    // enum needs its row at the same place.
    return tabInfo[static_cast<int>(tab)];
}

} // namespace

QString rawValue(SettingsTab tab) {
    return QString::fromLatin1(info(tab).raw);
}

namespace settingsTab {

const QList<SettingsTab>& tabBarTabs() {
    static const QList<SettingsTab> bar = {SettingsTab::general, SettingsTab::disks,
                                           SettingsTab::notify, SettingsTab::faq};
    return bar;
}

QString title(SettingsTab tab) {
    return localized(info(tab).title);
}

QString symbol(SettingsTab tab) {
    return QString::fromLatin1(info(tab).symbol);
}

} // namespace settingsTab
} // namespace brelo
