// The panel of the real program in a real XEmbed tray (trayer under Xvfb, private bus): the
// in-process open/close, hover and anchor checks, and real pointer input through xdotool,
// watched from outside through the X server (is the panel mapped, who has the focus).
#include "DisplaySession.h"
#include "XSettingsOwner.h"
#include "TrayInk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

using namespace brelo;
using test::DisplaySession;
using test::waitUntil;

namespace {

class PanelDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_panel_display";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        session = new DisplaySession;
        ASSERT_TRUE(session->start());
        ASSERT_TRUE(session->startTray());
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    // A private HOME whose preferences hold extra (JSON members), no update check due.
    static QProcessEnvironment environmentWith(QTemporaryDir& home, const QByteArray& extra = {}) {
        return session->programEnvironment(home.path(), extra);
    }

    struct Run {
        int exitCode = -1;
        QString out;
        QRect icon; // the icon's rectangle while the program ran
    };
    static Run runProgram(const QStringList& args, const QProcessEnvironment& env) {
        QProcess brelo;
        brelo.setProcessEnvironment(env);
        brelo.start(qEnvironmentVariable("BRELO_EXE"), args);
        Run run;
        if (!brelo.waitForStarted(5000))
            return run;
        run.icon = iconRect();
        if (!brelo.waitForFinished(60000))
            return run;
        run.exitCode = brelo.exitCode();
        run.out = QString::fromUtf8(brelo.readAllStandardOutput());
        return run;
    }

    // The program's icon once the tray has laid it out with the title beside the glyph (the
    // program's default), wider than the glyph's 22 px.
    static QRect iconRect() {
        std::optional<DisplaySession::Window> icon;
        waitUntil([&] { return (icon = session->laidOutTrayIcon("brelo", 23)).has_value(); },
                  10000);
        return icon ? icon->rect : QRect();
    }

    // Starts a copy of the program with hover-to-open on, tracing its shell when asked; the
    // icon's rectangle once the tray has laid it out, empty when it never is.
    static QRect startWithHover(QProcess& brelo, QTemporaryDir& home, bool traced = false) {
        // Off the icon, where an earlier test may have left the pointer: resting there, it
        // would open the new copy's panel by hover.
        xdo({"mousemove", "20", "300"});
        QProcessEnvironment env = environmentWith(home, ", \"hoverOpen\": true");
        if (traced)
            env.insert("BRELO_DEBUG_POPOVER", "1");
        brelo.setProcessEnvironment(env);
        brelo.start(qEnvironmentVariable("BRELO_EXE"));
        return brelo.waitForStarted(5000) ? iconRect() : QRect();
    }

    static QString xdo(const QStringList& args) { return session->run("xdotool", args); }

    // The program's visible windows, each with its xwininfo text (geometry and hints).
    static QList<std::pair<QString, QString>> programWindows() {
        QList<std::pair<QString, QString>> out;
        for (const QString& id :
             xdo({"search", "--onlyvisible", "--class", "brelo"}).split('\n', Qt::SkipEmptyParts))
            out.append({id.trimmed(), session->run("xwininfo", {"-id", id.trimmed(), "-stats", "-wm"})});
        return out;
    }
    // The panel: the program's visible utility window, 300 px wide (as the About window is);
    // empty when none shows.
    static QString panelId() {
        static const QRegularExpression panel(R"(Width: 300\n(.|\n)*Window type:\s+Utility)");
        for (const auto& [id, info] : programWindows())
            if (info.contains(panel))
                return id;
        return {};
    }
    static bool panelShown() { return !panelId().isEmpty(); }
    // The context menu: a window the program places itself, taller than a tooltip.
    static bool menuShown() {
        static const QRegularExpression tall(R"(Height: (\d+))");
        for (const auto& [id, info] : programWindows())
            if (info.contains("Override Redirect State: yes") &&
                tall.match(info).captured(1).toInt() >= 60)
                return true;
        return false;
    }
    static bool focused(const QString& id) {
        return !id.isEmpty() && xdo({"getwindowfocus"}).trimmed() == id;
    }
    // Whether cond holds all through ms: what must stay so, watched for as long as the
    // program's timers (fade, focus hand-over, hover dwell) take to act.
    static bool holdsFor(int ms, const std::function<bool()>& cond) {
        return !waitUntil([&] { return !cond(); }, ms);
    }

