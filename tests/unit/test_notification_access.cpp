// The desktop side of the Notifications pane: whether a notification server answers, asked
// without blocking, against a real one (dunst) on a private session bus under Xvfb; and the
// desktop settings program, started directly.
#include "DesktopNotificationAccess.h"
#include "NotificationAccess.h"
#include "NotificationAvailability.h"
#include "NotifyPane.h"
#include "PreferenceStore.h"
#include "Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

#include "ReadyLine.h"

#include <memory>

using namespace brelo;

namespace {

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000))
        p.kill();
    p.waitForFinished(3000);
}

} // namespace

// One private bus for the whole run: the session bus is chosen at its first use.
TEST(NotificationAccess, BannerWithAndWithoutAServerOnTheBus)
{
    QProcess bus, display, dunst;
    const QString address =
        test::startAndReadLine(bus, "dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    const QString screen =
        test::startAndReadLine(display, "Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    ASSERT_FALSE(address.isEmpty());
    ASSERT_FALSE(screen.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    qputenv("DISPLAY", (":" + screen).toUtf8());

    int argc = 1;
    char name[] = "test_notification_access";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv); // offscreen; dunst alone uses the X display

    QTemporaryDir dir;
    PreferenceStore prefs(QStringLiteral("brelo.accesstest"), dir.path());
    Settings settings(prefs, LoginItem(dir.filePath("brelo"), dir.filePath("autostart.desktop")));

    // Nobody owns the notification name: the banner shows once the answer is in, and the
    // question never answers inside the call that asks it.
    {
        QWidget window;
        auto* pane = new NotifyPane(settings, desktopNotificationAccess(), &window);
        window.resize(520, 392);
        pane->resize(520, 392);
        window.show();
        EXPECT_FALSE(pane->denied());
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane->denied(); }, 5000));
        EXPECT_TRUE(pane->banner()->isVisible());

        // A server starts; the next switch change asks again and the banner goes.
        QFile config(dir.filePath("dunstrc"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[global]\n    follow = none\n");
        config.close();
        dunst.start("dunst", {"-config", config.fileName()});
        ASSERT_TRUE(dunst.waitForStarted(5000));
        bool present = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                askNotificationServerPresent(&window, [&](bool p) { present = p; });
                QTest::qWait(100);
                return present;
            },
            10000));
        QTest::mouseClick(pane->healthToggle(), Qt::LeftButton);
        EXPECT_TRUE(pane->denied()); // unchanged until the answer arrives
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->denied(); }, 5000));
        EXPECT_FALSE(pane->banner()->isVisible());
    }

    // A new pane with the server running never shows the banner.
    {
        QWidget window;
        auto* pane = new NotifyPane(settings, desktopNotificationAccess(), &window);
        int answers = 0;
        QObject::connect(pane, &NotifyPane::deniedChanged, [&] { ++answers; });
        window.show();
        QTest::qWait(300);
        EXPECT_FALSE(pane->denied());
        EXPECT_FALSE(pane->banner()->isVisible());
        EXPECT_EQ(answers, 0);
    }

    stop(dunst);
    stop(display);
    stop(bus);
}

TEST(NotificationAccess, SettingsProgramFromTheFixedListStartedDirectly)
{
    QTemporaryDir dir;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8());
    EXPECT_EQ(notificationSettingsProgram(), SettingsProgram{});
    EXPECT_FALSE(openNotificationSettings(SettingsProgram{}));
    EXPECT_FALSE(desktopNotificationAccess().openSettings); // the pane hides its button

    // A settings program that records how it was started.
    const QString record = dir.filePath("started");
    const QString program = dir.filePath("xfce4-notifyd-config");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$*\" > '" + record.toUtf8() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An executable of another name is not on the list.
    QFile::copy(program, dir.filePath("notify-anything"));

    const SettingsProgram found = notificationSettingsProgram();
    EXPECT_EQ(found.program, program);
    EXPECT_TRUE(found.arguments.isEmpty());
    const NotificationAccess access = desktopNotificationAccess();
    ASSERT_TRUE(access.openSettings);
    access.openSettings();
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(record) && clock.elapsed() < 5000)
        QThread::msleep(20);
    QThread::msleep(50);
    QFile started(record);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(started.readAll()), program + "|");
    qputenv("PATH", path);
}
