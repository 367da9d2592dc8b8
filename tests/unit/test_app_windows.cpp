// The Settings and About windows of the application and where notification clicks lead, on
// the offscreen platform with the real panel window and controller.
#include "ControlStyle.h"
#include "AboutView.h"
#include "AppDelegate.h"
#include "AppPanel.h"
#include "AppStore.h"
#include "AppWindows.h"
#include "Fixtures.h"
#include "PanelController.h"
#include "PanelWindow.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "ImageChecks.h"
#include "Render.h"
#include "Theme.h"
#include "WindowScenarios.h"
#include "SettingsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QNetworkProxy>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using namespace brelo;
using test::Shell;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "test_app_windows";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        auto* a = new QApplication(argc, argv);
        installControlStyle();
        // A manual update check must not leave this machine.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
        return a;
    }();
    return *instance;
}

bool pumpUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void pump(int ms) {
    pumpUntil([] { return false; }, ms);
}


void pressEscape(QWidget* window) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QCoreApplication::sendEvent(window->windowHandle(), &escape);
}

} // namespace

TEST(AppWindows, SettingsReopensOnItsLastTabAndCheckForUpdatesShowsGeneral) {
    app();
    Shell shell;
    shell.delegate->openSettings();
    ASSERT_TRUE(pumpUntil([&] { return shell.settingsShownOn(SettingsTab::general); }));
    SettingsWindow* window = shell.windows->settingsWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brelo"));
    EXPECT_FALSE(qobject_cast<QDialog*>(window));
    EXPECT_EQ(window->minimumSize(), QSize(460, 400));
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(shell.windows->settingsWindowVisible());

    // Escape closes it, as it closes About and the panel; it opens again as it was.
    window->activateWindow();
    pressEscape(window);
    EXPECT_TRUE(pumpUntil([&] { return !window->isVisible(); }));
    shell.delegate->openSettings();
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));

    window->view()->selectTab(SettingsTab::disks);
    window->close();
    EXPECT_FALSE(shell.windows->settingsWindowVisible());
    shell.delegate->openSettings();
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(shell.windows->settingsWindow(), window);
    EXPECT_EQ(shell.shownTab(), SettingsTab::disks);

    shell.delegate->checkUpdates();
    ASSERT_TRUE(pumpUntil([&] { return shell.shownTab() == SettingsTab::general; }));
    EXPECT_EQ(shell.windows->settingsWindow(), window);

    // The update notice from the Notifications pane.
    window->view()->selectTab(SettingsTab::notify);
    shell.windows->notificationClicked({{"brelo.update", "1"}});
    ASSERT_TRUE(pumpUntil([&] { return shell.shownTab() == SettingsTab::general; }));
}

TEST(AppWindows, AboutTwiceIsOneWindowAndClosingHidesIt) {
    app();
    Shell shell;
    shell.delegate->showAbout();
    QWidget* about = shell.windows->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->width(), AboutView::columnWidth);
    EXPECT_GT(about->height(), 150);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Brelo"));
    shell.delegate->showAbout();
    EXPECT_EQ(shell.windows->aboutWindow(), about);
    EXPECT_EQ(QApplication::topLevelWidgets().count(about), 1);

    // The view's own close action (its Escape shortcut) only hides the window.
    QShortcut* escape = nullptr;
    for (QShortcut* shortcut : about->findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::Key_Escape))
            escape = shortcut;
    ASSERT_NE(escape, nullptr);
    emit escape->activated();
    ASSERT_TRUE(pumpUntil([&] { return !about->isVisible(); }));
    EXPECT_EQ(shell.windows->aboutWindow(), about);
    shell.delegate->showAbout();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(shell.windows->aboutWindow(), about);
}

// Two runs in one HOME: the frame the first one left is where the second one opens.
TEST(AppWindows, FramePersistsAcrossRuns) {
    const QRect moved(90, 70, 610, 470);
    {
        app();
        Shell first;
        first.windows->openSettings(std::nullopt);
        SettingsWindow* window = first.windows->settingsWindow();
        EXPECT_EQ(window->size(),
                  QSize(SettingsWindow::contentWidth, SettingsWindow::contentHeight));
        window->setGeometry(moved);
        ASSERT_TRUE(pumpUntil([&] { return window->geometry() == moved; }));
    }
    QFile file(PreferenceStore(QString::fromLatin1(PreferenceStore::applicationDomain)).filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"BreloSettings\": \"90 70 610 470\""));
    file.close();
    {
        Shell second;
        second.windows->openSettings(SettingsTab::faq);
        EXPECT_EQ(second.windows->settingsWindow()->geometry(), moved);
    }

    // A frame left on a screen that is gone comes back onto this one.
    PreferenceStore(QString::fromLatin1(PreferenceStore::applicationDomain))
        .setValue(QString::fromLatin1(SettingsWindow::frameKey), QStringLiteral("5000 4000 600 450"));
    Shell third;
    third.windows->openSettings(std::nullopt);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(third.windows->settingsWindow()->geometry()));
    EXPECT_EQ(third.windows->settingsWindow()->size(), QSize(600, 450));
}

