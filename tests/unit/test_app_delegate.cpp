// The delegate without a tray host: model changes reach the tray item once per turn, and the
// context menu holds its items with their shortcuts.
#include "AppDelegate.h"
#include "AppStore.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "TestDrives.h"
#include "WindowIcon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace brelo;
using test::driveAt;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "test_app_delegate";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a GUI application that has shown windows, torn down among the static
    // destructors, crashes.
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

class CountingTray : public TrayItem {
public:
    void apply(const TrayAppearance& appearance) override {
        ++applied;
        m_shown.appearance = appearance;
    }
    bool isDocked() const override { return true; }
    QRect geometry() const override { return {}; }
    void setHostMenu(QMenu* menu) override { hostMenu.reset(menu); }

    int applied = 0;
    std::unique_ptr<QMenu> hostMenu;
};


struct Fixture {
    Fixture() : prefs("com.korvale.brelo", folder.path()), settings(prefs), store(settings, false) {
        app();
        settings.setUnit(TempUnit::celsius);
        auto owned = std::make_unique<CountingTray>();
        tray = owned.get();
        LaunchOptions options;
        options.uiTest = true; // no update check
        delegate = std::make_unique<AppDelegate>(store, prefs, std::move(owned), options);
        delegate->launch();
        QCoreApplication::processEvents();
    }
    QTemporaryDir folder;
    PreferenceStore prefs;
    Settings settings;
    AppStore store;
    CountingTray* tray = nullptr;
    std::unique_ptr<AppDelegate> delegate;
};

TEST(AppDelegate, ModelChangesReachTheTrayOncePerTurn) {
    Fixture f;
    int passes = 0;
    QObject::connect(f.delegate.get(), &AppDelegate::modelApplied, [&] { ++passes; });
    const int before = f.tray->applied;

    for (int i = 0; i < 5; ++i) {
        f.store.replaceDrives({driveAt(40 + i)});
        f.settings.setThresholdC(70 + i);
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.tray->applied, before + 1);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(f.tray->shown().appearance.title, " 44°");

    // A settings change alone redraws the item.
    f.settings.setMenubarStyle(MenubarStyle::iconOnly);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.tray->applied, before + 2);
    EXPECT_EQ(f.tray->shown().appearance.title, "");
}

TEST(AppDelegate, ContextMenuItemsShortcutsAndHooks) {
    Fixture f;
    std::unique_ptr<QMenu> menu(f.delegate->makeMenu());
    QStringList titles, keys;
    QList<bool> enabled;
    for (const QAction* a : menu->actions()) {
        titles << (a->isSeparator() ? QString() : a->text());
        keys << a->shortcut().toString();
        enabled << a->isEnabled();
    }
    EXPECT_EQ(titles, QStringList({"About Brelo", "", "Settings…", "Refresh", "Check for Updates…",
                                   "", "Quit Brelo"}));
    EXPECT_EQ(keys, QStringList({"", "", "Ctrl+,", "Ctrl+R", "", "", "Ctrl+Q"}));
    // Every entry can be chosen at any time: a tray host may read the menu before the
    // windows exist.
    EXPECT_EQ(enabled, QList<bool>(titles.size(), true));
    EXPECT_EQ(f.delegate->menuItemTitles(), titles);
    ASSERT_TRUE(f.tray->hostMenu);
    for (const QAction* a : f.tray->hostMenu->actions())
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

    // Chosen before the windows are attached, Settings opens once they are.
    QStringList opened;
    menu->actions()[2]->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
    WindowHooks hooks;
    hooks.showAbout = [&] { opened << "about"; };
    hooks.openSettings = [&](bool general) {
        opened << (general ? "settings:general" : "settings");
    };
    hooks.openSettingsFromPanel = [&] { opened << "settings:panel"; };
    f.delegate->attachWindows(hooks);
    EXPECT_EQ(opened, QStringList({"settings"}));
    menu->actions()[0]->trigger();
    menu->actions()[2]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList({"settings", "about", "settings"}));
}

// Hosts that show the item's menu on a left click get an entry that opens the panel first.
TEST(AppDelegate, HostMenuLeadsWithThePanelWhereALeftClickShowsTheMenu) {
    Fixture f;
    const QStringList plain = f.delegate->menuItemTitles();
    struct Case {
        const char* desktop;
        bool leads;
    };
    const Case cases[] = {
        {"GNOME", true},         {"ubuntu:GNOME", true}, {"Unity", true},
        {"KDE", false},          {"XFCE", false},        {"sway", false},
        {"", false},             {"GNOME-Flashback-ish", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppDelegate::hostMenuOnLeftClick(c.desktop), c.leads) << c.desktop;
        std::unique_ptr<QMenu> menu(f.delegate->makeHostMenu(c.desktop));
        QStringList titles;
        for (const QAction* a : menu->actions())
            titles << (a->isSeparator() ? QString() : a->text());
        EXPECT_EQ(titles, (c.leads ? QStringList{"Open Brelo", ""} + plain : plain)) << c.desktop;
    }
}

TEST(AppDelegate, LegacyMailCredentialWaitsForASecretService) {
    app();
    QTemporaryDir folder;
    PreferenceStore prefs("com.korvale.brelo", folder.path());
    // No session bus here: nothing is removed, and the marker stays unset for a later start.
    std::optional<bool> started;
    QObject context;
    AppDelegate::cleanLegacyMailCredential(prefs, &context, [&](bool s) { started = s; });
    QElapsedTimer clock;
    clock.start();
    while (!started && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(started, false);
    EXPECT_EQ(prefs.boolean("mailCredentialCleaned"), std::nullopt);
}

// The window icon is looked up when the first framed window shows, not before: the tray's
// own frameless window and the panel do not count.
TEST(AppDelegate, WindowIconIsLookedUpWhenTheFirstWindowOpens) {
    app();
    QApplication::setWindowIcon(QIcon());
    int lookUps = 0;
    WindowIconOnFirstWindow icon([&] {
        ++lookUps;
        QPixmap picture(16, 16);
        picture.fill(Qt::blue);
        return QIcon(picture);
    });
    QWidget tool(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    tool.show();
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    menu.popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(lookUps, 0);
    EXPECT_TRUE(QApplication::windowIcon().isNull());

    QWidget window;
    window.show();
    EXPECT_EQ(lookUps, 1);
    EXPECT_FALSE(window.windowIcon().isNull());
    QWidget second;
    second.show();
    EXPECT_EQ(lookUps, 1) << "once";
    menu.close();
}

} // namespace