    static inline DisplaySession* session = nullptr;

    // Starts the program and opens its Settings window from the item's menu (About, then
    // Settings); *shot is the window as the screen shows it.
    static void openSettings(const QProcessEnvironment& env, QProcess& brelo, QImage* shot) {
        xdo({"mousemove", "20", "300"});
        brelo.setProcessEnvironment(env);
        brelo.start(qEnvironmentVariable("BRELO_EXE"));
        ASSERT_TRUE(brelo.waitForStarted(5000));
        const QRect icon = iconRect();
        ASSERT_FALSE(icon.isEmpty());

        // Settings from the item's menu: About, then Settings.
        xdo({"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()),
             "click", "3"});
        ASSERT_TRUE(waitUntil(menuShown, 5000));
        xdo({"key", "Down", "Down", "Return"});
        QString settings;
        ASSERT_TRUE(waitUntil([&] {
            settings = xdo({"search", "--onlyvisible", "--name", "^Brelo$"}).section('\n', 0, 0);
            return !settings.trimmed().isEmpty();
        }, 5000));
        xdo({"mousemove", "20", "590"});
        QThread::msleep(800); // painted
        const QString geometry = xdo({"getwindowgeometry", "--shell", settings.trimmed()});
        const auto value = [&](const char* key) {
            static const QRegularExpression line(R"(^(\w+)=(\d+)$)", QRegularExpression::MultilineOption);
            for (auto it = line.globalMatch(geometry); it.hasNext();) {
                const auto m = it.next();
                if (m.captured(1) == QLatin1String(key))
                    return m.captured(2).toInt();
            }
            return -1;
        };
        const QRect rect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
        ASSERT_TRUE(rect.isValid()) << geometry.toStdString();
        *shot = session->screenshot().copy(rect).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot->isNull());
    }
};

int count(const QString& text, const QString& what) {
    return text.count(what);
}

} // namespace

TEST_F(PanelDisplay, OpenCloseAndHoverChecksPass) {
    struct Case {
        QStringList args;
        QByteArray anim;
        int passes;
    };
    const Case cases[] = {
        {{"--uitest"}, {}, 13},
        {{"--uitest"}, "1", 13},
        {{"--hovertest"}, {}, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " BRELO_ANIM=" + c.anim.toStdString());
        QTemporaryDir home;
        QProcessEnvironment env = environmentWith(home);
        if (!c.anim.isEmpty())
            env.insert("BRELO_ANIM", c.anim);
        const Run run = runProgram(c.args, env);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        EXPECT_EQ(count(run.out, "  ✓ "), c.passes) << run.out.toStdString();
        EXPECT_EQ(count(run.out, "  ✗ "), 0);
        EXPECT_TRUE(run.out.trimmed().endsWith("全部通过"));
    }
}

TEST_F(PanelDisplay, AnchorFramesHangFromTheIconsBottomEdge) {
    QTemporaryDir home;
    const Run run = runProgram({"--anchortest"}, environmentWith(home));
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.icon.isEmpty());
    const int iconBottom = run.icon.y() + run.icon.height();
    static const QRegularExpression frame(
        R"(^(.+): origin=\((-?\d+),(-?\d+)\) size=\((\d+)x(\d+)\) top=(-?\d+)$)",
        QRegularExpression::MultilineOption);
    QStringList labels;
    for (auto it = frame.globalMatch(run.out); it.hasNext();) {
        const auto m = it.next();
        labels << m.captured(1);
        EXPECT_EQ(m.captured(6).toInt(), iconBottom) << "top on the icon's bottom edge";
        EXPECT_EQ(m.captured(4).toInt(), 300);
        const int x = m.captured(2).toInt();
        EXPECT_GE(x, 0);
        EXPECT_LE(x + 300, 800) << "inside the screen";
    }
    EXPECT_EQ(labels, (QStringList{"列表 203", "详情 241", "回到列表 203", "快速开合后"}))
        << run.out.toStdString();
}

