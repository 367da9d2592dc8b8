// The real program on a Wayland desktop: sway's headless backend with waybar's tray, the
// program on Wayland itself and through XWayland. Watched from outside as a user sees it:
// the item in the bar (a screenshot), the windows as sway placed them, clicks through sway's
// seat cursor.
#include "WaylandSession.h"

#include "DisplaySession.h" // waitUntil

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

using brelo::test::WaylandSession;
using brelo::test::waitUntil;

namespace {

class WaylandDisplay : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_wayland_display";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        const QString why = WaylandSession::unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        session = std::make_unique<WaylandSession>();
        ASSERT_TRUE(session->start()) << log("sway.log");
    }

    void TearDown() override {
        if (brelo.state() != QProcess::NotRunning) {
            brelo.terminate();
            if (!brelo.waitForFinished(5000))
                brelo.kill();
        }
        if (HasFailure() && session)
            std::cerr << "program:\n" << log("brelo.log") << "\nwaybar:\n" << log("waybar.log");
        session.reset();
    }

    std::string log(const QString& name) const {
        QFile f(session->folder() + '/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    bool native() const { return GetParam(); }

    void startProgram() {
        QProcessEnvironment env =
            session->programEnvironment(native() ? "native" : "xwayland", native());
        env.insert("BRELO_DEBUG_POPOVER", "1");
        brelo.setStandardErrorFile(session->folder() + "/brelo.log");
        session->startAsUser(brelo, qEnvironmentVariable("BRELO_EXE"), {}, env);
        ASSERT_TRUE(brelo.waitForStarted(5000));
    }

    // The item once the watcher lists it and the bar shows it; empty when it never does.
    QRect dockedItem(int ms = 15000) const {
        QRect item;
        waitUntil([&] {
            item = session->registeredItems().isEmpty() ? QRect() : session->barItem();
            return !item.isEmpty();
        }, ms);
        return item;
    }

    // The program's name to the compositor: its desktop entry's on Wayland, its class on X.
    QString program() const { return native() ? "com.korvale.brelo" : "brelo"; }
    QRect panel() const { return session->windowOf(program(), 300); }
    bool panelShown() const { return !panel().isEmpty(); }

    // The panel once it has its size (it grows to its rows after it shows): the same
    // rectangle twice, 300 ms apart.
    QRect settledPanel() const {
        return brelo::test::settledRect([&] { return panel(); });
    }

    // Whether cond holds all through ms.
    static bool holdsFor(int ms, const std::function<bool()>& cond) {
        return !waitUntil([&] { return !cond(); }, ms);
    }

    std::unique_ptr<WaylandSession> session;
    QProcess brelo;
};

TEST_P(WaylandDisplay, ItemDocksAndClicksActOnThePanel) {
    ASSERT_TRUE(session->startBar()) << log("waybar.log");
    startProgram();
    const QRect item = dockedItem();
    ASSERT_FALSE(item.isEmpty()) << "the item never showed in waybar's tray";
    const QPoint onItem = item.center();

    // A click on the item opens the panel.
    session->click(onItem);
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }, 5000)) << "the click did not open it";

    // Clicks inside the panel, wherever the compositor put it, act on the panel: none closes it.
    const QRect at = panel();
    const QPoint insides[] = {
        {at.left() + 20, at.top() + 20},     {at.center().x(), at.top() + 10},
        {at.right() - 20, at.top() + 20},    {at.left() + 10, at.center().y()},
        at.center(),                         {at.right() - 10, at.center().y()},
        {at.left() + 20, at.bottom() - 40},  {at.center().x(), at.bottom() - 40},
        {at.right() - 60, at.bottom() - 40}, {at.left() + 150, at.top() + 50},
    };
    int closed = 0;
    for (const QPoint& p : insides) {
        session->click(p);
        closed += !holdsFor(300, [&] { return panelShown(); });
        if (!panelShown()) {
            session->click(onItem);
            waitUntil([&] { return panelShown(); }, 5000);
        }
    }
    EXPECT_EQ(closed, 0) << "clicks inside the panel closed it";

    // A click on the item closes the panel and another opens it; a right click closes it too.
    session->click(onItem);
    EXPECT_TRUE(waitUntil([&] { return !panelShown(); }, 5000)) << "the item did not close it";
    session->click(onItem);
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }, 5000));

    // Natively, a click elsewhere closes it (the panel loses the focus), and a click on the
    // item after that opens it again: it is not taken for the end of the click that closed
    // it once a second has passed (a tray that takes the focus on a press closes the panel
    // the same way). Through XWayland, where the X server sees no press on a Wayland surface,
    // the same close waits on the X focus, which sway moves late or not at all when busy; the
    // rule that such a press is never the item's is the controller's unit table's.
    if (native()) {
        ASSERT_TRUE(waitUntil([&] { return session->focusedProgram() == program(); }, 5000))
            << "sway gave the panel no focus: " << session->focusedProgram().toStdString();
        session->click({60, 60});
        ASSERT_TRUE(waitUntil([&] { return !panelShown(); }, 5000))
            << "the click outside left it open";
        waitUntil([] { return false; }, 1200);
        session->click(onItem);
        EXPECT_TRUE(waitUntil([&] { return panelShown(); }, 5000))
            << "the click on the item after a close was swallowed";
        if (!panelShown()) {
            session->click(onItem);
            ASSERT_TRUE(waitUntil([&] { return panelShown(); }, 5000));
        }
    }
    session->click(onItem, 3);
    EXPECT_TRUE(waitUntil([&] { return !panelShown(); }, 5000))
        << "the right click left the panel open";

    // Nothing asked of the platform that it refuses, each time the panel opens and closes.
    brelo.terminate();
    ASSERT_TRUE(brelo.waitForFinished(5000));
    EXPECT_EQ(log("brelo.log").find("opacity"), std::string::npos) << log("brelo.log");
}

