// Clicks on the program's notifications through a real server: the shell in a private desktop
// (Xvfb, trayer, dunst on a private bus) posts a drive notice and the update notice, dunst's
// own action command clicks them, and the panel or the Settings window shows what they are
// about.
#include "Alerts.h"
#include "DisplayApp.h"
#include "DisplaySession.h"
#include "FreedesktopNotifications.h"
#include "PanelWindow.h"
#include "SettingsView.h"
#include "ShellFixture.h"
#include "TrayItem.h"
#include "Updater.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace brelo;
using test::DisplaySession;
using test::waitUntil;

namespace {

class NotificationClicks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        session = new DisplaySession;
        ASSERT_TRUE(session->start());
        ASSERT_TRUE(session->startTray());
        ASSERT_TRUE(session->startNotifications());
        application = test::displayApp("brelo-notification-clicks");
    }
    static void TearDownTestSuite() {
        application.reset();
        delete session;
        session = nullptr;
    }

    // Waits until dunst shows the one notice, clicks it, then clears the screen.
    static void clickTheNotice() {
        EXPECT_TRUE(waitUntil([] {
            return session->run(QStringLiteral("dunstctl"),
                                {QStringLiteral("count"), QStringLiteral("displayed")})
                       .trimmed() == QLatin1String("1");
        }, 10000)) << "dunst shows no notice";
        int status = -1;
        session->run(QStringLiteral("dunstctl"), {QStringLiteral("action"), QStringLiteral("0")},
                     &status);
        EXPECT_EQ(status, 0);
        session->run(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    }

    static inline DisplaySession* session = nullptr;
    static inline std::unique_ptr<QApplication> application;
};

} // namespace

TEST_F(NotificationClicks, DriveNoticeOpensItsDetailAndTheUpdateNoticeOpensGeneral) {
    test::Shell shell(std::make_unique<SystemTrayItem>());
    shell.windows->listenTo(FreedesktopNotifications::shared());
    shell.delegate->launch();
    ASSERT_TRUE(waitUntil([&] { return shell.delegate->trayItem().isDocked(); }));
    PanelController& panel = shell.controller();
    EXPECT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);

    postDriveNotification(FreedesktopNotifications::shared(), QStringLiteral("Archive is hot"),
                          QStringLiteral("Currently 71°C."), QStringLiteral("disk8"));
    clickTheNotice();
    ASSERT_TRUE(waitUntil([&] { return panel.isShown() && panel.machine().visible; }));
    EXPECT_EQ(shell.store.openedID(), QStringLiteral("disk8"));
    EXPECT_TRUE(shell.panel->window().isVisible());
    EXPECT_TRUE(waitUntil([] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    }));

    // The Settings window on another pane; the update notice brings General.
    shell.windows->openSettings(SettingsTab::notify);
    ASSERT_TRUE(waitUntil([&] { return shell.settingsShownOn(SettingsTab::notify); }));
    shell.delegate->updater().notifyUpdateAvailable(QStringLiteral("9.9.9"));
    clickTheNotice();
    EXPECT_TRUE(waitUntil([&] { return shell.settingsShownOn(SettingsTab::general); }));
}
