// The tray item in a real XEmbed tray (trayer under Xvfb, on a private bus with no
// StatusNotifierItem watcher): the missing-tray notice, docking when the tray appears, the
// slot's width with and without the title, the picture's colour and highlight, and the
// context menu.
#include "AppDelegate.h"
#include "AppPanel.h"
#include "PanelWindow.h"
#include "AppStore.h"
#include "DisplayApp.h"
#include "DisplaySession.h"
#include "HeldStore.h"
#include "ImageChecks.h"
#include "PreferenceStore.h"
#include "ReadyLine.h"
#include "Settings.h"
#include "TestDrives.h"
#include "Theme.h"
#include "TrayInk.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <malloc.h>
#include <cmath>

using namespace brelo;
using test::driveAt;
using test::DisplaySession;
using test::shareNear;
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
        application.reset();
        delete session;
        session = nullptr;
    }

    // The tray, started again when an earlier test stopped it; false when it does not come up.
    static bool trayUp() { return session->trayWindow() || session->startTray(); }

    static QApplication& app() {
        if (!application)
            application = test::displayApp("brelo-tray-test");
        return *application;
    }

    // The icon once the tray has laid it out (an empty window when it never is).
    static DisplaySession::Window laidOutIcon(const QString& wmClass, int minWidth = 1) {
        std::optional<DisplaySession::Window> icon;
        waitUntil([&] { return (icon = session->laidOutTrayIcon(wmClass, minWidth)).has_value(); },
                  8000);
        return icon.value_or(DisplaySession::Window());
    }

    // A click of a button in the middle of the icon, placed from where its window is now.
    static void clickIcon(const DisplaySession::Window& icon, int button) {
        session->run("xdotool", {"mousemove", "--window", QString::number(icon.id),
                                 QString::number(icon.rect.width() / 2),
                                 QString::number(icon.rect.height() / 2), "click",
                                 QString::number(button)});
    }

    static inline DisplaySession* session = nullptr;
    static inline std::unique_ptr<QApplication> application;
};


