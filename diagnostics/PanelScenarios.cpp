// The panel's render scenarios, the two mock desktop scenes and the size report.
#include "AppStore.h"
#include "Fixtures.h"
#include "PanelView.h"
#include "PreferenceStore.h"
#include "Render.h"
#include "RenderScenarios.h"
#include "SceneShell.h"
#include "SelfCheck.h"
#include "Settings.h"

namespace brelo::diagnostics {

namespace {

// The drive that reports trouble: critical warning bit 0, three media errors.
Drive warningDrive() {
    // The id has to stay "disk4", because the "detail-sick" row opens the panel on that id.
    Drive d;
    d.id = QStringLiteral("disk4");
    d.model = QStringLiteral("Lexar SSD ARES 2TB");
    d.volume = QStringLiteral("DataStore");
    d.capacityBytes = 2048408248320;
    d.protocolName = QStringLiteral("PCI-Express");
    d.serial = QStringLiteral("QKX582R001544P2202");
    DriveReading r;
    r.model = d.model;
    r.tempC = 52;
    r.sensors = {56, 51};
    r.criticalWarning = 1;
    r.availableSpare = 87;
    r.percentUsed = 34;
    // Probe.cpp counts one unit as 512000 bytes, so this is 3,099,999,744,000 bytes, about 3.1 TB.
    r.unitsWritten = 6054687;
    r.powerOnHours = 4210;
    r.mediaErrors = 3;
    d.reading = r;
    return d;
}

// Used as the only drive of the "hidden" row, which gives a store that holds a drive but has none
// enabled.
Drive hiddenDrive() {
    Drive d = sampleDrives().first();
    d.enabled = false;
    return d;
}

// A row that installs drives (and an opened drive) on the base store and shows the panel.
RenderScenario panelRow(const char* name, std::function<QList<Drive>()> drives,
                        const char* opened = "") {
    // Captures the drive function, not its result, so the list is built when the scenario runs.
    // The id is captured as a bare pointer, so it must outlive the row; the string literals passed
    // here do.
    return {QString::fromUtf8(name),
            [drives, opened](RenderEnv& env) {
                env.store().replaceDrives(drives(), QString::fromUtf8(opened));
                return makeScenarioPanel(env.store(), env.settings());
            },
            {}};
}

RenderScenario sceneRow(const char* name, const char* opened) {
    // The return type is spelled out because the body makes a unique_ptr to SceneShell, while the
    // row needs one to QWidget.
    return {QString::fromUtf8(name),
            [opened](RenderEnv& env) -> std::unique_ptr<QWidget> {
                // Must come first: both the scene's temperature and the panel are made from the
                // store's drives.
                env.store().replaceDrives(sampleDrives(), QString::fromUtf8(opened));
                // The tray's own temperature for these drives, in the chosen unit.
                return std::make_unique<SceneShell>(sceneTemperature(env.store(), env.settings()),
                                                    makeScenarioPanel(env.store(), env.settings()));
            },
            {}};
}

// The second sample drive under a Chinese alias, on throw-away settings.
std::unique_ptr<QWidget> aliasView(RenderEnv& env) {
    // The returned panel works on the store and settings made here, so they are handed to env
    // instead of living on this stack. They are built in order of dependence: preferences, then
    // settings, then store.
    ScratchDefaults scratch = makeScratchDefaults(QStringLiteral("render"));
    // Removing the scratch domain is put off to the end of the run, since the settings behind the
    // returned panel still use it.
    env.atEnd([] { cleanupScratchDefaults(); });
    PreferenceStore& preferences = env.keep(std::move(scratch.store));
    Settings& settings = env.keep(std::make_unique<Settings>(preferences));
    AppStore& store = env.keep(std::make_unique<AppStore>(settings, false));
    const QList<Drive> drives = sampleDrives();
    store.replaceDrives(drives);
    // The alias is set for drives[1], so the sample list must hold at least two drives, and the
    // same list has to be the one installed in the store.
    settings.setAlias(QStringLiteral("工作盘"), drives[1]);
    return makeScenarioPanel(store, settings);
}

QList<Drive> firstSample() { return {sampleDrives().first()}; }
QList<Drive> internalAlone() { return {fixtureInternalDrive()}; }

} // namespace

// The panel gets an empty callback, so whatever invokes it has no effect in a picture. The caller
// has to keep store and settings alive as long as the panel.
std::unique_ptr<QWidget> makeScenarioPanel(AppStore& store, Settings& settings) {
    return std::make_unique<PanelView>(store, settings, [] {});
}

int measurePanelScenarios() {
    struct Row {
        const char* name;
        std::function<QList<Drive>()> drives;
        const char* opened;
    };
    const Row rows[] = {
        {"list3", sampleDrives, ""},
        {"list-internal", fixtureListWithInternal, ""},
        {"internal-only", internalAlone, ""},
        {"internal-detail", internalAlone, "disk0"},
        {"single-detail", firstSample, "disk4"},
        {"single-list", firstSample, ""},
        {"five", fixtureFiveDrives, ""},
        {"detail", sampleDrives, "disk4"},
        {"broken", fixtureBrokenDrive, "disk14"},
        {"empty", [] { return QList<Drive>(); }, ""},
    };
    for (const Row& row : rows) {
        // Opens the application's own domain, not a scratch one, so preferences stored there can
        // affect the sizes. Each object is built on the one before, and reverse destruction takes
        // the panel down first.
        PreferenceStore preferences(QString::fromUtf8(PreferenceStore::applicationDomain));
        Settings settings(preferences);
        AppStore store(settings, false);
        store.replaceDrives(row.drives(), QString::fromUtf8(row.opened));
        PanelView panel(store, settings, [] {});
        // Takes the hint directly, without layOutForRender, so the second layout pass and the
        // clamping to minimum and maximum size play no part in this number.
        const QSize size = panel.sizeHint();
        printLine(QStringLiteral("%1: fitting=%2x%3")
                      .arg(QString::fromUtf8(row.name))
                      .arg(size.width())
                      .arg(size.height()));
    }
    return 0;
}

// A row has a name, a function that builds a view, and a function that runs by itself and returns
// a status. Picture rows leave the last one empty; "measure" leaves the builder empty instead.
RenderScenarioTable panelScenarios() {
    return {
        panelRow("list", sampleDrives),
        panelRow("single", firstSample, "disk4"),
        panelRow("single-list", firstSample),
        panelRow("five", fixtureFiveDrives),
        panelRow("twins", fixtureTwinDrives),
        panelRow("list-internal", fixtureListWithInternal),
        panelRow("internal-only", internalAlone),
        panelRow("internal-detail", fixtureListWithInternal, "disk0"),
        {QStringLiteral("alias"), aliasView, {}},
        panelRow("twins-detail", fixtureTwinDrives, "disk6"),
        panelRow("detail", sampleDrives, "disk4"),
        sceneRow("list-scene", ""),
        sceneRow("detail-scene", "disk4"),
        panelRow("detail-sick", [] { return QList<Drive>{warningDrive()}; }, "disk4"),
        panelRow("broken", fixtureBrokenDrive, "disk14"),
        panelRow("broken-list", fixtureBrokenDrive),
        panelRow("empty", [] { return QList<Drive>(); }),
        panelRow("hidden", [] { return QList<Drive>{hiddenDrive()}; }),
        {QStringLiteral("measure"), {}, [](RenderEnv&) { return measurePanelScenarios(); }},
    };
}

} // namespace brelo::diagnostics
