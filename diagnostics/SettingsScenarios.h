// The render scenarios of the Settings window's views and the About view, and the frame the
// pane pictures share.
#pragma once

#include "RenderScenarios.h"

namespace brelo {
class Updater;
}

namespace brelo::diagnostics {

// The Settings view, the General pane and the About view.
RenderScenarioTable settingsScenarios();

// A pane as its pictures show it: 520 px wide, at the given height (0: the pane's natural
// height), on the window background.
std::unique_ptr<QWidget> paneFrame(std::unique_ptr<QWidget> pane, int height = 0);

// A new updater on the suite "brelo.render" with the built-in feed; it starts no check. env
// keeps it (and its suite) alive for the scenario.
Updater& renderUpdater(RenderEnv& env);

} // namespace brelo::diagnostics