// Moving and resizing write nothing until the window rests; hiding it saves at once.
TEST(AppWindows, FrameIsSavedOnceTheWindowRests) {
    app();
    Shell shell;
    shell.prefs.setValue(QStringLiteral("marker"), 1); // the file exists from here on
    shell.windows->openSettings(std::nullopt);
    SettingsWindow* window = shell.windows->settingsWindow();
    const QString key = QString::fromLatin1(SettingsWindow::frameKey);
    auto frameText = [](const QRect& g) {
        return QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    };
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    pump(SettingsWindow::frameSaveDelayMs + 100); // whatever opening it saves

    // Every write replaces the file: while its identity stands, nothing was written.
    const QString file = shell.prefs.filePath();
    auto identity = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = identity();
    for (int i = 1; i <= 40; ++i) {
        window->setGeometry(100 + i, 80 + i, 600 + i, 450 + i);
        QCoreApplication::processEvents();
    }
    const QRect last(140, 120, 640, 490);
    ASSERT_EQ(window->geometry(), last);
    EXPECT_EQ(identity(), before) << "the file was rewritten while the window moved";
    ASSERT_TRUE(pumpUntil([&] { return shell.prefs.text(key) == frameText(last); }));

    window->move(300, 200);
    QCoreApplication::processEvents();
    const QRect moved = window->geometry();
    ASSERT_NE(moved, last);
    window->close();
    EXPECT_EQ(shell.prefs.text(key), frameText(moved));
}

