/*
 * Builds the table of named pictures for single settings panes. Each row pairs a name with a
 * builder that takes the scenario's RenderEnv and returns one pane wrapped by paneFrame. The rows
 * that need drives go through disksRow, which fills the store first.
 */
#include "SettingsPaneScenarios.h"

#include "AppStore.h"
#include "DisksPane.h"
#include "FAQPane.h"
#include "Fixtures.h"
#include "NotifyPane.h"
#include "SettingsScenarios.h"

namespace brelo::diagnostics {

namespace {

// The drive list comes as a function, so the fixtures are built when the scenario runs, not when
// the table is made.
RenderScenario disksRow(const char* name, std::function<QList<Drive>()> drives)
{
    return {QString::fromUtf8(name),
            [drives](RenderEnv& env) {
                // Fill the store before the pane is built on it.
                env.store().replaceDrives(drives());
                return paneFrame(std::make_unique<DisksPane>(env.settings(), env.store(), [] {}), 240);
            },
            {}};
}

} // namespace

RenderScenarioTable settingsPaneScenarios()
{
    return {
        disksRow("settings-twins", fixtureTwinDrives),
        disksRow("settings-disks", fixtureListWithInternal),
        {QStringLiteral("settings-notify"),
         [](RenderEnv& env) {
             // Permission not denied: no question is asked, no banner.
             return paneFrame(std::make_unique<NotifyPane>(env.settings(), NotificationAccess{}), 240);
         },
         {}},
        {QStringLiteral("settings-faq"),
         [](RenderEnv&) { return paneFrame(std::make_unique<FAQPane>(), 420); },
         {}},
    };
}

} // namespace brelo::diagnostics
