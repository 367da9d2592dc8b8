// The tray item on the trays Linux desktops use, read from screenshots of the whole screen as
// a person sees it: xfce4-panel's status tray (a StatusNotifierItem host, as KDE, GNOME with
// AppIndicator, Cinnamon and Budgie have) or trayer (XEmbed), with a dark or a light panel,
// at the scale QT_SCALE_FACTOR gives. BRELO_TEST_TRAY ("xfce" or "trayer") and
// BRELO_TEST_PANEL ("dark" or "light") choose the host; each combination is a test of its own.
// BRELO_TEST_FONT chooses the default sans-serif the item's title is drawn in.
#include "AppDelegate.h"
#include "AppStore.h"
#include "DisplayApp.h"
#include "DisplaySession.h"
#include "HeldStore.h"
#include "ImageChecks.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "TestDrives.h"
#include "TrayGlyph.h"
#include "TrayInk.h"

#include <QApplication>
#include <QDateTime>
#include <QFontInfo>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

using namespace brelo;
using test::driveAt;
using test::DisplaySession;
using test::shareNear;
using test::waitUntil;

namespace {

struct Host {
    bool statusNotifier = true;
    bool dark = true;
    int scale = 1;

    static Host fromEnvironment() {
        Host h;
        h.statusNotifier = qEnvironmentVariable("BRELO_TEST_TRAY", "xfce") != "trayer";
        h.dark = qEnvironmentVariable("BRELO_TEST_PANEL", "dark") != "light";
        h.scale = std::max(1, qEnvironmentVariableIntValue("QT_SCALE_FACTOR"));
        return h;
    }
    QString name() const {
        return QStringLiteral("%1-%2-%3x")
            .arg(statusNotifier ? "xfce" : "trayer", dark ? "dark" : "light")
            .arg(scale);
    }
};

// The default sans-serif of this run, by BRELO_TEST_FONT: the defaults of Debian, KDE, GNOME
// and many others. A private fontconfig file puts it first for this process and what it
// starts, and leaves the machine's own choice alone. Its family; empty for an unknown name.
QString useDefaultFont(const QTemporaryDir& folder) {
    const QHash<QString, QString> families = {{"dejavu", "DejaVu Sans"},
                                              {"noto", "Noto Sans"},
                                              {"cantarell", "Cantarell"},
                                              {"liberation", "Liberation Sans"}};
    const QString family = families.value(qEnvironmentVariable("BRELO_TEST_FONT", "dejavu"));
    const QString file = folder.filePath("fonts.conf");
    QFile conf(file);
    if (family.isEmpty() || !conf.open(QIODevice::WriteOnly))
        return {};
    conf.write(QStringLiteral(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                   "<fontconfig>\n  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                   "  <match target=\"pattern\">\n"
                   "    <test name=\"family\"><string>sans-serif</string></test>\n"
                   "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\">"
                   "<string>%1</string></edit>\n"
                   "  </match>\n</fontconfig>\n")
                   .arg(family)
                   .toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
    return family;
}

QColor dominantColor(const QImage& image) {
    QHash<QRgb, int> seen;
    QRgb best = 0;
    int bestCount = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) | 0xff000000u;
            if (const int n = ++seen[p]; n > bestCount) {
                best = p;
                bestCount = n;
            }
        }
    return QColor::fromRgb(best);
}

// What a person reads in a picture of the item: the colour most of it has (the backing: the
// tray's background, or the item's plate), and the ink on it. The ink's contrast is that of
// its solid core: the pixels farthest from the backing, past the anti-aliased edges.
struct Reading {
    QColor backing;
    double inkContrast = 1;
    // The rows that hold ink, in the picture.
    int inkTop = -1, inkBottom = -1;
};

Reading readPicture(const QImage& picture, std::optional<QColor> backing = std::nullopt) {
    Reading r;
    r.backing = backing ? *backing : dominantColor(picture);
    QList<double> ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const double c = contrastRatio(picture.pixelColor(x, y), r.backing);
            if (c < 2)
                continue;
            ink.append(c);
            if (r.inkTop < 0)
                r.inkTop = y;
            r.inkBottom = y;
        }
    if (ink.isEmpty())
        return r;
    std::sort(ink.begin(), ink.end());
    r.inkContrast = ink[qsizetype(ink.size() * 0.8)];
    return r;
}

