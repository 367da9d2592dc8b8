#include "SettingsPaneScenarios.h"

#include "AppStore.h"
#include "DisksPane.h"
#include "FAQPane.h"
#include "Fixtures.h"
#include "NotifyPane.h"

#include <QVBoxLayout>

namespace brelo::diagnostics {

namespace {

constexpr int paneWidth = 520;

// A pane laid out at 520 × height over the window background.
std::unique_ptr<QWidget> paneFrame(QWidget* pane, int height)
{
    auto frame = std::make_unique<QWidget>();
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pane->setParent(frame.get());
    layout->addWidget(pane);
    frame->setFixedSize(paneWidth, height);
    return frame;
}

RenderScenario disksRow(const char* name, std::function<QList<Drive>()> drives)
{
    return {QString::fromUtf8(name),
            [drives](RenderEnv& env) {
                env.store().replaceDrives(drives());
                return paneFrame(new DisksPane(env.settings(), env.store(), [] {}), 240);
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
             return paneFrame(new NotifyPane(env.settings(), NotificationAccess{}), 240);
         },
         {}},
        {QStringLiteral("settings-faq"),
         [](RenderEnv&) { return paneFrame(new FAQPane(), 420); },
         {}},
    };
}

} // namespace brelo::diagnostics