// Real pointer input on the icon, the panel and elsewhere, with hover-to-open on.
TEST_F(PanelDisplay, RealPointerInput) {
    QTemporaryDir home;
    QProcess brelo;
    const QRect icon = startWithHover(brelo, home);
    ASSERT_FALSE(icon.isEmpty());
    const QString iconX = QString::number(icon.center().x());
    const QString iconY = QString::number(icon.center().y());
    const auto shown = panelShown;
    const auto away = [&] { xdo({"mousemove", "20", "300"}); };
    QElapsedTimer clock;

    away();
    ASSERT_TRUE(waitUntil([&] { return brelo.state() == QProcess::Running; }, 1000));
    QThread::msleep(1200); // the program has started its tray item and panel

    // Resting on the icon opens the panel after the dwell, without the focus.
    xdo({"mousemove", iconX, iconY});
    clock.start();
    ASSERT_TRUE(waitUntil(shown, 3000)) << "hover did not open the panel";
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_FALSE(focused(panelId())) << "a hover-opened panel took the focus";

    // Moving away closes it (how soon depends on how busy the machine is: no bound here).
    away();
    ASSERT_TRUE(waitUntil([&] { return !shown(); }, 3000));

    // A click opens it with the focus; another closes it.
    xdo({"mousemove", iconX, iconY, "click", "1"});
    ASSERT_TRUE(waitUntil(shown, 3000));
    EXPECT_TRUE(waitUntil([&] { return focused(panelId()); }, 2000));
    xdo({"click", "1"});
    ASSERT_TRUE(waitUntil([&] { return !shown(); }, 3000));

    // A double click from closed ends closed: the fast second press counts.
    QThread::msleep(500);
    xdo({"click", "--repeat", "2", "--delay", "50", "1"});
    QThread::msleep(900);
    EXPECT_FALSE(shown()) << "the double click's second press was lost";

    // A click elsewhere closes an open panel.
    if (shown()) {
        xdo({"click", "1"});
        waitUntil([&] { return !shown(); }, 2000);
    }
    QThread::msleep(500);
    xdo({"click", "1"});
    ASSERT_TRUE(waitUntil(shown, 3000));
    xdo({"mousemove", "20", "300", "click", "1"});
    EXPECT_TRUE(waitUntil([&] { return !shown(); }, 2000)) << "the click outside did not close";

    // A click into a hover-opened panel pins it and gives it the focus.
    xdo({"mousemove", iconX, iconY});
    ASSERT_TRUE(waitUntil(shown, 3000));
    const QString panel = panelId();
    const QString geometry = xdo({"getwindowgeometry", panel});
    static const QRegularExpression position(R"(Position: (\d+),(\d+))");
    const auto m = position.match(geometry);
    ASSERT_TRUE(m.hasMatch()) << geometry.toStdString();
    xdo({"mousemove", QString::number(m.captured(1).toInt() + 150),
         QString::number(m.captured(2).toInt() + 40)});
    QThread::msleep(300);
    ASSERT_TRUE(shown()) << "moving into the panel closed it";
    xdo({"click", "1"});
    EXPECT_TRUE(waitUntil([&] { return focused(panel); }, 2000));
    away();
    QThread::msleep(700);
    EXPECT_TRUE(shown()) << "a pinned panel followed the pointer away";

    brelo.terminate();
    EXPECT_TRUE(brelo.waitForFinished(5000));
}

