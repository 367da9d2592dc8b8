// The tray item in a real XEmbed tray (trayer under Xvfb, on a private bus with no
// StatusNotifierItem watcher): the missing-tray notice, docking when the tray appears, the
// slot's width with and without the title, the picture's colour, and the context menu.
#include "AppDelegate.h"
#include "AppStore.h"
#include "DisplaySession.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "TestDrives.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brelo;
using test::driveAt;
using test::DisplaySession;
using test::waitUntil;

namespace {

class TrayDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        session = new DisplaySession;
        ASSERT_TRUE(session->start());
    }
    static void TearDownTestSuite() {
        // The application's display connection ends before the display does.
        delete application;
        application = nullptr;
        delete session;
        session = nullptr;
    }

    static QApplication& app() {
        static int argc = 1;
        static char name[] = "brelo-tray-test";
        static char* argv[] = {name, nullptr};
        if (!application) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            application = new QApplication(argc, argv);
            QApplication::setQuitOnLastWindowClosed(false);
        }
        return *application;
    }

    // The icon's window in the tray, by its class.
    static std::optional<DisplaySession::Window> iconWindow(const QString& wmClass) {
        const auto found = session->trayChildren(wmClass);
        if (found.isEmpty())
            return std::nullopt;
        return found.first();
    }

    // The tray item of an application on a throw-away domain, launched in the tray (started
    // when none runs yet); temperatures in Celsius, no panel.
    struct TrayApp {
        TrayApp() {
            EXPECT_TRUE(trayRuns);
            settings.setUnit(TempUnit::celsius);
            delegate.launch();
        }
        bool trayRuns = session->trayWindow() || session->startTray();
        QApplication& application = app();
        QTemporaryDir folder;
        PreferenceStore prefs{"com.korvale.brelo", folder.path()};
        Settings settings{prefs};
        AppStore store{settings, false};
        AppDelegate delegate{store, prefs, std::make_unique<SystemTrayItem>(), {}};
    };

    static inline DisplaySession* session = nullptr;
    static inline QApplication* application = nullptr;
};


// A real copy of the program: with no tray it says so once, docks when one appears, and its
// menu's Quit ends it with status 0.
TEST_F(TrayDisplay, ProgramDocksWhenATrayAppearsAndQuitsFromItsMenu) {
    QTemporaryDir home;
    QProcessEnvironment env = session->environment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("QT_QPA_PLATFORM", "xcb");
    QDir().mkpath(home.path() + "/.config/brelo");
    QFile prefs(home.path() + "/.config/brelo/com.korvale.brelo.json");
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write("{\"updateLastCheck\": {\"$date\": \"" +
                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + "\"}}");
    prefs.close();

    QProcess brelo;
    brelo.setProcessEnvironment(env);
    brelo.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(brelo.waitForStarted(5000));
    // The notice comes once the grace period is over, and the program keeps running.
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    while (!err.contains("brelo: No system tray.") && clock.elapsed() < 20000) {
        brelo.waitForReadyRead(200);
        err += brelo.readAllStandardError();
    }
    EXPECT_GE(clock.elapsed(), AppDelegate::trayGraceMs - 500);
    EXPECT_EQ(err.count("brelo: No system tray."), 1) << err.toStdString();
    EXPECT_EQ(brelo.state(), QProcess::Running);

    ASSERT_TRUE(session->startTray());
    std::optional<DisplaySession::Window> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = iconWindow("brelo")).has_value(); }, 8000));

    const QPoint centre = icon->rect.center();
    session->run("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                             "click", "3"});
    // The menu (a visible window of the program, taller than the icon) holds the keyboard:
    // Up reaches its last item, "Quit Brelo".
    const bool menuShown = waitUntil([&] {
        const QStringList ids = session->run("xdotool", {"search", "--onlyvisible", "--class",
                                                         "brelo"}).split('\n', Qt::SkipEmptyParts);
        for (const QString& id : ids)
            if (session->run("xwininfo", {"-id", id}).contains(QRegularExpression("Height: ([6-9]\\d|\\d{3})")))
                return true;
        return false;
    }, 10000);
    ASSERT_TRUE(menuShown);
    session->run("xdotool", {"key", "Up", "Return"});
    ASSERT_TRUE(brelo.waitForFinished(15000)) << "the menu's Quit did not end the program";
    EXPECT_EQ(brelo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brelo.exitCode(), 0);
    err += brelo.readAllStandardError();
    EXPECT_EQ(err.count("brelo: No system tray."), 1) << err.toStdString();
}

