// The program's palette follows the desktop's preference as the freedesktop portal states it,
// on a private session bus with a stand-in portal: asked without blocking, followed while the
// program runs, and BRELO_LIGHT keeps it light.
#include "AppAppearance.h"
#include "Theme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "DisplaySession.h"

using namespace brelo;

namespace {

// The portal's Settings interface, answering one colour-scheme value.
class PortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant());
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

bool dark() { return Theme::isDark(QGuiApplication::palette()); }

} // namespace

TEST(DesktopAppearance, FollowsThePortalsColourScheme) {
    QProcess bus;
    QTemporaryDir busDir;
    const QString address = test::startPrivateBus(bus, busDir.filePath("bus.conf"));
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    qunsetenv("BRELO_LIGHT");
    int argc = 1;
    char name[] = "test_desktop_appearance";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv); // offscreen: a light platform palette

    // No portal: the platform palette decides, and the program's own light palette is set.
    {
        const AppAppearance appearance;
        EXPECT_TRUE(QGuiApplication::palette() == Theme::lightPalette());
        QTest::qWait(300);
        EXPECT_FALSE(dark());
    }

    // A portal on another connection (as a real one is) that prefers dark.
    QDBusConnection portalBus = QDBusConnection::connectToBus(address, QStringLiteral("portal"));
    PortalSettings portal;
    portal.scheme = 1;
    ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                         QDBusConnection::ExportAllSlots |
                                             QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    {
        const AppAppearance appearance;
        EXPECT_FALSE(dark()) << "the answer never comes inside the call";
        EXPECT_TRUE(QTest::qWaitFor(dark, 5000));
        EXPECT_TRUE(QGuiApplication::palette() == Theme::darkPalette());
        // The desktop turns light while the program runs.
        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                   QStringLiteral("color-scheme"), QDBusVariant(uint(2)));
        EXPECT_TRUE(QTest::qWaitFor([] { return !dark(); }, 5000));
        // Another setting changes nothing.
        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                   QStringLiteral("accent-color"), QDBusVariant(uint(1)));
        QTest::qWait(300);
        EXPECT_FALSE(dark());
    }

    // BRELO_LIGHT keeps the windows light on a dark desktop.
    qputenv("BRELO_LIGHT", "1");
    {
        const AppAppearance appearance;
        QTest::qWait(500);
        EXPECT_FALSE(dark());
    }
    qunsetenv("BRELO_LIGHT");
    portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    bus.terminate();
    bus.waitForFinished(3000);
}

#include "test_desktop_appearance.moc"