// A right click on the icon while the panel shows: the panel closes, then the menu shows and
// stays until Escape or a choice, and hover opens nothing while it is up or after it, with
// the pointer still resting on the icon. From a panel opened by a click (it has the focus)
// and from one opened by hover (it has not). Every action on the icon is traced.
TEST_F(PanelDisplay, RightClickClosesThePanelAndTheMenuStays) {
    QTemporaryDir home;
    QProcess brelo;
    const QRect icon = startWithHover(brelo, home, true);
    ASSERT_FALSE(icon.isEmpty());
    const QString iconX = QString::number(icon.center().x());
    const QString iconY = QString::number(icon.center().y());
    const auto menuUpNoPanel = [] { return menuShown() && !panelShown(); };

    // Opened by a click.
    xdo({"mousemove", iconX, iconY, "click", "1"});
    ASSERT_TRUE(waitUntil([] { return focused(panelId()); }, 5000));
    xdo({"click", "3"});
    ASSERT_TRUE(waitUntil(menuUpNoPanel, 5000)) << "the panel did not close or no menu showed";
    EXPECT_TRUE(holdsFor(1500, menuUpNoPanel)) << "the menu went, or hover opened the panel";
    xdo({"key", "Escape"});
    ASSERT_TRUE(waitUntil([] { return !menuShown(); }, 3000));
    EXPECT_TRUE(holdsFor(1000, [] { return !panelShown(); })) << "hover opened after the menu";

    // Opened by hover; the menu's first item is chosen.
    xdo({"mousemove", "20", "300"});
    ASSERT_TRUE(waitUntil([] { return !panelShown(); }, 3000));
    xdo({"mousemove", iconX, iconY});
    ASSERT_TRUE(waitUntil(panelShown, 5000)) << "hover did not open the panel";
    EXPECT_FALSE(focused(panelId()));
    xdo({"click", "3"});
    ASSERT_TRUE(waitUntil(menuUpNoPanel, 5000)) << "the panel did not close or no menu showed";
    EXPECT_TRUE(holdsFor(1500, menuUpNoPanel)) << "the menu went, or hover opened the panel";
    xdo({"key", "Down", "Return"});
    EXPECT_TRUE(waitUntil([] {
        return !xdo({"search", "--onlyvisible", "--name", "^About Brelo$"}).trimmed().isEmpty();
    }, 5000)) << "choosing About Brelo did not open its window";
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(holdsFor(1000, [] { return !panelShown(); })) << "hover opened after the menu";

    brelo.terminate();
    ASSERT_TRUE(brelo.waitForFinished(5000));
    const QString err = QString::fromUtf8(brelo.readAllStandardError());
    for (const char* click : {"type=1 click=1", "type=2 click=1", "type=4 click=1"})
        EXPECT_TRUE(err.contains(QRegularExpression(
            QStringLiteral("\\[pop\\] statusItemClicked %1 stamp=\\d+\\.\\d{3} "
                           "win=QSystemTrayIconSys pressed=\\d\n")
                .arg(QLatin1String(click)))))
            << click << "\n" << err.toStdString();
}