// Share of pixels in an image whose colour is close to c.
double shareNear(const QImage& image, const QColor& c) {
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                    std::abs(p.blue() - c.blue()) < 60)
                ++hits;
        }
    return double(hits) / (image.width() * image.height());
}

// The delegate with its tray item in this process: width, colour and menu as the tray shows
// them.
TEST_F(TrayDisplay, SlotWidthPictureAndMenuFollowTheModel) {
    TrayApp tray;
    Settings& settings = tray.settings;
    AppStore& store = tray.store;
    AppDelegate& delegate = tray.delegate;
    const QString wmClass = QApplication::applicationName();

    auto settle = [] { waitUntil([] { return false; }, 700); };
    std::optional<DisplaySession::Window> icon;
    auto slot = [&] {
        waitUntil([&] { return (icon = iconWindow(wmClass)).has_value(); }, 5000);
        return icon ? icon->rect : QRect();
    };
    const QString pictures = QString(BRELO_BINARY_DIR) + "/tests/pictures";
    QDir().mkpath(pictures);
    auto grab = [&](const QString& name) {
        const QRect r = slot();
        const QImage image = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                                 .toImage();
        image.scaled(image.size() * 8).save(pictures + "/tray-" + name + ".png");
        return image;
    };

    store.replaceDrives({driveAt(43)});
    settle();
    const QRect withTitle = slot();
    ASSERT_FALSE(withTitle.isEmpty());
    EXPECT_GT(withTitle.width(), 30) << "glyph and title";
    const QImage normal = grab("43-light");

    store.replaceDrives({driveAt(71)});
    settle();
    const QImage amber = grab("71-light");
    EXPECT_NE(normal, amber);
    EXPECT_GT(shareNear(amber, QColor::fromRgbF(0.706f, 0.412f, 0.055f)), 0.02)
        << "the amber title";
    EXPECT_LT(shareNear(normal, QColor::fromRgbF(0.706f, 0.412f, 0.055f)), 0.005);

    settings.setMenubarStyle(MenubarStyle::iconOnly);
    settle();
    EXPECT_EQ(slot().width(), 22) << "icon only";
    grab("icon-only-light");
    settings.setMenubarStyle(MenubarStyle::iconAndTemp);
    settle();
    EXPECT_EQ(slot().width(), withTitle.width());

    // A dark desktop: light glyph and the dark form of amber.
    QPalette dark(QColor(0x2A, 0x2A, 0x2C));
    dark.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF2));
    QApplication::setPalette(dark);
    settle();
    const QImage darkAmber = grab("71-dark");
    EXPECT_GT(shareNear(darkAmber, QColor::fromRgbF(0.96f, 0.70f, 0.28f)), 0.008);
    EXPECT_GT(shareNear(darkAmber, QColor(0xF2, 0xF2, 0xF2)), 0.05) << "the light glyph";
    QApplication::setPalette(QPalette());

    // A right click on the icon shows the context menu.
    const QPoint centre = slot().center();
    session->run("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                             "click", "3"});
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }, 5000));
    QStringList titles;
    for (const QAction* a : menu->actions())
        titles << (a->isSeparator() ? QString() : a->text());
    EXPECT_EQ(titles, delegate.menuItemTitles());
    EXPECT_TRUE(menu->geometry().top() >= slot().bottom()) << "under the icon";
    menu->close();
}

// The tooltip the tray shows is the drive's name as it is, markup and all, on one line.
TEST_F(TrayDisplay, TooltipShowsTheNameAsItIs) {
    TrayApp tray;
    AppStore& store = tray.store;
    Drive drive = driveAt(43);
    drive.model = QStringLiteral("<b>X</b><a href=\"https://example.com\">y</a>\u202Egnp.exe");
    store.replaceDrives({drive});

    std::optional<DisplaySession::Window> icon;
    ASSERT_TRUE(waitUntil(
        [&] { return (icon = iconWindow(QApplication::applicationName())).has_value(); }, 5000));
    const QPoint centre = icon->rect.center();
    QLabel* tip = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // A small move each time: the tooltip comes after the pointer rests over the icon.
        session->run("xdotool", {"mousemove", QString::number(centre.x()),
                                 QString::number(centre.y() + (tip ? 0 : 1))});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                tip = qobject_cast<QLabel*>(w);
        return tip != nullptr;
    }, 10000));
    // What the label shows, as its own selection reads it.
    const QString want =
        QStringLiteral("<b>X</b><a href=\"https://example.com\">y</a>gnp.exe · 43°C");
    tip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tip->setSelection(0, int(want.size()));
    EXPECT_EQ(tip->selectedText(), want) << tip->selectedText().toStdString();
    session->run("xdotool", {"mousemove", "5", "500"});
}

} // namespace
