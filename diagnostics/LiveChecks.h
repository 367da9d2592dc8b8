// Checks that run inside the launched tray application, 0.8 s after start, and end the process
// with status 0 when every check passed, else 1.
#pragma once

namespace brelo {
class AppDelegate;
}

namespace brelo::diagnostics {

// "--menubartest": the tray item's title, layout and tooltip through the menu-bar styles,
// and the context menu's Refresh and Quit items.
void runMenubarCheck(AppDelegate& delegate);

// Runs the main event loop for seconds (timers, redraws and animations go on meanwhile).
void waitSeconds(double seconds);

// "全部通过" or "N 项失败", then ends the event loop with status 0 or 1.
void finishLiveCheck(int failures);

} // namespace brelo::diagnostics