// The gear, at the right end of the panel's footer, opens Settings in place of the panel. In a
// session of its own: once Settings goes, sway moves the focus late, which can close a panel
// opened meanwhile.
TEST_P(WaylandDisplay, GearOpensSettings) {
    ASSERT_TRUE(session->startBar()) << log("waybar.log");
    startProgram();
    ASSERT_FALSE(dockedItem().isEmpty()) << "the item never showed in waybar's tray";
    session->click(dockedItem().center());
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }, 5000));
    const QRect now = settledPanel();
    ASSERT_FALSE(now.isEmpty());
    session->click({now.right() - 24, now.bottom() - 16});
    EXPECT_TRUE(waitUntil([&] { return session->hasWindowNamed("Brelo"); }, 5000))
        << "the gear did not open Settings";
    EXPECT_TRUE(waitUntil([&] { return !panelShown(); }, 5000));
}

// The menu waybar reads from the item, as it reads it: every entry can be chosen, and the
// host's pick of "Settings…" opens Settings.
TEST_P(WaylandDisplay, HostMenuEntriesCanBeChosen) {
    ASSERT_TRUE(session->startBar()) << log("waybar.log");
    startProgram();
    ASSERT_FALSE(dockedItem().isEmpty()) << "the item never showed in waybar's tray";
    const QString item = session->registeredItems().value(0);
    const QString service = item.left(item.indexOf('/')), path = item.mid(item.indexOf('/'));
    const auto gdbus = [&](const QString& objectPath, const QString& method, const QStringList& args) {
        return QString::fromUtf8(session->run("gdbus", QStringList{"call", "--session", "--dest", service,
                                                                  "--object-path", objectPath,
                                                                  "--method", method, "--"} + args));
    };
    // (<objectpath '/MenuBar'>,)
    const QString menuPath = gdbus(path, "org.freedesktop.DBus.Properties.Get",
                                   {"org.kde.StatusNotifierItem", "Menu"})
                                 .section('\'', 1, 1);
    ASSERT_FALSE(menuPath.isEmpty());
    gdbus(menuPath, "com.canonical.dbusmenu.AboutToShow", {"0"});
    const QString layout = gdbus(menuPath, "com.canonical.dbusmenu.GetLayout", {"0", "-1", "@as []"});
    // Each entry: <(id, {properties}, @av [])>
    static const QRegularExpression entry(R"(<\((\d+), \{([^}]*)\})");
    static const QRegularExpression label(R"('label': <'([^']*)'>)");
    QString settingsId;
    int entries = 0;
    for (auto it = entry.globalMatch(layout); it.hasNext();) {
        const auto m = it.next();
        const QString props = m.captured(2);
        ++entries;
        EXPECT_FALSE(props.contains("'enabled': <false>")) << props.toStdString();
        if (label.match(props).captured(1) == "Settings…")
            settingsId = m.captured(1);
    }
    EXPECT_EQ(entries, 7) << layout.toStdString();
    ASSERT_FALSE(settingsId.isEmpty()) << layout.toStdString();
    gdbus(menuPath, "com.canonical.dbusmenu.Event", {settingsId, "clicked", "<0>", "0"});
    EXPECT_TRUE(waitUntil([&] { return session->hasWindowNamed("Brelo"); }, 5000))
        << "the host's pick of Settings… opened nothing";
}

