/*
 * Joins the scenario tables of the separate areas, picks one row by name and carries it out on a
 * fresh RenderEnv. A routine row supplies the exit status itself, while a view row is built and
 * passed to the PNG renderer. The environment holds the settings, the store and whatever a
 * scenario asked to keep, and runs the clean-ups when it is destroyed.
 */
#include "RenderScenarios.h"

#include "AppStore.h"
#include "Fonts.h"
#include "Modes.h"
#include "PreferenceStore.h"
#include "Render.h"
#include "Settings.h"
#include "SettingsScenarios.h"
#include "SettingsPaneScenarios.h"
#include "WindowScenarios.h"

#include <QApplication>

namespace brelo::diagnostics {

// Members are built in the order the class declares them, and each initializer dereferences the
// one before, so the declarations must keep this order.
RenderEnv::RenderEnv()
    : m_preferences(std::make_unique<PreferenceStore>(
          QString::fromUtf8(PreferenceStore::applicationDomain))),
      m_settings(std::make_unique<Settings>(*m_preferences)),
      m_store(std::make_unique<AppStore>(*m_settings, false)) {}

RenderEnv::~RenderEnv() {
    // Kept objects go first, in reverse order (a store before the settings it uses), then
    // the clean-ups (a scratch domain after the settings that wrote it).
    while (!m_kept.empty())
        m_kept.pop_back();
    for (auto it = m_cleanups.rbegin(); it != m_cleanups.rend(); ++it)
        (*it)();
}

void RenderEnv::atEnd(std::function<void()> cleanup) { m_cleanups.push_back(std::move(cleanup)); }

RenderScenarioTable renderScenarios() {
    RenderScenarioTable table;
    table += panelScenarios();
    table += settingsScenarios();
    table += settingsPaneScenarios();
    table += windowScenarios();
    return table;
}

const RenderScenario& findScenario(const RenderScenarioTable& table, const QString& name) {
    for (const RenderScenario& s : table)
        if (s.name == name)
            return s;
    for (const RenderScenario& s : table)
        if (s.name == QLatin1String("list"))
            return s;
    // Reached only when the table has no "list" row; front() needs a table that is not empty.
    return table.front();
}

std::unique_ptr<QWidget> buildScenarioView(const QString& name, RenderEnv& env) {
    // Kept in a named local because findScenario returns a reference into it.
    const RenderScenarioTable table = renderScenarios();
    const RenderScenario& s = findScenario(table, name);
    return s.view ? s.view(env) : nullptr;
}

int runRenderScenario(const QString& name) {
    useFixedFonts();
    const RenderScenarioTable table = renderScenarios();
    const RenderScenario& scenario = findScenario(table, name);
    // Declared before the view, so the view is destroyed first and the kept objects and clean-ups
    // follow.
    RenderEnv env;
    if (scenario.routine)
        return scenario.routine(env);
    std::unique_ptr<QWidget> view = scenario.view(env);
    return renderViewToPNG(view.get(), scenario.name);
}

} // namespace brelo::diagnostics
