// The real program's tray menu and panel used as a user uses them through each kind of tray:
// a StatusNotifierItem host (xfce4-panel's status tray) reads the menu over the bus and sends
// the user's pick, whenever it likes; an XEmbed tray (trayer) shows the program's own menu on
// a right click, chosen with the keys. Every entry does what it says, and a panel opened a
// second time takes clicks inside as the first one did.
#include "DisplaySession.h"
#include "MenuHost.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>

using namespace brelo;
using test::DisplaySession;
using test::MenuEntry;
using test::waitUntil;

namespace {

// The menu's entries in English, separators as empty texts.
const QStringList menuLabels{"About Brelo", "", "Settings…", "Refresh", "Check for Updates…", "",
                             "Quit Brelo"};

// Whether cond holds all through ms.
bool holdsFor(int ms, const std::function<bool()>& cond) {
    return !waitUntil([&] { return !cond(); }, ms);
}

// Whether the program reads the system's drives: its system calls, traced from outside once
// it has settled, name the block devices.
class DriveScanWatch {
public:
    explicit DriveScanWatch(qint64 pid) : m_log(m_folder.path() + "/trace") {
        m_strace.setProcessChannelMode(QProcess::SeparateChannels);
        m_strace.start("strace", {"-f", "-e", "trace=openat,open", "-o", m_log, "-p",
                                  QString::number(pid)});
        // strace says so on its standard error once it holds every thread.
        waitUntil([&] {
            m_said += m_strace.readAllStandardError();
            return m_said.contains("attached") || m_strace.state() == QProcess::NotRunning;
        }, 10000);
    }
    ~DriveScanWatch() {
        m_strace.terminate();
        m_strace.waitForFinished(5000);
    }
    bool attached() const { return m_said.contains("attached"); }
    // Waits until no scan has started for a second (the one at start-up is over), then
    // forgets what was traced so far.
    bool settle() {
        const bool quiet = waitUntil([&] {
            const qsizetype before = scans();
            waitUntil([] { return false; }, 1000);
            return scans() == before;
        }, 20000);
        m_seen = scans();
        return quiet;
    }
    bool scannedSinceSettled() const { return scans() > m_seen; }

private:
    qsizetype scans() const {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("\"/sys/block") : 0;
    }

    QTemporaryDir m_folder;
    QString m_log;
    QProcess m_strace;
    QByteArray m_said;
    qsizetype m_seen = 0;
};

class HostMenu : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_host_menu";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override { ASSERT_TRUE(session.start()); }

    void TearDown() override {
        if (brelo.state() != QProcess::NotRunning) {
            brelo.terminate();
            if (!brelo.waitForFinished(5000))
                brelo.kill();
        }
        if (HasFailure())
            std::cerr << "program:\n" << brelo.readAllStandardError().toStdString();
    }

    // A copy of the program with a home of its own; the timer never refreshes during a test.
    void startProgram() {
        QProcessEnvironment env = session.programEnvironment(home.path(), ", \"refreshInterval\": 3600");
        env.insert("BRELO_DEBUG_POPOVER", "1");
        env.remove("XDG_CURRENT_DESKTOP");
        brelo.setProcessEnvironment(env);
        brelo.start(qEnvironmentVariable("BRELO_EXE"));
        ASSERT_TRUE(brelo.waitForStarted(5000));
    }

    // Whether the program ends within 10 s (it may have ended already).
    bool ended() {
        return waitUntil([&] { return brelo.state() == QProcess::NotRunning; }, 10000);
    }

