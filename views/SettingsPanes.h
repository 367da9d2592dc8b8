// Makes the pane of one Settings tab. Every pane is made anew when its tab is selected.
#pragma once

#include "SettingsTab.h"

#include <QWidget>

#include <functional>

namespace brelo {

class AppStore;
class Settings;
class Updater;

// What the panes are given by the Settings view.
struct SettingsPaneContext {
    Settings& settings;
    AppStore& store;
    Updater& updater;
    std::function<void()> onShowAbout; // the General pane's About row
    std::function<void()> onOpenFAQ;   // switches the Settings view to the FAQ tab
};

// A new pane for the tab, owned by parent.
QWidget* makeSettingsPane(SettingsTab tab, const SettingsPaneContext& context, QWidget* parent);

} // namespace brelo