class TrayHosts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host = Host::fromEnvironment();
        fontFamily = useDefaultFont(fontFolder);
        ASSERT_FALSE(fontFamily.isEmpty()) << "unknown BRELO_TEST_FONT";
        session = new DisplaySession;
        ASSERT_TRUE(session->start());
        const DisplaySession::TrayLook look{host.dark, 0, host.scale};
        if (host.statusNotifier) {
            ASSERT_TRUE(session->startWindowManager());
            ASSERT_TRUE(session->startStatusNotifierHost(look));
        } else {
            ASSERT_TRUE(session->startTray(look));
        }
    }
    static void TearDownTestSuite() {
        application.reset();
        delete session;
        session = nullptr;
    }

    static QApplication& app() {
        if (!application)
            application = test::displayApp("brelo-hosts-test");
        return *application;
    }

    // The item's rectangle on the screen, in device pixels; empty until the host shows it.
    // Under XEmbed it is the icon window of wmClass. xfce4-panel's status tray has no window
    // per item: the item is the widest run of columns of the panel that differ from its
    // background (the panel's handle at its left end is a few pixels wide) in screen, a
    // screenshot.
    static QRect itemRect(const QString& wmClass, const QImage& screen) {
        if (!host.statusNotifier) {
            const auto icon = session->laidOutTrayIcon(wmClass);
            return icon ? icon->rect : QRect();
        }
        const QRect panel = session->statusNotifierPanel();
        if (panel.isEmpty())
            return {};
        const QImage shot = screen.copy(panel);
        // Against each row's own background: the panel's border rows are of another colour.
        QList<QColor> background;
        for (int y = 0; y < shot.height(); ++y)
            background.append(dominantColor(shot.copy(0, y, shot.width(), 1)));
        const auto differs = [&](int x, int y) {
            return contrastRatio(shot.pixelColor(x, y), background[y]) > 1.15;
        };
        QRect best;
        int runStart = -1;
        for (int x = 0; x <= shot.width(); ++x) {
            bool any = false;
            for (int y = 0; x < shot.width() && y < shot.height() && !any; ++y)
                any = differs(x, y);
            if (any && runStart < 0)
                runStart = x;
            if (!any && runStart >= 0) {
                if (x - runStart > best.width()) {
                    int top = shot.height(), bottom = -1;
                    for (int y = 0; y < shot.height(); ++y)
                        for (int cx = runStart; cx < x; ++cx)
                            if (differs(cx, y)) {
                                top = std::min(top, y);
                                bottom = std::max(bottom, y);
                            }
                    best = QRect(runStart, top, x - runStart, bottom - top + 1);
                }
                runStart = -1;
            }
        }
        return best.width() >= 8 * host.scale ? best.translated(panel.topLeft()) : QRect();
    }

    // The item's picture on the screen once cond holds for it, saved 6 × larger under
    // tests/pictures for a look; a null picture when it never did. Hosts repaint on their own
    // time, and a busy machine can keep a host from showing a new item for many seconds: the
    // bound only ends a failing run. The rectangle and the picture come from one screenshot,
    // so that a host moving the item between two of them is never read.
    static QImage waitForPicture(const QString& wmClass, const QString& name,
                                 const std::function<bool(const QImage&)>& cond) {
        QImage picture, screen;
        const bool shown = waitUntil([&] {
            screen = session->screenshot();
            const QRect rect = itemRect(wmClass, screen);
            if (rect.isEmpty())
                return false;
            picture = screen.copy(rect);
            return cond(picture);
        }, 60000);
        const QString folder = QString(BRELO_BINARY_DIR) + "/tests/pictures";
        QDir().mkpath(folder);
        const QString file = folder + "/tray-" + host.name() + '-' +
                             fontFamily.section(' ', 0, 0).toLower() + '-' + name;
        if (!shown) {
            // The whole screen as it was last, for a look at what the host showed instead.
            screen.save(file + "-never.png");
            return {};
        }
        picture.scaled(picture.size() * 6).save(file + ".png");
        return picture;
    }

    static inline Host host;
    static inline QTemporaryDir fontFolder;
    static inline QString fontFamily;
    static inline DisplaySession* session = nullptr;
    static inline std::unique_ptr<QApplication> application;
};

