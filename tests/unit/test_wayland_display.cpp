// The real program on a Wayland desktop: sway's headless backend with waybar's tray, the
// program on Wayland itself and through XWayland. Watched from outside as a user sees it:
// the item in the bar (a screenshot), the windows as sway placed them, clicks through sway's
// seat cursor.
#include "WaylandSession.h"

#include "DisplaySession.h" // waitUntil

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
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
    // The panel once it has its size (it grows to its rows after it shows): the same
    // rectangle twice, 300 ms apart.
    QRect now = panel();
    waitUntil([&] {
        const QRect before = now;
        waitUntil([] { return false; }, 300);
        now = panel();
        return !now.isEmpty() && now == before;
    }, 5000);
    ASSERT_FALSE(now.isEmpty());
    session->click({now.right() - 24, now.bottom() - 16});
    EXPECT_TRUE(waitUntil([&] { return session->hasWindowNamed("Brelo"); }, 5000))
        << "the gear did not open Settings";
    EXPECT_TRUE(waitUntil([&] { return !panelShown(); }, 5000));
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
