// The program's palette follows the desktop's preference as the freedesktop portal states it,
// on a private session bus with a stand-in portal: asked without blocking, followed while the
// program runs, and BRELO_LIGHT keeps it light. Without a portal, a GTK desktop's preference
// is read from GNOME's dconf database, the GTK settings files and XSETTINGS.
#include "AppAppearance.h"
#include "GtkColorScheme.h"
#include "Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "DisplaySession.h"
#include "XSettingsOwner.h"

#include <sys/stat.h>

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

// The XSETTINGS property in either byte order, the string found by name among settings of
// every type; a property cut short gives nothing.
TEST(GtkColorScheme, ReadsXsettingsStrings) {
    using test::XSetting;
    const QList<XSetting> settings = {
        {XSetting::integer, "Net/DoubleClickTime", {}},
        {XSetting::colour, "Gtk/ColorPalette", {}},
        {XSetting::string, "Gtk/FontName", "Sans 10"},
        {XSetting::string, "Net/ThemeName", "Adwaita-dark"},
    };
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const QByteArray property = test::encodeXsettings(settings, big);
        EXPECT_EQ(xsettingsString(property, "Net/ThemeName"), QStringLiteral("Adwaita-dark"));
        EXPECT_EQ(xsettingsString(property, "Gtk/FontName"), QStringLiteral("Sans 10"));
        EXPECT_EQ(xsettingsString(property, "Net/DoubleClickTime"), std::nullopt);
        EXPECT_EQ(xsettingsString(property, "Net/IconThemeName"), std::nullopt);
        EXPECT_EQ(xsettingsString(property.left(property.size() - 8), "Net/ThemeName"),
                  std::nullopt);
    }
    EXPECT_EQ(xsettingsString({}, "Net/ThemeName"), std::nullopt);
}

// GNOME's setting as dconf stores it (written by gsettings through the real dconf service on
// a private bus), and the GTK settings files: which of them make the windows dark. A FIFO at
// a file's name is passed over without waiting.
TEST(GtkColorScheme, GnomeSettingAndGtkSettingsFiles) {
    // Two dconf databases: color-scheme prefer-dark, then back to the default.
    QTemporaryDir dconfHome;
    QTemporaryDir busDir;
    QDir().mkpath(busDir.filePath("services"));
    ASSERT_TRUE(QFile::copy("/usr/share/dbus-1/services/ca.desrt.dconf.service",
                            busDir.filePath("services/ca.desrt.dconf.service")));
    QProcess bus;
    QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
    busEnv.insert("XDG_CONFIG_HOME", dconfHome.path());
    bus.setProcessEnvironment(busEnv);
    const QString address =
        test::startPrivateBus(bus, busDir.filePath("bus.conf"), busDir.filePath("services"));
    ASSERT_FALSE(address.isEmpty());
    const auto gsettings = [&](const QString& value) {
        QProcess p;
        QProcessEnvironment env = busEnv;
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        env.remove("GSETTINGS_BACKEND");
        p.setProcessEnvironment(env);
        p.start("gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", value});
        EXPECT_TRUE(p.waitForFinished(15000)) << "gsettings";
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile db(dconfHome.filePath("dconf/user"));
        EXPECT_TRUE(db.open(QIODevice::ReadOnly));
        return db.readAll();
    };
    const QByteArray preferDark = gsettings("prefer-dark");
    const QByteArray byDefault = gsettings("default");
    bus.terminate();
    bus.waitForFinished(3000);
    const QByteArray key = "/org/gnome/desktop/interface/color-scheme";
    EXPECT_EQ(dconfString(preferDark, key), QStringLiteral("prefer-dark"));
    EXPECT_EQ(dconfString(byDefault, key), QStringLiteral("default"));
    EXPECT_EQ(dconfString(preferDark, "/org/gnome/desktop/interface/gtk-theme"), std::nullopt);
    EXPECT_EQ(dconfString(preferDark.left(preferDark.size() / 2), key), std::nullopt);
    EXPECT_EQ(dconfString("not a database", key), std::nullopt);

    struct Case {
        const char* what;
        QByteArray dconf;
        const char* file; // under the configuration folder
        QByteArray settings;
        bool dark;
    };
    const Case cases[] = {
        {"nothing set", {}, nullptr, {}, false},
        {"GNOME prefers dark", preferDark, nullptr, {}, true},
        {"GNOME's default", byDefault, nullptr, {}, false},
        {"GTK 3 prefers dark", {}, "gtk-3.0/settings.ini",
         "[Settings]\ngtk-application-prefer-dark-theme=1\n", true},
        {"GTK 4 prefers dark", {}, "gtk-4.0/settings.ini",
         "[Settings]\ngtk-application-prefer-dark-theme = true\n", true},
        {"a dark GTK theme", {}, "gtk-3.0/settings.ini",
         "[Settings]\ngtk-theme-name=Adwaita-dark\n", true},
        {"a dark theme in capitals", {}, "gtk-4.0/settings.ini",
         "[Settings]\ngtk-theme-name=Arc-Dark\n", true},
        {"a light GTK theme", {}, "gtk-3.0/settings.ini",
         "[Settings]\ngtk-application-prefer-dark-theme=0\ngtk-theme-name=Adwaita\n", false},
        {"outside the Settings group", {}, "gtk-3.0/settings.ini",
         "[Other]\ngtk-application-prefer-dark-theme=1\n", false},
        {"a FIFO at the file's name", {}, "gtk-3.0/settings.ini", "fifo", false},
    };
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        if (!c.dconf.isEmpty()) {
            QDir().mkpath(config.filePath("dconf"));
            QFile db(config.filePath("dconf/user"));
            ASSERT_TRUE(db.open(QIODevice::WriteOnly));
            db.write(c.dconf);
        }
        if (c.file) {
            const QString path = config.filePath(QString::fromLatin1(c.file));
            QDir().mkpath(QFileInfo(path).path());
            if (c.settings == "fifo") {
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            } else {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.settings);
            }
        }
        EXPECT_EQ(gtkPrefersDark(), c.dark);
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