// Another program's window taking the keyboard focus (no press the monitor could see) closes
// a panel that has the focus: opened by a click, or pinned by a click into it. A panel opened
// by hover has no focus to lose and stays while the pointer rests on the icon.
TEST_F(PanelDisplay, AnotherProgramTakingTheFocusClosesAFocusedPanel) {
    QTemporaryDir home;
    QProcess brelo;
    const QRect icon = startWithHover(brelo, home, true);
    // What the panel's controller did, for a step that fails.
    const auto trace = [&] { return QString::fromUtf8(brelo.readAllStandardError()).toStdString(); };
    ASSERT_FALSE(icon.isEmpty());
    QProcess other;
    other.setProcessEnvironment(session->environment());
    other.start("xmessage", {"-geometry", "+20+400", "another program"});
    ASSERT_TRUE(other.waitForStarted(5000));
    QString otherId;
    ASSERT_TRUE(waitUntil([&] {
        otherId = xdo({"search", "--onlyvisible", "--class", "xmessage"}).section('\n', 0, 0);
        return !otherId.isEmpty();
    }, 5000));
    const QString iconX = QString::number(icon.center().x());
    const QString iconY = QString::number(icon.center().y());
    const auto focusOther = [&] { xdo({"windowfocus", "--sync", otherId}); };

    xdo({"mousemove", iconX, iconY, "click", "1"});
    ASSERT_TRUE(waitUntil([] { return focused(panelId()); }, 5000));
    focusOther();
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }, 3000)) << "the click-opened panel stayed";

    xdo({"mousemove", "20", "300"});
    xdo({"mousemove", iconX, iconY});
    ASSERT_TRUE(waitUntil(panelShown, 5000)) << "hover did not open the panel\n" << trace();
    const QString panel = panelId();
    focusOther();
    EXPECT_TRUE(holdsFor(800, panelShown)) << "the hover-opened panel closed";

    static const QRegularExpression position(R"(Position: (\d+),(\d+))");
    const auto m = position.match(xdo({"getwindowgeometry", panel}));
    ASSERT_TRUE(m.hasMatch());
    xdo({"mousemove", QString::number(m.captured(1).toInt() + 150),
         QString::number(m.captured(2).toInt() + 40), "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return focused(panel); }, 3000)) << "the click did not pin";
    focusOther();
    EXPECT_TRUE(waitUntil([] { return !panelShown(); }, 3000)) << "the pinned panel stayed";

    other.kill();
    other.waitForFinished(3000);
    brelo.terminate();
    EXPECT_TRUE(brelo.waitForFinished(5000));
}

// Without tray geometry (no display server here) the hover check gives up.
TEST(PanelOffscreen, HoverCheckGivesUpWithoutTrayGeometry) {
    QTemporaryDir home;
    QProcess brelo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    brelo.setProcessEnvironment(env);
    brelo.start(qEnvironmentVariable("BRELO_EXE"), {"--hovertest"});
    ASSERT_TRUE(brelo.waitForFinished(30000));
    EXPECT_EQ(brelo.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(brelo.readAllStandardOutput()).contains("取不到按钮位置，放弃"));
}

namespace {

// Breeze Dark's colours as KDE Plasma writes them to kdeglobals, which Qt's KDE theme reads.
constexpr const char* breezeDarkGlobals = R"([Colors:Window]
BackgroundNormal=32,35,38
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=252,252,252
[Colors:Button]
BackgroundNormal=41,44,48
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:Tooltip]
BackgroundNormal=41,44,48
ForegroundNormal=252,252,252
[General]
ColorScheme=BreezeDark
)";

// The outlines of the empty check boxes in a picture: one-pixel frames of one colour (the
// corners may be softened), 10 to 20 pixels a side, their inside evenly filled in another
// colour; the weakest outline's contrast
// against the window (0 when there is none).
double weakestBoxOutline(const QImage& image, const QColor& window) {
    const auto near = [&](int x, int y, QRgb c, int tolerance) {
        const QRgb p = image.pixel(x, y);
        return std::abs(qRed(p) - qRed(c)) + std::abs(qGreen(p) - qGreen(c)) +
                   std::abs(qBlue(p) - qBlue(c)) <= tolerance;
    };
    double weakest = 0;
    for (int y = 0; y + 21 < image.height(); ++y)
        for (int x = 0; x + 21 < image.width(); ++x) {
            const QRgb c = image.pixel(x + 1, y);
            if (near(x + 1, y, window.rgb(), 6))
                continue;
            for (int side = 10; side <= 20; ++side) {
                const int cx = x + side / 2, cy = y + side / 2;
                const QRgb fill = image.pixel(cx, cy);
                bool box = !near(cx, cy, c, 24);
                for (int dy = -2; box && dy <= 2; ++dy)
                    for (int dx = -2; box && dx <= 2; ++dx)
                        box = near(cx + dx, cy + dy, fill, 12);
                for (int i = 1; box && i < side; ++i)
                    box = near(x + i, y, c, 24) && near(x + i, y + side, c, 24) &&
                          near(x, y + i, c, 24) && near(x + side, y + i, c, 24);
                if (box) {
                    const double contrast = contrastRatio(QColor(c), window);
                    weakest = weakest == 0 ? contrast : std::min(weakest, contrast);
                    break;
                }
            }
        }
    return weakest;
}

} // namespace