// A real copy of the program: with no tray it says so once, docks when one appears, and its
// menu's Quit ends it with status 0.
TEST_F(TrayDisplay, ProgramDocksWhenATrayAppearsAndQuitsFromItsMenu) {
    QTemporaryDir home;
    QProcess brelo;
    brelo.setProcessEnvironment(session->programEnvironment(home.path()));
    brelo.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(brelo.waitForStarted(5000));
    // The notice comes once the grace period is over, and the program keeps running.
    QElapsedTimer clock;
    clock.start();
    QByteArray err = test::readErrorUntil(brelo, "brelo: No system tray.", 20000);
    EXPECT_GE(clock.elapsed(), AppDelegate::trayGraceMs - 500);
    EXPECT_EQ(err.count("brelo: No system tray."), 1) << err.toStdString();
    EXPECT_EQ(brelo.state(), QProcess::Running);

    ASSERT_TRUE(session->startTray());
    // Once the tray has made room for the glyph and its title (the slot is wider than the
    // glyph's 22 px): a click at a place read earlier may miss the icon.
    const DisplaySession::Window icon = laidOutIcon("brelo", 23);
    ASSERT_NE(icon.id, 0u);
    clickIcon(icon, 3);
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

// The tray's slot and its picture as a person sees them, once the tray has laid the icon out:
// each picture is grabbed from the screen until cond holds (the tray repaints on its own
// time), then saved, 8 × larger, under tests/pictures for a look.
struct SlotView {
    QString wmClass;
    QRect rect;
    QImage image;

    bool waitFor(const std::function<bool(const SlotView&)>& cond, const QString& name,
                 DisplaySession& session) {
        const bool met = waitUntil([&] {
            const auto icon = session.laidOutTrayIcon(wmClass);
            rect = icon ? icon->rect : QRect();
            if (rect.isEmpty())
                return false;
            image = QGuiApplication::primaryScreen()
                        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                        .toImage();
            return cond(*this);
        }, 8000);
        const QString pictures = QString(BRELO_BINARY_DIR) + "/tests/pictures";
        QDir().mkpath(pictures);
        image.scaled(image.size() * 8).save(pictures + "/tray-" + name + ".png");
        return met;
    }
};

// The delegate with a real tray item in this process, on preferences of its own.
struct TrayShell {
    QTemporaryDir folder;
    PreferenceStore prefs{"com.korvale.brelo", folder.path()};
    Settings settings{prefs};
    test::HeldStore held{settings};
    AppStore& store = held.store;
    AppDelegate delegate{store, prefs, std::make_unique<SystemTrayItem>(), {}};
};

// Once the tray item holds a picture with this title.
bool titleShown(const AppDelegate& delegate, const QString& title) {
    return waitUntil([&] { return delegate.trayItem().shown().appearance.title == title; }, 5000);
}

// The width of the picture the tray item holds, the slot's width once the tray follows it.
int itemWidth(const AppDelegate& delegate) {
    return int(std::ceil(delegate.trayItem().shown().image.deviceIndependentSize().width()));
}

// The delegate with its tray item in this process: width, colour and menu as the tray shows
// them.
TEST_F(TrayDisplay, SlotWidthPictureAndMenuFollowTheModel) {
    ASSERT_TRUE(trayUp());
    QApplication& qtApp = app();
    TrayShell shell;
    Settings& settings = shell.settings;
    AppStore& store = shell.store;
    AppDelegate& delegate = shell.delegate;
    settings.setUnit(TempUnit::celsius);
    delegate.launch();
    SlotView slot{qtApp.applicationName(), {}, {}};
    // The amber of a warm drive on this light tray: the darker form, as dark as reading needs.
    const QColor amber = inkOnBackground(QColor(0xda, 0xda, 0xd6)).warm;
    EXPECT_NEAR(amber.hueF(), QColor::fromRgbF(0.706f, 0.412f, 0.055f).hueF(), 0.03);

    store.replaceDrives({driveAt(43)});
    ASSERT_TRUE(titleShown(delegate, " 43°"));
    EXPECT_TRUE(slot.waitFor([&](const SlotView& v) { return v.rect.width() == itemWidth(delegate); },
                             "43-light", *session));
    EXPECT_GT(slot.rect.width(), 30) << "glyph and title";
    const QRect withTitle = slot.rect;
    const QImage normal = slot.image;
    EXPECT_LT(shareNear(normal, amber), 0.005);

    store.replaceDrives({driveAt(71)});
    EXPECT_TRUE(slot.waitFor([&](const SlotView& v) { return shareNear(v.image, amber) > 0.02; },
                             "71-light", *session))
        << "the amber title";

    settings.setMenubarStyle(MenubarStyle::iconOnly);
    EXPECT_TRUE(slot.waitFor([](const SlotView& v) { return v.rect.width() == 22; },
                             "icon-only-light", *session))
        << "icon only";
    settings.setMenubarStyle(MenubarStyle::iconAndTemp);
    EXPECT_TRUE(slot.waitFor([&](const SlotView& v) { return v.rect.width() == withTitle.width(); },
                             "71-light-again", *session));

    // The ink follows the tray, not the application: a dark palette on this light tray
    // keeps the dark glyph and the light form of amber.
    QPalette dark(QColor(0x2A, 0x2A, 0x2C));
    dark.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF2));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_TRUE(slot.waitFor(
        [&](const SlotView& v) {
            return shareNear(v.image, amber) > 0.02 &&
                   shareNear(v.image, QColor(0xF2, 0xF2, 0xF2)) < 0.01;
        },
        "71-dark-palette", *session))
        << "the tray's ink, not the palette's";
    QApplication::setPalette(QPalette());

    // A right click on the icon shows the context menu.
    const DisplaySession::Window icon = laidOutIcon(slot.wmClass);
    clickIcon(icon, 3);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }, 5000));
    QStringList titles;
    for (const QAction* a : menu->actions())
        titles << (a->isSeparator() ? QString() : a->text());
    EXPECT_EQ(titles, delegate.menuItemTitles());
    EXPECT_TRUE(menu->geometry().top() >= icon.rect.bottom()) << "under the icon";
    menu->close();
}

