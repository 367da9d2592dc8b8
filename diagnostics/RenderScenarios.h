// The screenshot renderer's named scenarios. Each area keeps its rows in a table of its own
// (panelScenarios() here; the Settings panes, the About view and the windows add theirs in
// their own source file) and renderScenarios() joins the tables in the order names are
// compared. A row either builds one view, which is rendered offscreen under the row's name,
// or runs a routine that prints its own lines and gives the exit status.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace brelo {
class AppStore;
class PreferenceStore;
class Settings;
} // namespace brelo

namespace brelo::diagnostics {

// What every scenario starts from: settings on the standard preferences and a store that never
// reads drives (fixtures go in with replaceDrives). Scenarios can hand it objects to keep alive
// until the picture is taken and clean-ups to run afterwards.
class RenderEnv {
public:
    RenderEnv();
    ~RenderEnv();
    RenderEnv(const RenderEnv&) = delete;
    RenderEnv& operator=(const RenderEnv&) = delete;

    Settings& settings() { return *m_settings; }
    AppStore& store() { return *m_store; }

    template <typename T> T& keep(std::unique_ptr<T> object) {
        T& ref = *object;
        m_kept.push_back(std::shared_ptr<void>(std::move(object)));
        return ref;
    }
    // Runs when the scenario ends, after its view and the kept objects are gone (last added
    // runs first).
    void atEnd(std::function<void()> cleanup);

private:
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AppStore> m_store;
    std::vector<std::shared_ptr<void>> m_kept;
    std::vector<std::function<void()>> m_cleanups;
};

struct RenderScenario {
    QString name;
    // An offscreen picture: the view to render under name.
    std::function<std::unique_ptr<QWidget>(RenderEnv&)> view;
    // Or a whole routine (window captures, measurements): prints its lines, returns the status.
    std::function<int(RenderEnv&)> routine;
};
using RenderScenarioTable = QList<RenderScenario>;

// The panel's scenarios, the mock desktop scenes and "measure". Another area declares its own
// table here and adds one line to renderScenarios().
RenderScenarioTable panelScenarios();
// Every table, joined.
RenderScenarioTable renderScenarios();

// The row of that exact name; the "list" row for any other name.
const RenderScenario& findScenario(const RenderScenarioTable& table, const QString& name);

// Builds the view of an offscreen scenario on env (null for a routine row).
std::unique_ptr<QWidget> buildScenarioView(const QString& name, RenderEnv& env);

// The panel as the scenarios show it: on env's store and settings, Settings button inert.
std::unique_ptr<QWidget> makeScenarioPanel(AppStore& store, Settings& settings);

// Prints "<name>: fitting=<W>x<H>" for the panel with ten drive lists.
int measurePanelScenarios();

} // namespace brelo::diagnostics