// Every look of the item reads on the panel it sits on: glyph, temperature and the dash of a
// drive without a reading keep a contrast of at least 4.5 : 1 with what is behind them, a warm
// or hot drive shows its amber or red, and icon only fills the square icon of a
// StatusNotifierItem host.
TEST_F(TrayHosts, EveryLookReadsOnThePanel) {
    app();
    // A machine without the font skips this look, as the system checks skip without their
    // tools; in CI, where the bootstrap installs every font, that is a failure.
    if (QFontInfo(QApplication::font()).family() != fontFamily && qgetenv("CI") != "true")
        GTEST_SKIP() << qPrintable(fontFamily)
                     << " is not installed (scripts/bootstrap test installs it)";
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), fontFamily)
        << "the font is not installed (scripts/bootstrap test installs it)";
    QTemporaryDir folder;
    PreferenceStore prefs("com.korvale.brelo", folder.path());
    Settings settings(prefs);
    settings.setThresholdC(75);
    test::HeldStore held(settings);
    AppStore& store = held.store;
    LaunchOptions quiet;
    quiet.uiTest = true;
    AppDelegate delegate(store, prefs, std::make_unique<SystemTrayItem>(), quiet);
    delegate.launch();
    const QString wmClass = QApplication::applicationName();

    struct Look {
        const char* name;
        MenubarStyle style;
        std::optional<int> tempC; // none: no drive with a reading
        TempUnit unit;
        const char* title;        // the title the item shows; empty for none
        enum { plain, warm, hot } colour;
    };
    const Look looks[] = {
        {"45c", MenubarStyle::iconAndTemp, 45, TempUnit::celsius, " 45°", Look::plain},
        {"113f", MenubarStyle::iconAndTemp, 45, TempUnit::fahrenheit, " 113°", Look::plain},
        {"dash", MenubarStyle::iconAndTemp, std::nullopt, TempUnit::celsius, " —", Look::plain},
        {"icon-only", MenubarStyle::iconOnly, 45, TempUnit::celsius, "", Look::plain},
        {"abnormal-quiet", MenubarStyle::onlyWhenAbnormal, 45, TempUnit::celsius, "",
         Look::plain},
        {"abnormal-71c", MenubarStyle::onlyWhenAbnormal, 71, TempUnit::celsius, " 71°",
         Look::warm},
        {"warm-160f", MenubarStyle::iconAndTemp, 71, TempUnit::fahrenheit, " 160°",
         Look::warm},
        {"hot-82c", MenubarStyle::iconAndTemp, 82, TempUnit::celsius, " 82°", Look::hot},
        {"hot-104c", MenubarStyle::iconAndTemp, 104, TempUnit::celsius, " 104°", Look::hot},
    };
    QImage lastImage, lastScreen;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        settings.setMenubarStyle(look.style);
        settings.setUnit(look.unit);
        store.replaceDrives(look.tempC ? QList<Drive>{driveAt(*look.tempC)} : QList<Drive>{});
        const TrayItem::Shown& shown = delegate.trayItem().shown();
        ASSERT_TRUE(waitUntil([&] { return shown.appearance.title == look.title; }, 20000));
        const TrayInk ink = shown.ink;
        const QColor expected = look.colour == Look::warm  ? ink.warm
                                : look.colour == Look::hot ? ink.hot
                                                           : ink.glyph;
        // The host shows the new picture once the screen changed and then holds still (a
        // look whose picture is the last one's changes nothing), with ink on it: amber or red
        // for a warm or hot look. Thin digits in a small square have hardly a pixel of the
        // plain ink's own colour, so a plain look's ink is only what stands out.
        const bool samePicture = shown.image == lastImage;
        lastImage = shown.image;
        QImage previousGrab;
        const QImage picture = waitForPicture(wmClass, look.name, [&](const QImage& p) {
            const bool still = p == previousGrab;
            previousGrab = p;
            const bool inked = look.colour == Look::plain ? readPicture(p).inkTop >= 0
                                                          : shareNear(p, expected) > 0.01;
            return still && (samePicture || p != lastScreen) && inked;
        });
        lastScreen = picture;
        ASSERT_FALSE(picture.isNull()) << "the host never showed this look";
        // Under XEmbed the glyph and the title stand side by side: each is read on its own,
        // against the backing of the whole item.
        const Reading read = readPicture(picture);
        QList<std::pair<const char*, Reading>> parts{{"item", read}};
        if (!host.statusNotifier && shown.appearance.showsTitle()) {
            const int glyphWidth = int(std::ceil(MenubarGlyph::glyphSize.width() * host.scale));
            parts = {{"glyph", readPicture(picture.copy(0, 0, glyphWidth, picture.height()),
                                           read.backing)},
                     {"title", readPicture(picture.copy(glyphWidth, 0,
                                                        picture.width() - glyphWidth,
                                                        picture.height()),
                                           read.backing)}};
        }
        for (const auto& [part, r] : parts) {
            std::printf("%s %s %s %s: ink %.2f:1 on %s\n", qPrintable(host.name()),
                        qPrintable(fontFamily), look.name, part, r.inkContrast,
                        qPrintable(r.backing.name()));
            if (look.colour == Look::plain || std::string_view(part) == "glyph") {
                EXPECT_GE(r.inkContrast, minimumContrast)
                    << part << " ink " << r.inkContrast << ":1 on "
                    << r.backing.name().toStdString();
            }
        }
        if (look.colour != Look::plain) {
            EXPECT_GT(shareNear(picture, expected), 0.01)
                << (look.colour == Look::warm ? "amber" : "red") << " digits";
        }
        if (host.statusNotifier && !shown.appearance.showsTitle()) {
            // The glyph fills the icon: its ink at least half the icon's height, centred.
            EXPECT_GE(read.inkBottom - read.inkTop + 1, picture.height() / 2);
            EXPECT_LE(std::abs((read.inkTop + read.inkBottom) / 2.0 - (picture.height() - 1) / 2.0),
                      1.5 * host.scale);
        }
    }
}

