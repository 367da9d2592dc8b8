// Pictures that need a real shown window: the Settings window on a tab and the About window,
// captured from the window's client area, and the scripted rename check in the Disks pane,
// which clicks and types into a shown Settings window and reports seven checks.
#pragma once

#include "RenderScenarios.h"
#include "SettingsTab.h"

#include <QList>
#include <QString>

namespace brelo {
struct Drive;
}

namespace brelo::diagnostics {

// The "win-…" rows.
RenderScenarioTable windowScenarios();

// Shows a SettingsView on tab with drives in a window of width × height (light when
// BRELO_LIGHT is "1", else the application's palette), waits 1 s, writes
// "/tmp/brelo-<name>.png" and prints "ok <path> <W>x<H>". settings: none means settings on
// the standard preferences. Returns the exit status: 1 when the picture could not be
// written (said on standard error, no "ok" line), else 0.
int renderSettingsWindow(const QString& name, SettingsTab tab, const QList<Drive>& drives,
                         Settings* settings, int width, int height);
// The About window, shown for 0.8 s and written to "/tmp/brelo-win-about.png"; the exit
// status as renderSettingsWindow gives it.
int renderAboutWindow();
// Renames the first twin drive through a shown Settings window; 0 when all seven checks
// passed and every snapshot was written, else 1.
int runRenameInteractionCheck();

// Writes the window's client area to "/tmp/brelo-<name>.png" and prints "  · <path>"; silent
// when no picture can be made. False when the picture could not be written (said on standard
// error, no line printed).
bool snapshotWindow(const QString& name, QWidget* window);
// When the focused widget of window is a text field: replaces all its text with text, then
// waits 0.2 s. Otherwise does nothing.
void typeText(const QString& text, QWidget* window);

} // namespace brelo::diagnostics
