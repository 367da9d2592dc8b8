// The tray item through a StatusNotifierItem host: xfce4-panel's status tray (it owns the
// watcher) under Xvfb on a private bus. The item is read over D-Bus as the host reads it, and
// activated as the host activates it.
#include "AppDelegate.h"
#include "AppPanel.h"
#include "AppStore.h"
#include "PanelController.h"
#include "PanelWindow.h"
#include "DisplayApp.h"
#include "DisplaySession.h"
#include "MenuHost.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "TestDrives.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace brelo;
using test::driveAt;
using test::waitUntil;

namespace {


struct Pixmap {
    int width = 0, height = 0;
    QByteArray argb; // network byte order
};

QList<Pixmap> readPixmaps(const QDBusArgument& arg) {
    QList<Pixmap> out;
    arg.beginArray();
    while (!arg.atEnd()) {
        Pixmap p;
        arg.beginStructure();
        arg >> p.width >> p.height >> p.argb;
        arg.endStructure();
        out.append(p);
    }
    arg.endArray();
    return out;
}

QImage toImage(const Pixmap& p) {
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int i = 0; i + 3 < p.argb.size() && i / 4 < p.width * p.height; i += 4) {
        const auto b = [&](int k) { return uchar(p.argb[i + k]); };
        image.setPixel((i / 4) % p.width, (i / 4) / p.width, qRgba(b(1), b(2), b(3), b(0)));
    }
    return image;
}

TEST(TraySni, ItemReadAndActivatedOverDBus) {
    test::DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startStatusNotifierHost()) << "xfce4-panel's status tray did not come up";

    auto app = test::displayApp("brelo-sni-test");
    {
        QTemporaryDir folder;
        PreferenceStore prefs("com.korvale.brelo", folder.path());
        Settings settings(prefs);
        settings.setUnit(TempUnit::celsius);
        AppStore store(settings, false);
        auto owned = std::make_unique<SystemTrayItem>();
        SystemTrayItem* tray = owned.get();
        LaunchOptions noUpdateCheck;
        noUpdateCheck.uiTest = true;
        AppDelegate delegate(store, prefs, std::move(owned), noUpdateCheck);
        // GNOME's AppIndicator shows the item's menu on a left click.
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        delegate.launch();
        qunsetenv("XDG_CURRENT_DESKTOP");
        EXPECT_TRUE(tray->usesStatusNotifier());
        int presses = 0, releases = 0;
        QObject::connect(tray, &TrayItem::pressed, [&] { ++presses; });
        QObject::connect(tray, &TrayItem::released, [&] { ++releases; });
        store.replaceDrives({driveAt(71)});

        const test::MenuHost host = test::MenuHost::on(session.busAddress());
        const std::optional<test::ItemAddress> item = test::registeredItem(session, 10000);
        ASSERT_TRUE(item) << "the item never registered";
        const QString service = item->service, path = item->path;
        waitUntil([] { return false; }, 500);
        const QString sni = "org.kde.StatusNotifierItem";
        EXPECT_EQ(host.property(service, path, sni, "Status").toString(), "Active");

        // The tooltip as the host shows it: (icon name, pixmaps, title, text).
        const QDBusArgument tip =
            host.property(service, path, sni, "ToolTip").value<QDBusArgument>();
        QString iconName, title, text;
        tip.beginStructure();
        tip >> iconName;
        readPixmaps(tip);
        tip >> title >> text;
        tip.endStructure();
        EXPECT_TRUE((title + text).contains("Lexar SSD · 71°C")) << (title + "|" + text).toStdString();

        // Square pictures, one drawn for a small panel, with the number in the amber of a
        // warm drive on the item's own dark plate.
        const QList<Pixmap> pixmaps =
            readPixmaps(host.property(service, path, sni, "IconPixmap").value<QDBusArgument>());
        ASSERT_FALSE(pixmaps.isEmpty());
        EXPECT_TRUE(std::any_of(pixmaps.begin(), pixmaps.end(),
                                [](const Pixmap& p) { return p.width <= 22; }));
        const Pixmap& largest = *std::max_element(
            pixmaps.begin(), pixmaps.end(),
            [](const Pixmap& a, const Pixmap& b) { return a.width < b.width; });
        const QImage icon = toImage(largest);
        EXPECT_EQ(icon.width(), icon.height());
        int amber = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                amber += c.alpha() > 200 && c.red() > 200 && c.green() > 140 && c.green() < 210 &&
                         c.blue() < 110;
            }
        EXPECT_GT(amber, icon.width() * icon.height() / 50) << "amber digits";
        EXPECT_LT(icon.pixelColor(icon.width() / 2, 2).lightness(), 60) << "the dark plate";
        icon.scaled(256, 256).save(QString(BRELO_BINARY_DIR) + "/tests/pictures/tray-sni-71.png");

        // The host's menu: the same items as the context menu, led by an entry that opens
        // the panel where a left click shows the menu; every one of them can be chosen,
        // although no window is there yet.
        const QList<test::MenuEntry> entries = host.menu(service, path);
        EXPECT_EQ(test::labelsOf(entries), QStringList({"Open Brelo", ""}) + delegate.menuItemTitles());
        for (const test::MenuEntry& e : entries)
            EXPECT_TRUE(e.enabled) << e.label.toStdString();

        // Activate is a click: a press, then a release. A host sending one click twice at once
        // (waybar can) still makes one.
        QDBusMessage activate = QDBusMessage::createMethodCall(service, path, sni, "Activate");
        activate.setArguments({0, 0});
        host.bus.asyncCall(activate);
        host.call(service, path, sni, "Activate", {0, 0});
        EXPECT_TRUE(waitUntil([&] { return releases >= 1; }, 3000));
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(releases, 1);

        // Choosing the first entry, as the host does, opens the panel; the host about to show
        // the menu (waybar asks for the group of the top menu) closes it, as a right click
        // does under every host.
        AppPanel panel(delegate);
        ASSERT_FALSE(entries.isEmpty());
        host.click(service, path, entries.first().id);
        EXPECT_TRUE(waitUntil([&] { return panel.window().isVisible(); }, 5000));
        EXPECT_TRUE(panel.controller().machine().visible);
        host.call(service, host.menuPath(service, path), test::MenuHost::menuInterface,
                  "AboutToShowGroup", {QVariant::fromValue(QList<int>{0})});
        EXPECT_TRUE(waitUntil([&] { return !panel.window().isVisible(); }, 5000));
        EXPECT_FALSE(panel.controller().machine().visible);
    }
    app.reset();
}

} // namespace