// The real program in the tray: a click on the icon of an open panel closes it and it stays
// closed, and the panel never shows in the taskbar or the pager.
TEST_F(TrayHosts, ClickOnTheIconClosesTheOpenPanelAndNothingReachesTheTaskbar) {
    if (!host.statusNotifier)
        GTEST_SKIP() << "XEmbed clicks are covered with the panel's own display tests";
    if (host.scale != 1)
        GTEST_SKIP() << "clicks are the same at every scale";
    QTemporaryDir home;
    QProcessEnvironment env = session->programEnvironment(home.path());
    env.insert("BRELO_ALLOW_MULTI", "1");
    QProcess brelo;
    brelo.setProcessEnvironment(env);
    brelo.start(qEnvironmentVariable("BRELO_EXE"));
    ASSERT_TRUE(brelo.waitForStarted(5000));

    // The item once the panel has laid it out: square, and where it was a moment before (an
    // item the panel is still removing or adding beside it moves it).
    QRect icon, before;
    ASSERT_TRUE(waitUntil([&] {
        before = std::exchange(icon, itemRect("brelo", session->screenshot()));
        return !icon.isEmpty() && icon == before &&
               std::abs(icon.width() - icon.height()) <= 2 * host.scale;
    }, 20000)) << "no square item in the panel: " << icon.width() << "x" << icon.height();
    const auto xdo = [](const QStringList& args) { return session->run("xdotool", args); };
    // The panel: the program's visible window 300 px wide.
    const auto panelShown = [&] {
        for (const QString& id :
             xdo({"search", "--onlyvisible", "--class", "brelo"}).split('\n', Qt::SkipEmptyParts))
            if (session->run("xwininfo", {"-id", id.trimmed()})
                    .contains(QStringLiteral("Width: %1\n").arg(300 * host.scale)))
                return true;
        return false;
    };
    // Windows of the program that a taskbar would list: in the client list, without the
    // skip-taskbar state.
    const auto inTaskbar = [&] {
        QStringList found;
        const QString list = session->run("xprop", {"-root", "_NET_CLIENT_LIST"});
        for (const QString& id : list.section('#', 1).split(',', Qt::SkipEmptyParts)) {
            const QString props = session->run(
                "xprop", {"-id", id.trimmed(), "WM_CLASS", "_NET_WM_STATE"});
            if (props.contains("\"brelo\"") && !props.contains("_NET_WM_STATE_SKIP_TASKBAR"))
                found << id.trimmed();
        }
        return found;
    };
    const QString x = QString::number(icon.center().x()), y = QString::number(icon.center().y());
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        xdo({"mousemove", x, y, "click", "1"});
        ASSERT_TRUE(waitUntil(panelShown, 30000)) << "a click opens the panel";
        EXPECT_EQ(inTaskbar(), QStringList());
        xdo({"mousemove", x, y, "click", "1"});
        ASSERT_TRUE(waitUntil([&] { return !panelShown(); }, 30000)) << "a click closes it";
        // And it stays closed: no activation reopens it.
        EXPECT_FALSE(waitUntil(panelShown, 700)) << "the panel came back";
    }
    EXPECT_EQ(inTaskbar(), QStringList());
    brelo.terminate();
    EXPECT_TRUE(brelo.waitForFinished(10000));
}

} // namespace