    QString xdo(const QStringList& args) const { return session.run("xdotool", args); }
    bool windowNamed(const QString& title) const {
        return !xdo({"search", "--onlyvisible", "--name", "^" + title + "$"}).trimmed().isEmpty();
    }
    // The program's visible windows with their xwininfo texts.
    QList<std::pair<QString, QString>> programWindows() const {
        QList<std::pair<QString, QString>> out;
        for (const QString& id :
             xdo({"search", "--onlyvisible", "--class", "brelo"}).split('\n', Qt::SkipEmptyParts))
            out.append({id.trimmed(), session.run("xwininfo", {"-id", id.trimmed(), "-stats", "-wm"})});
        return out;
    }
    // The panel, the program's visible utility window 300 px wide, where the X server has it;
    // empty while none shows.
    QRect panel() const {
        static const QRegularExpression utility(R"(Width: 300\n(.|\n)*Window type:\s+Utility)");
        static const QRegularExpression at(
            R"(Absolute upper-left X:\s+(-?\d+)\n\s*Absolute upper-left Y:\s+(-?\d+)(.|\n)*Width: (\d+)\n\s*Height: (\d+))");
        for (const auto& [id, info] : programWindows())
            if (info.contains(utility)) {
                const auto m = at.match(info);
                if (m.hasMatch())
                    return QRect(m.captured(1).toInt(), m.captured(2).toInt(),
                                 m.captured(4).toInt(), m.captured(5).toInt());
            }
        return {};
    }
    bool panelShown() const { return !panel().isEmpty(); }
    // The panel once it has its size (it grows to its rows after it shows).
    QRect settledPanel() const {
        return test::settledRect([&] { return panel(); });
    }
    void clickAt(QPoint p, int button = 1) const {
        xdo({"mousemove", QString::number(p.x()), QString::number(p.y()), "click",
             QString::number(button)});
    }

    // Open by open(), a click inside, a click outside, open again, a click inside: the panel
    // stays; then its gear opens Settings.
    void reopenedPanelTakesClicksInside(const std::function<void()>& open) {
        QRect at;
        for (int round = 1; round <= 3; ++round) {
            open();
            ASSERT_TRUE(waitUntil([&] { return panelShown(); }, 5000)) << "round " << round;
            at = settledPanel();
            clickAt({at.center().x(), at.top() + 40});
            EXPECT_TRUE(holdsFor(600, [&] { return panelShown(); }))
                << "a click inside the panel closed it, round " << round;
            if (round == 3 || !panelShown())
                break;
            clickAt({20, DisplaySession::screenHeight - 20});
            ASSERT_TRUE(waitUntil([&] { return !panelShown(); }, 5000))
                << "the click outside left it open, round " << round;
            // Not the end of the click that closed it.
            waitUntil([] { return false; }, 1200);
        }
        ASSERT_TRUE(panelShown());
        clickAt({at.right() - 24, at.bottom() - 16});
        EXPECT_TRUE(waitUntil([&] { return windowNamed("Brelo"); }, 5000))
            << "the gear of the reopened panel did not open Settings";
    }

    DisplaySession session;
    QTemporaryDir home;
    QProcess brelo;
};

