// The keys the tray menu shows (Ctrl+, Settings, Ctrl+R Refresh, Ctrl+Q Quit), working in
// every window of the program while it has the focus.
#pragma once

#include <QKeySequence>
#include <QList>

#include <functional>

class QWidget;

namespace brelo {

class AppDelegate;

// The menu's key for each of its actions that has one.
struct AppShortcut {
    QKeySequence keys;
    const char* menuTitle; // the menu item's English title
};
const QList<AppShortcut>& appShortcuts();

// Makes the menu's keys act in window. openSettings replaces the menu's way into Settings
// (the panel closes itself first); without it Settings opens as from the menu.
void installAppShortcuts(QWidget* window, AppDelegate& delegate,
                         std::function<void()> openSettings = {});

} // namespace brelo
