// The application's shell for window and notification tests: the delegate, its panel and
// its windows on the application's domain in the test's HOME, with the sample drives as the
// machine's drives (a shown panel's read passes find them again).
#pragma once

#include "AppDelegate.h"
#include "AppPanel.h"
#include "AppStore.h"
#include "AppWindows.h"
#include "Fixtures.h"
#include "PanelController.h"
#include "PreferenceStore.h"
#include "ReadPass.h"
#include "Settings.h"

#include <memory>

namespace brelo::test {

// A tray item that shows nothing, at a fixed place.
struct QuietTray : TrayItem {
    void apply(const TrayAppearance&) override {}
    bool isDocked() const override { return true; }
    QRect geometry() const override { return QRect(700, 0, 22, 22); }
    void setHostMenu(QMenu*) override {}
};

// The sample drives as this machine's own, for the read passes a shown panel asks for.
class SampleDrives : public DriveDiscovery, public DriveReader {
public:
    QList<DetectedDevice> enumerate() override {
        QList<DetectedDevice> out;
        for (const Drive& d : diagnostics::sampleDrives()) {
            DetectedDevice device;
            device.bsd = d.id;
            device.model = d.model;
            device.volume = d.volume;
            device.capacityBytes = d.capacityBytes;
            device.protocolName = d.protocolName;
            device.smartCapable = true;
            device.serial = d.serial;
            device.isInternal = false;
            out.append(device);
        }
        return out;
    }
    QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>&) override { return {}; }
    ReadResult read(const QString& bsd) override {
        for (const Drive& d : diagnostics::sampleDrives())
            if (d.id == bsd && d.reading)
                return *d.reading;
        return ReadFailure::ioError(-4);
    }
};

AppStore::Parts sampleParts() {
    auto drives = std::make_shared<SampleDrives>();
    AppStore::Parts parts;
    parts.discovery = drives;
    parts.reader = drives;
    parts.watchDevices = false;
    return parts;
}

// One run of the application's shell on the application's own domain in this HOME.
struct Shell {
    explicit Shell(std::unique_ptr<TrayItem> tray = std::make_unique<QuietTray>())
        : prefs(QString::fromLatin1(PreferenceStore::applicationDomain)), settings(prefs),
          store(settings, false, sampleParts()) {
        store.replaceDrives(diagnostics::sampleDrives());
        LaunchOptions options;
        options.menubarTest = true; // no launch-time update check
        delegate = std::make_unique<AppDelegate>(store, prefs, std::move(tray), options);
        panel = std::make_unique<AppPanel>(*delegate);
        windows = std::make_unique<AppWindows>(*delegate, prefs);
    }
    ~Shell() {
        windows.reset();
        panel.reset();
        delegate.reset();
    }

    SettingsTab shownTab() const {
        SettingsWindow* w = windows->settingsWindow();
        return w && w->view() ? w->view()->tab() : SettingsTab::support;
    }
    bool settingsShownOn(SettingsTab tab) const {
        return windows->settingsWindowVisible() && shownTab() == tab;
    }
    PanelController& controller() const { return panel->controller(); }

    PreferenceStore prefs;
    Settings settings;
    AppStore store;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<AppPanel> panel;
    std::unique_ptr<AppWindows> windows;
};

} // namespace brelo::test