// Redraws of the appearance the tray shows already send nothing: the picture stays the one
// icon, and the heap stays where it was however often the model says nothing changed.
TEST_F(TrayDisplay, UnchangedAppearanceKeepsOneIconAndTheHeapFlat) {
    ASSERT_TRUE(trayUp());
    app();
    SystemTrayItem tray;
    TrayInputs in;
    in.drive = driveAt(43);
    in.driveName = QStringLiteral("Disk");
    const TrayAppearance appearance = trayAppearance(in);
    auto redraw = [&](int times) {
        for (int i = 0; i < times; ++i) {
            tray.apply(appearance);
            if (i % 100 == 0) // the tray paints what it was given
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    };
    redraw(1);
    ASSERT_TRUE(waitUntil([&] { return tray.isDocked(); }, 5000));
    redraw(1000);
    const qint64 picture = tray.shown().image.cacheKey();
    const size_t heap = mallinfo2().uordblks;

    redraw(30000);
    EXPECT_EQ(tray.shown().image.cacheKey(), picture) << "one icon";
    const auto grown = qint64(mallinfo2().uordblks) - qint64(heap);
    // A new icon at every redraw grew it by about 1.2 MB here; the events processed meanwhile
    // move it by up to about 300 KB.
    EXPECT_LT(grown, 768 * 1024) << "heap grew by " << grown << " bytes";

    // A change is still shown.
    in.drive = driveAt(44);
    tray.apply(trayAppearance(in));
    EXPECT_NE(tray.shown().image.cacheKey(), picture);
    EXPECT_EQ(tray.shown().appearance.title, " 44°");
}

// Held until its font is loaded, the title stays out of the picture: the icon docks with the
// glyph alone in the smallest slot, and the slot widens to glyph and title once the font is there.
TEST_F(TrayDisplay, HeldTitleFollowsOnceItsFontIsLoaded) {
    ASSERT_TRUE(trayUp());
    app();
    SystemTrayItem tray;
    tray.holdTitleUntilFontLoaded();
    TrayInputs in;
    in.drive = driveAt(43);
    in.driveName = QStringLiteral("Disk");
    tray.apply(trayAppearance(in));
    ASSERT_TRUE(waitUntil([&] { return tray.isDocked(); }, 5000));
    EXPECT_EQ(tray.shown().titleWidth, 0);
    SlotView slot{QCoreApplication::applicationName(), {}, {}};
    EXPECT_TRUE(slot.waitFor([](const SlotView& v) { return v.rect.width() == 22; }, "held-title",
                             *session));

    tray.titleFontLoaded();
    EXPECT_GT(tray.shown().titleWidth, 0);
    EXPECT_EQ(tray.shown().appearance.title, " 43°");
    EXPECT_TRUE(slot.waitFor([](const SlotView& v) { return v.rect.width() > 30; },
                             "held-title-loaded", *session))
        << "glyph and title";
}

// A picture that changes at every redraw, each one painted by the tray: the heap stays where
// it was (every new icon used to leave a scaled copy in Qt's pixmap cache).
TEST_F(TrayDisplay, ChangingPictureKeepsTheHeapFlat) {
    ASSERT_TRUE(trayUp());
    app();
    SystemTrayItem tray;
    TrayInputs in;
    in.driveName = QStringLiteral("Disk");
    int next = 0;
    auto redraw = [&](int times) {
        for (int i = 0; i < times; ++i) {
            in.drive = driveAt(40 + next++ % 40);
            tray.apply(trayAppearance(in));
            QCoreApplication::processEvents(); // the tray paints each picture
        }
    };
    redraw(1);
    ASSERT_TRUE(waitUntil([&] { return tray.isDocked(); }, 5000));
    redraw(1000);
    const size_t heap = mallinfo2().uordblks;
    redraw(30000);
    const auto grown = qint64(mallinfo2().uordblks) - qint64(heap);
    EXPECT_LT(grown, 768 * 1024) << "heap grew by " << grown << " bytes";
}

// A tray that publishes its colours gets them: the glyph in its foreground, a warm drive in its
// warning colour, a hot one in its error colour.
TEST_F(TrayDisplay, PublishedTrayColoursAreTheInk) {
    ASSERT_TRUE(trayUp());
    app();
    const QString owner = QString::number(systemTrayOwner());
    ASSERT_NE(owner, "0");
    // Blue, red, green and black, each reads on the tray's light grey.
    session->run("xprop", {"-id", owner, "-f", "_NET_SYSTEM_TRAY_COLORS", "32c", "-set",
                           "_NET_SYSTEM_TRAY_COLORS",
                           "0,0,40000,37008,0,0,0,20560,0,0,0,0"});
    SystemTrayItem tray;
    TrayInputs in;
    in.driveName = QStringLiteral("Disk");
    in.drive = driveAt(71);
    tray.apply(trayAppearance(in));
    EXPECT_TRUE(waitUntil([&] { return tray.shown().ink.glyph == QColor(0, 0, 0x9c); }, 5000))
        << tray.shown().ink.glyph.name().toStdString();
    EXPECT_EQ(tray.shown().ink.warm, QColor(0, 0x50, 0));
    EXPECT_EQ(tray.shown().ink.hot, QColor(0x90, 0, 0));
    EXPECT_FALSE(tray.shown().ink.plate);
    session->run("xprop", {"-id", owner, "-remove", "_NET_SYSTEM_TRAY_COLORS"});
}

// Share of the slot in the tray's own colour (its corner, outside the picture).
double trayShare(const QImage& slot) {
    return shareNear(slot, slot.pixelColor(0, 0));
}

// Clicked open with real input, the panel's icon shows its backing; closed, it is plain again.
TEST_F(TrayDisplay, IconIsHighlightedWhileThePanelIsOpen) {
    ASSERT_TRUE(trayUp());
    QApplication& qtApp = app();
    TrayShell shell;
    AppDelegate& delegate = shell.delegate;
    shell.store.replaceDrives({driveAt(43)});
    AppPanel panel(delegate);
    // Off the icon's place: a pointer an earlier test left there would open the panel by hover
    // before the click, and the click would close it.
    session->run("xdotool", {"mousemove", "5", "500"});
    delegate.launch();
    SlotView slot{qtApp.applicationName(), {}, {}};

    // Plain: the tray's colour all around glyph and title.
    ASSERT_TRUE(titleShown(delegate, " 43°"));
    // (Until it has seen the tray's background, the item brings a backing of its own.)
    EXPECT_TRUE(slot.waitFor(
        [&](const SlotView& v) {
            return v.rect.width() == itemWidth(delegate) && trayShare(v.image) > 0.6;
        },
        "plain", *session));

    clickIcon(laidOutIcon(slot.wmClass), 1);
    ASSERT_TRUE(waitUntil([&] { return panel.window().isVisible(); }, 5000));
    EXPECT_TRUE(slot.waitFor([](const SlotView& v) { return trayShare(v.image) < 0.45; },
                             "highlighted", *session))
        << "no backing behind the icon while the panel is open";

    clickIcon(laidOutIcon(slot.wmClass), 1);
    ASSERT_TRUE(waitUntil([&] { return !panel.window().isVisible(); }, 5000));
    EXPECT_TRUE(slot.waitFor([](const SlotView& v) { return trayShare(v.image) > 0.6; },
                             "plain-again", *session))
        << "the backing stayed after the panel closed";
}

// The tooltip the tray shows is the drive's name as it is, markup and all, on one line.
TEST_F(TrayDisplay, TooltipShowsTheNameAsItIs) {
    ASSERT_TRUE(trayUp());
    QApplication& qtApp = app();
    TrayShell shell;
    shell.settings.setUnit(TempUnit::celsius);
    shell.delegate.launch();
    Drive drive = driveAt(43);
    drive.model = QStringLiteral("<b>X</b><a href=\"https://example.com\">y</a>\u202Egnp.exe");
    shell.store.replaceDrives({drive});

    // This item's own window: a window the tray still holds from an earlier item may sit at
    // another place.
    ASSERT_FALSE(laidOutIcon(qtApp.applicationName()).rect.isEmpty());
    QWidget* item = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("QSystemTrayIconSys") && w->isVisible())
            item = w;
    ASSERT_NE(item, nullptr);
    const QString id = QString::number(item->winId());
    // From off the icon, as a person's pointer comes to it (an earlier test may have left it on).
    session->run("xdotool", {"mousemove", "5", "500"});
    QLabel* tip = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The tooltip comes after the pointer rests over the icon.
        if (!tip)
            session->run("xdotool", {"mousemove", "--window", id, "8", "8"});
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

// A panel that hover opened is not covered by the icon's tooltip: while it is open the icon
// has none, and one already showing goes.
TEST_F(TrayDisplay, NoTooltipOverTheOpenPanel) {
    ASSERT_TRUE(trayUp());
    QApplication& qtApp = app();
    TrayShell shell;
    shell.settings.setHoverOpen(true);
    AppDelegate& delegate = shell.delegate;
    shell.store.replaceDrives({driveAt(43)});
    AppPanel panel(delegate);
    session->run("xdotool", {"mousemove", "5", "500"});
    delegate.launch();
    const DisplaySession::Window icon = laidOutIcon(qtApp.applicationName(), 23);
    ASSERT_NE(icon.id, 0u);
    const auto tooltipShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                return true;
        return false;
    };
    // Resting on the icon: the panel opens by hover; the tooltip (due after about 0.7 s) never
    // shows while it is open.
    session->run("xdotool", {"mousemove", "--window", QString::number(icon.id), "8", "8"});
    ASSERT_TRUE(waitUntil([&] { return panel.window().isVisible(); }, 5000));
    EXPECT_FALSE(waitUntil(tooltipShown, 2500)) << "a tooltip over the open panel";
    EXPECT_TRUE(panel.window().isVisible());
    session->run("xdotool", {"mousemove", "5", "500"});
    ASSERT_TRUE(waitUntil([&] { return !panel.window().isVisible(); }, 5000));
}