// Under a host that was there first: once the item is in, every entry of the menu the host
// reads can be chosen, also after the host restarts, and each does what it says.
TEST_F(HostMenu, StatusNotifierHostGetsAMenuWhoseEveryEntryActs) {
    ASSERT_TRUE(session.startStatusNotifierHost());
    startProgram();
    const test::MenuHost host = test::MenuHost::on(session.busAddress());
    std::optional<test::ItemAddress> item = test::registeredItem(session);
    ASSERT_TRUE(item) << "the item never registered";

    // The menu as the host reads it once the item answers for it (a slow machine registers the
    // item a moment before its menu is there).
    QList<MenuEntry> entries;
    const auto readMenu = [&] {
        return waitUntil([&] { return !(entries = host.menu(item->service, item->path)).isEmpty(); },
                         15000);
    };
    const auto everyEntryEnabled = [&] {
        EXPECT_EQ(test::labelsOf(entries), menuLabels);
        for (const MenuEntry& e : entries)
            EXPECT_TRUE(e.separator || e.enabled) << e.label.toStdString() << " is greyed out";
    };
    const auto listed = [&] { return test::describeRegisteredItems(session, host).toStdString(); };
    ASSERT_TRUE(readMenu()) << "the item's menu never answered\n" << listed();
    everyEntryEnabled();
    // The host goes and comes back: the item registers again with the same menu, and the new
    // watcher lists that one item and nothing else (an item that does not answer is a fault).
    session.stopStatusNotifierHost();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(session.startStatusNotifierHost());
    const qint64 hostUp = clock.elapsed();
    item = test::registeredItem(session);
    ASSERT_TRUE(item) << "the item did not come back to the new host\n" << listed();
    const qint64 itemListed = clock.elapsed();
    ASSERT_TRUE(readMenu()) << "the item's menu never answered the new host\n" << listed();
    std::printf("after the host's restart: host up at %lld ms, item listed at %lld ms, menu "
                "answered at %lld ms\n",
                static_cast<long long>(hostUp), static_cast<long long>(itemListed),
                static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(session.registeredStatusNotifierItems().join(' ').toStdString(),
              (item->service + item->path).toStdString())
        << listed();
    everyEntryEnabled();
    const auto pick = [&](const QString& label) {
        for (const MenuEntry& e : entries)
            if (e.label == label)
                return host.click(item->service, item->path, e.id);
        ADD_FAILURE() << "no entry " << label.toStdString();
    };

    pick("Settings…");
    EXPECT_TRUE(waitUntil([&] { return windowNamed("Brelo"); }, 5000)) << "Settings did not open";
    pick("About Brelo");
    EXPECT_TRUE(waitUntil([&] { return windowNamed("About Brelo"); }, 5000)) << "About did not open";
    {
        DriveScanWatch watch(brelo.processId());
        ASSERT_TRUE(watch.attached()) << "strace could not follow the program";
        ASSERT_TRUE(watch.settle());
        pick("Refresh");
        EXPECT_TRUE(waitUntil([&] { return watch.scannedSinceSettled(); }, 5000))
            << "Refresh read no drive";
    }
    pick("Quit Brelo");
    ASSERT_TRUE(ended()) << "Quit did not end the program";
    EXPECT_EQ(brelo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brelo.exitCode(), 0);
}

// A panel that restarts (xfce4-panel's status tray takes the XEmbed selection and the watcher's
// name again, and registers its host a moment later) finds the program's one item each time:
// the watcher lists exactly that item, it answers with its menu, and it is the registration the
// item had (the item neither went to the XEmbed tray meanwhile nor came back as a new one, which
// could leave the old one listed without an owner).
TEST_F(HostMenu, RestartedHostFindsTheOneItemEachTime) {
    ASSERT_TRUE(session.startStatusNotifierHost());
    startProgram();
    const test::MenuHost host = test::MenuHost::on(session.busAddress());
    const std::optional<test::ItemAddress> first = test::registeredItem(session);
    ASSERT_TRUE(first) << "the item never registered";
    const auto listed = [&] { return test::describeRegisteredItems(session, host).toStdString(); };
    for (int round = 1; round <= 3; ++round) {
        session.stopStatusNotifierHost();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(session.startStatusNotifierHost()) << "round " << round;
        const qint64 hostUp = clock.elapsed();
        const std::optional<test::ItemAddress> item = test::registeredItem(session);
        ASSERT_TRUE(item) << "the item did not come back, round " << round << "\n" << listed();
        const qint64 itemListed = clock.elapsed();
        ASSERT_TRUE(waitUntil([&] { return !host.menu(item->service, item->path).isEmpty(); },
                              15000))
            << "the item's menu never answered, round " << round << "\n" << listed();
        std::printf("round %d: host up at %lld ms, item listed at %lld ms, menu answered at %lld "
                    "ms\n",
                    round, static_cast<long long>(hostUp), static_cast<long long>(itemListed),
                    static_cast<long long>(clock.elapsed()));
        EXPECT_EQ(session.registeredStatusNotifierItems().join(' ').toStdString(),
                  (item->service + item->path).toStdString())
            << "round " << round << "\n" << listed();
        EXPECT_EQ(item->service.toStdString(), first->service.toStdString())
            << "the item registered anew, round " << round;
    }
}

// In an XEmbed tray the menu is the program's own, shown by a right click on the icon and
// chosen with the keys.
TEST_F(HostMenu, XEmbedTrayMenuChosenWithTheKeys) {
    ASSERT_TRUE(session.startTray());
    startProgram();
    std::optional<DisplaySession::Window> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = session.laidOutTrayIcon("brelo", 23)).has_value(); },
                          15000));
    // The menu: a window the program places itself, taller than a tooltip; where it is.
    const auto menu = [&] {
        static const QRegularExpression at(
            R"(Absolute upper-left X:\s+(-?\d+)\n\s*Absolute upper-left Y:\s+(-?\d+)(.|\n)*Width: (\d+)\n\s*Height: (\d+))");
        for (const auto& [id, info] : programWindows()) {
            const auto m = at.match(info);
            if (info.contains("Override Redirect State: yes") && m.hasMatch() &&
                m.captured(5).toInt() >= 60)
                return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(4).toInt(),
                             m.captured(5).toInt());
        }
        return QRect();
    };
    // Whether an entry of the menu shows the selection's blue.
    const auto entrySelected = [&](const QRect& rect) {
        const QImage screen = session.screenshot();
        int blue = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                blue += c.blue() > c.red() + 60;
            }
        return blue > 200;
    };
    // A right click, then Down until the keys reach the menu (a key sent before the menu holds
    // the keyboard goes elsewhere): "About Brelo" is selected. Then keys from there, and Return.
    const auto choose = [&](const QStringList& keys) {
        clickAt(icon->rect.center(), 3);
        QRect rect;
        ASSERT_TRUE(waitUntil([&] { return !(rect = menu()).isEmpty(); }, 5000)) << "no menu showed";
        ASSERT_TRUE(waitUntil([&] {
            if (entrySelected(rect))
                return true;
            xdo({"key", "Down"});
            return waitUntil([&] { return entrySelected(rect); }, 300);
        }, 5000)) << "the menu took no key";
        if (!keys.isEmpty())
            xdo(QStringList{"key"} + keys);
        xdo({"key", "Return"});
        ASSERT_TRUE(waitUntil([&] { return menu().isEmpty(); }, 5000));
    };
    choose({"Down"});
    EXPECT_TRUE(waitUntil([&] { return windowNamed("Brelo"); }, 5000)) << "Settings did not open";
    {
        DriveScanWatch watch(brelo.processId());
        ASSERT_TRUE(watch.attached()) << "strace could not follow the program";
        ASSERT_TRUE(watch.settle());
        choose({"Down", "Down"});
        EXPECT_TRUE(waitUntil([&] { return watch.scannedSinceSettled(); }, 5000))
            << "Refresh read no drive";
    }
    choose({"Up"});
    ASSERT_TRUE(ended()) << "Quit did not end the program";
    EXPECT_EQ(brelo.exitCode(), 0);
}

TEST_F(HostMenu, ReopenedPanelTakesClicksInsideUnderAnXEmbedTray) {
    ASSERT_TRUE(session.startTray());
    startProgram();
    std::optional<DisplaySession::Window> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = session.laidOutTrayIcon("brelo", 23)).has_value(); },
                          15000));
    reopenedPanelTakesClicksInside([&] { clickAt(icon->rect.center()); });
}

// The host tells no position: the panel opens at the pointer, which rests where a user's
// click on the item would have left it.
TEST_F(HostMenu, ReopenedPanelTakesClicksInsideUnderAStatusNotifierHost) {
    ASSERT_TRUE(session.startStatusNotifierHost());
    startProgram();
    const test::MenuHost host = test::MenuHost::on(session.busAddress());
    const std::optional<test::ItemAddress> item = test::registeredItem(session);
    ASSERT_TRUE(item) << "the item never registered";
    reopenedPanelTakesClicksInside([&] {
        xdo({"mousemove", QString::number(DisplaySession::screenWidth - 40), "10"});
        host.call(item->service, item->path, test::MenuHost::itemInterface, "Activate", {0, 0});
    });
}

} // namespace