// A panel opened again behaves as the first one did: open, a click inside, a click outside,
// open again, a click inside; it stays open, and then its gear opens Settings.
TEST_P(WaylandDisplay, ReopenedPanelKeepsClicksInsideAndItsGearOpensSettings) {
    ASSERT_TRUE(session->startBar()) << log("waybar.log");
    startProgram();
    const QRect item = dockedItem();
    ASSERT_FALSE(item.isEmpty()) << "the item never showed in waybar's tray";
    QRect at;
    for (int round = 1; round <= 3; ++round) {
        session->click(item.center());
        ASSERT_TRUE(waitUntil([&] { return panelShown(); }, 5000)) << "round " << round;
        at = settledPanel();
        ASSERT_FALSE(at.isEmpty());
        // A pointer moves over the panel before it clicks there. Through XWayland a press
        // that comes with no motion over a window mapped again is sent where the X pointer
        // last was, wherever the compositor's pointer is.
        session->moveTo({at.center().x() - 3, at.top() + 37});
        session->click({at.center().x(), at.top() + 40});
        EXPECT_TRUE(holdsFor(600, [&] { return panelShown(); }))
            << "a click inside the panel closed it, round " << round;
        if (round == 3 || !panelShown())
            break;
        // Out on the empty desktop. Through XWayland the close waits on sway moving the X
        // focus; should it not come, the item closes the panel instead.
        session->click({60, 60});
        if (!waitUntil([&] { return !panelShown(); }, 5000)) {
            ASSERT_FALSE(native()) << "the click outside left it open";
            session->click(item.center());
            ASSERT_TRUE(waitUntil([&] { return !panelShown(); }, 5000));
        }
        // Not the end of the click that closed it.
        waitUntil([] { return false; }, 1200);
    }
    ASSERT_TRUE(panelShown());
    session->moveTo({at.right() - 26, at.bottom() - 18});
    session->click({at.right() - 24, at.bottom() - 16});
    EXPECT_TRUE(waitUntil([&] { return session->hasWindowNamed("Brelo"); }, 5000))
        << "the gear of the reopened panel did not open Settings";
}

// The bar that starts beside the program at login, here 5 s after it: the item docks in it
// without a restart.
TEST_P(WaylandDisplay, ItemDocksInABarThatStartsLater) {
    startProgram();
    waitUntil([] { return false; }, 5000);
    ASSERT_EQ(brelo.state(), QProcess::Running);
    ASSERT_TRUE(session->startBar()) << log("waybar.log");
    const QRect item = dockedItem();
    ASSERT_FALSE(item.isEmpty()) << "the item never showed in waybar's tray";
    session->click(item.center());
    EXPECT_TRUE(waitUntil([&] { return panelShown(); }, 5000)) << "the click did not open it";
}

INSTANTIATE_TEST_SUITE_P(Sway, WaylandDisplay, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Native" : "XWayland";
                         });

} // namespace
