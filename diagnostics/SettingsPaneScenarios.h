// The render scenarios of the Disks, Notifications and FAQ panes.
#pragma once

#include "RenderScenarios.h"

namespace brelo::diagnostics {

// "settings-twins", "settings-disks", "settings-notify" and "settings-faq": each pane alone,
// 520 wide, at a fixed height over the window background.
RenderScenarioTable settingsPaneScenarios();

} // namespace brelo::diagnostics