TEST(AppWindows, FrameIsPutOnScreen) {
    const QList<QRect> screens{QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
    struct Case {
        QRect saved, want;
    };
    const Case cases[] = {
        {{100, 100, 520, 440}, {100, 100, 520, 440}},    // already on screen
        {{1500, 600, 520, 440}, {1500, 328, 520, 440}},  // mostly on the second screen
        {{-900, -50, 520, 440}, {0, 0, 520, 440}},       // off every screen: the first
        {{10, 10, 300, 200}, {10, 10, 460, 400}},        // below the minimum size
        {{0, 0, 3000, 2000}, {0, 0, 1280, 800}},         // larger than the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsWindow::onScreen(c.saved, screens), c.want) << c.saved.x();
    PreferenceStore scratch(QStringLiteral("test.frames"));
    for (const char* bad : {"", "1 2 3", "a b c d", "0 0 0 10", "1 2 3 4 5",
                            "1 2 99999999999999999999 4"}) {
        scratch.setValue(QString::fromLatin1(SettingsWindow::frameKey), QString::fromUtf8(bad));
        EXPECT_FALSE(SettingsWindow::savedFrame(scratch)) << bad;
    }
    // Extreme numbers: no arithmetic on them overflows, and the frame comes on screen.
    for (const char* extreme : {"2147483647 2147483647 2147483647 2147483647",
                                "-2147483648 -2147483648 2147483647 2147483647",
                                "-2147483648 0 520 440", "0 2147483647 520 440",
                                "9223372036854775807 -9223372036854775808 9223372036854775807 1"}) {
        scratch.setValue(QString::fromLatin1(SettingsWindow::frameKey), QString::fromUtf8(extreme));
        const auto saved = SettingsWindow::savedFrame(scratch);
        ASSERT_TRUE(saved) << extreme;
        EXPECT_GT(saved->width(), 0) << extreme;
        EXPECT_GT(saved->height(), 0) << extreme;
        const QRect placed = SettingsWindow::onScreen(*saved, screens);
        EXPECT_TRUE(screens[0].contains(placed) || screens[1].contains(placed))
            << extreme << " -> " << placed.x() << "," << placed.y() << " " << placed.width()
            << "x" << placed.height();
    }
}

TEST(AppWindows, DriveNoticeOpensThePanelOnItsDetail) {
    app();
    Shell shell;
    PanelController& panel = shell.controller();
    PanelWindow& window = shell.panel->window();

    // Drives not listed, or a value that is no text: nothing happens.
    for (const QVariantMap& info : {QVariantMap{{"brelo.drive", "disk99"}},
                                    QVariantMap{{"brelo.drive", 8}}, QVariantMap{}}) {
        shell.windows->notificationClicked(info);
        pump(30);
        EXPECT_FALSE(panel.isShown());
        EXPECT_TRUE(shell.store.openedID().isEmpty());
    }

    // Closed: opens, activated, on the drive.
    shell.windows->notificationClicked({{"brelo.drive", "disk8"}});
    ASSERT_TRUE(pumpUntil([&] { return window.isVisible() && panel.machine().visible; }));
    EXPECT_EQ(shell.store.openedID(), QStringLiteral("disk8"));
    EXPECT_FALSE(panel.openedByHover());

    // Open: switches to the other drive and stays open.
    shell.windows->notificationClicked({{"brelo.drive", "disk6"}});
    EXPECT_EQ(shell.store.openedID(), QStringLiteral("disk6"));
    EXPECT_TRUE(panel.machine().visible);

    // Closing: reopens on the drive once the close has ended.
    panel.perform(PopoverMachine::Action::close, true);
    ASSERT_TRUE(panel.machine().closing);
    shell.windows->notificationClicked({{"brelo.drive", "disk4"}});
    ASSERT_TRUE(pumpUntil([&] { return !panel.machine().closing && panel.machine().visible; }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(shell.store.openedID(), QStringLiteral("disk4"));
    pump(100);
    EXPECT_EQ(shell.store.openedID(), QStringLiteral("disk4"));

    // The panel's Settings button closes the panel and opens Settings.
    auto* settingsButton = window.findChild<QAbstractButton*>(QStringLiteral("settingsButton"));
    ASSERT_NE(settingsButton, nullptr);
    settingsButton->click();
    ASSERT_TRUE(pumpUntil([&] { return shell.settingsShownOn(SettingsTab::general); }));
    EXPECT_TRUE(pumpUntil([&] { return !window.isVisible(); }));

    // The drive gone by the time of the click: nothing.
    shell.store.replaceDrives({diagnostics::sampleDrives().first()});
    shell.windows->notificationClicked({{"brelo.drive", "disk8"}});
    EXPECT_NE(shell.store.openedID(), QStringLiteral("disk8"));
}

// The window captures follow the application's palette, and BRELO_LIGHT=1 makes them light
// under a dark one. The pictures stay in the build folder for a look.
TEST(AppWindows, WindowCapturesInLightAndDark) {
    app();
    const QString pictures = QString(BRELO_BINARY_DIR) + "/tests/pictures";
    QDir().mkpath(pictures);
    auto capture = [&](const char* name, const QPalette& palette, const char* light) {
        QApplication::setPalette(palette);
        qputenv("BRELO_LIGHT", light);
        const QString file = diagnostics::renderPath(QString::fromUtf8(name));
        QFile::remove(file);
        if (QByteArray(name) == "win-about")
            diagnostics::renderAboutWindow();
        else
            diagnostics::renderSettingsWindow(QString::fromUtf8(name), SettingsTab::disks,
                                              diagnostics::fixtureTwinDrives(), nullptr, 520, 392);
        const QImage image(file);
        const QString copy = pictures + "/" + name + (Theme::isDark(palette) ? "-dark" : "-light") +
                             (QByteArray(light) == "1" ? "-forced" : "") + ".png";
        QFile::remove(copy);
        QFile::copy(file, copy);
        return image;
    };
    const QImage dark = capture("win-settings-twins", Theme::darkPalette(), "");
    const QImage forced = capture("win-settings-twins", Theme::darkPalette(), "1");
    const QImage light = capture("win-settings-twins", Theme::lightPalette(), "0");
    const QImage aboutDark = capture("win-about", Theme::darkPalette(), "1");
    const QImage aboutLight = capture("win-about", Theme::lightPalette(), "");
    qunsetenv("BRELO_LIGHT");
    QApplication::setPalette(Theme::lightPalette());
    for (const QImage* image : {&dark, &forced, &light, &aboutDark, &aboutLight}) {
        ASSERT_FALSE(image->isNull());
        EXPECT_GT(test::inkShare(*image, image->pixel(image->width() - 2, image->height() - 2)),
                  0.01);
    }
    EXPECT_EQ(dark.size(), QSize(520, 392));
    EXPECT_LT(test::meanLuminance(dark), 0.45);
    EXPECT_GT(test::meanLuminance(forced), 0.45);
    EXPECT_GT(test::meanLuminance(light), 0.45);
    // The About window never changes appearance on its own.
    EXPECT_LT(test::meanLuminance(aboutDark), 0.45);
    EXPECT_GT(test::meanLuminance(aboutLight), 0.45);
}
