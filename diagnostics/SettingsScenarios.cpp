/*
 * Builds the render scenarios for whole settings views and supplies the shared frame and updater
 * they use. A scenario's builder first fills the env's store where drives are needed, then builds
 * the view with references to the env's settings and store. Objects that a view only refers to,
 * such as the updater, are handed to the env, so they outlive the builder's own scope.
 */
#include "SettingsScenarios.h"

#include "AboutView.h"
#include "AppStore.h"
#include "Fixtures.h"
#include "GeneralPane.h"
#include "PreferenceStore.h"
#include "SettingsView.h"
#include "Updater.h"

#include <QVBoxLayout>

namespace brelo::diagnostics {

namespace {

constexpr int paneWidth = 520;

// The pane's natural height: the rows of a pane that scrolls, not the scroll view's hint.
class PaneFrame : public QWidget {
public:
    PaneFrame(std::unique_ptr<QWidget> pane, int height) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
        setFixedWidth(paneWidth);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout is installed on this frame, so adding the pane makes the frame its parent.
        // That is why the unique_ptr gives it up here.
        layout->addWidget(pane.release());
        // With 0 or less no height is fixed, and the layout's own size hint decides.
        if (height > 0)
            setFixedHeight(height);
    }
};

} // namespace

std::unique_ptr<QWidget> paneFrame(std::unique_ptr<QWidget> pane, int height) {
    return std::make_unique<PaneFrame>(std::move(pane), height);
}

Updater& renderUpdater(RenderEnv& env) {
    // The updater is built on this store, so the store goes to env first and the reference that
    // comes back is what the updater receives.
    PreferenceStore& suite =
        env.keep(std::make_unique<PreferenceStore>(QStringLiteral("brelo.render")));
    return env.keep(std::make_unique<Updater>(suite));
}

RenderScenarioTable settingsScenarios() {
    return {
        {QStringLiteral("settings"),
         [](RenderEnv& env) -> std::unique_ptr<QWidget> {
             env.store().replaceDrives(sampleDrives());
             return std::make_unique<SettingsView>(env.settings(), env.store(),
                                                   renderUpdater(env), SettingsTab::general,
                                                   [] {});
         },
         {}},
        {QStringLiteral("settings-general"),
         [](RenderEnv& env) {
             env.store().replaceDrives(sampleDrives());
             return paneFrame(std::make_unique<GeneralPane>(env.settings(), env.store(),
                                                            renderUpdater(env), [] {}));
         },
         {}},
        {QStringLiteral("about"),
         [](RenderEnv&) -> std::unique_ptr<QWidget> { return std::make_unique<AboutView>([] {}); },
         {}},
    };
}

} // namespace brelo::diagnostics