// On a KDE desktop with Breeze Dark the Settings window is drawn in the program's dark palette,
// and an empty check box shows its edge at least as clearly as the light theme's (1.65 : 1).
TEST_F(PanelDisplay, SettingsOnADarkKdeDesktopShowItsCheckBoxes) {
    QTemporaryDir home;
    QProcessEnvironment env = environmentWith(home);
    env.insert("XDG_CURRENT_DESKTOP", "KDE");
    env.insert("KDE_SESSION_VERSION", "5");
    QFile globals(home.path() + "/.config/kdeglobals");
    ASSERT_TRUE(globals.open(QIODevice::WriteOnly));
    globals.write(breezeDarkGlobals);
    globals.close();
    QProcess brelo;
    QImage shot;
    ASSERT_NO_FATAL_FAILURE(openSettings(env, brelo, &shot));
    const QString pictures = QString(BRELO_BINARY_DIR) + "/tests/pictures";
    QDir().mkpath(pictures);
    shot.save(pictures + "/settings-general-breeze-dark.png");

    const QColor window(shot.pixel(shot.width() - 3, shot.height() - 3));
    EXPECT_LT(window.lightnessF(), 0.3) << "the window is not dark";
    const double outline = weakestBoxOutline(shot, window);
    std::printf("Settings on Breeze Dark: window %s, empty check box outline %.2f:1\n",
                qPrintable(window.name()), outline);
    EXPECT_GE(outline, 1.65);

    brelo.terminate();
    EXPECT_TRUE(brelo.waitForFinished(5000));
}

// An Xfce desktop without the portal: the GTK theme that its settings manager publishes over
// XSETTINGS decides. A dark theme ("Adwaita-dark") gives the dark Settings window, a light one
// the light window.
TEST_F(PanelDisplay, SettingsFollowTheGtkThemeOfAnXfceDesktop) {
    struct Case {
        const char* theme;
        bool dark;
    };
    for (const Case& c : {Case{"Adwaita-dark", true}, Case{"Adwaita", false}}) {
        SCOPED_TRACE(c.theme);
        const test::XSettingsOwner owner(
            session->environment().value("DISPLAY").toUtf8(),
            test::encodeXsettings({{test::XSetting::string, "Net/ThemeName", c.theme},
                                   {test::XSetting::integer, "Net/CursorBlinkTime", {}}}));
        ASSERT_TRUE(owner.owns());
        QTemporaryDir home;
        QProcessEnvironment env = environmentWith(home);
        env.insert("XDG_CURRENT_DESKTOP", "XFCE");
        QProcess brelo;
        QImage shot;
        ASSERT_NO_FATAL_FAILURE(openSettings(env, brelo, &shot));
        const QColor window(shot.pixel(shot.width() - 3, shot.height() - 3));
        std::printf("Settings under the GTK theme %s: window %s\n", c.theme,
                    qPrintable(window.name()));
        if (c.dark)
            EXPECT_LT(window.lightnessF(), 0.3) << "the window is not dark";
        else
            EXPECT_GT(window.lightnessF(), 0.7) << "the window is not light";
        brelo.terminate();
        EXPECT_TRUE(brelo.waitForFinished(5000));
    }
}