// Whether a slot on the screen shows this picture (device pixels), centred as the tray item
// paints it, over the tray's colour (the slot's commonest): a tray repaints on its own time.
bool showsPicture(const QImage& slot, const QImage& picture) {
    if (picture.isNull() || picture.width() > slot.width() || picture.height() > slot.height())
        return false;
    QHash<QRgb, int> counts;
    for (int y = 0; y < slot.height(); ++y)
        for (int x = 0; x < slot.width(); ++x)
            ++counts[slot.pixel(x, y) | 0xff000000u];
    QRgb tray = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(tray))
            tray = it.key();
    const QPoint at(qRound((slot.width() - picture.width()) / 2.0),
                    qRound((slot.height() - picture.height()) / 2.0));
    int same = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor want = laidOver(picture.pixelColor(x, y), QColor::fromRgb(tray));
            same += test::colourDistance(slot.pixel(at.x() + x, at.y() + y), want.rgb()) <= 30;
        }
    return same >= picture.width() * picture.height() * 97 / 100;
}

// In trays of several heights the item's picture is drawn for its slot: trayer gives its icons
// a slot 2 px lower than itself, so trayer --height 16 and 18 give 14 and 16 px slots. The
// picture is as tall as the slot where that is lower than the item's 17 px (a picture shrunk
// to fit blurs the glyph and the dash), and the dash of a drive without a reading lies on one
// whole pixel row and reads as well in the small slots as in the usual ones.
TEST_F(TrayDisplay, PictureIsDrawnForTheTraysHeight) {
    QApplication& qtApp = app();
    for (const int height : {16, 18, 24, 32}) {
        SCOPED_TRACE(height);
        session->stopTray();
        ASSERT_TRUE(session->startTray(DisplaySession::TrayLook{false, height, 1}));
        TrayShell shell;
        AppDelegate& delegate = shell.delegate;
        delegate.launch();
        ASSERT_TRUE(titleShown(delegate, QStringLiteral(" —")));
        // Once the tray has laid the slot out and the picture drawn for it, in the ink of this
        // light tray (dark, on no backing of its own), is what the screen shows.
        SlotView slot{qtApp.applicationName(), {}, {}};
        const auto pictureHeight = [&] { return delegate.trayItem().shown().image.height(); };
        EXPECT_TRUE(slot.waitFor(
            [&](const SlotView& v) {
                const TrayInk& ink = delegate.trayItem().shown().ink;
                return v.rect.height() < height && v.rect.width() == itemWidth(delegate) &&
                       pictureHeight() == std::min(v.rect.height(), 17) && !ink.plate &&
                       ink.glyph.lightness() < 128 &&
                       showsPicture(v.image, delegate.trayItem().shown().image);
            },
            QStringLiteral("dash-%1px").arg(height), *session))
            << "slot " << slot.rect.height() << " px, picture " << pictureHeight() << " px";
        RecordProperty(QStringLiteral("slot%1px").arg(height).toStdString(), slot.rect.height());
        // The dash: the title's part of the slot, right of the glyph, against the tray.
        const QImage& image = slot.image;
        const QColor tray = image.pixelColor(image.width() - 1, 0);
        const int glyphWidth = int(std::ceil(19.8 * pictureHeight() / 16.2));
        const int left = (image.width() - itemWidth(delegate)) / 2 + glyphWidth;
        double dash = 1;
        int inkTop = image.height(), inkBottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = left; x < image.width(); ++x) {
                const double c = contrastRatio(image.pixelColor(x, y), tray);
                dash = std::max(dash, c);
                if (c > 1.5) {
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
        RecordProperty(QStringLiteral("dash%1px").arg(height).toStdString(), std::to_string(dash));
        EXPECT_GE(dash, 4.5) << "the dash in the tray of " << height << " px";
        // The dash keeps its rows (its own row and the edge of the next, as the font draws
        // it), not smeared over more as a picture shrunk to fit it would be.
        EXPECT_LE(inkBottom - inkTop, 1) << "dash rows " << inkTop << ".." << inkBottom;
    }
    session->stopTray();
}
