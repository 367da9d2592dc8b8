// The real program follows the tray the session has now: a StatusNotifierItem host that starts
// after it, an XEmbed tray replaced by a StatusNotifierItem host and the other way round, and a
// watcher that never answers beside an XEmbed tray. Each runs in a private desktop of its own
// (Xvfb, a private bus, trayer and xfce4-panel's status tray).
#include "DisplaySession.h"
#include "WatcherName.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using brelo::test::DisplaySession;
using brelo::test::waitUntil;

namespace {

// How long a tray may take to show the item once it is there. The program looks at once when
// the tray announces itself; this bound only stops a test that would never end.
constexpr int appearsWithinMs = 15000;

struct Copy {
    QTemporaryDir home;
    QProcess process;

    explicit Copy(const DisplaySession& session) {
        QProcessEnvironment environment = session.programEnvironment(home.path());
        // Qt's own account of its tray (whether it took the D-Bus route, what it registered),
        // on standard error beside the test's, for a run that fails.
        environment.insert("QT_LOGGING_RULES", "qt.qpa.tray=true");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Copy() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
    }
    bool start() {
        process.start(qEnvironmentVariable("BRELO_EXE"));
        return process.waitForStarted(5000);
    }
};

bool inXEmbedTray(const DisplaySession& session, int ms = appearsWithinMs) {
    return waitUntil([&] { return session.laidOutTrayIcon("brelo").has_value(); }, ms);
}

bool withStatusNotifierHost(const DisplaySession& session, int ms = appearsWithinMs) {
    return waitUntil([&] { return !session.registeredStatusNotifierItems().isEmpty(); }, ms);
}

// A connection that owns the watcher's name and answers nothing: this process never answers
// what comes to it.
using SilentWatcher = brelo::test::WatcherName;

// Whether a question for the watcher's properties has come to it (taken off its queue and left
// unanswered).
bool askedForProperties(const SilentWatcher& silent) {
    DBusConnection* c = silent.connection();
    dbus_connection_read_write(c, 0);
    bool asked = false;
    while (DBusMessage* m = dbus_connection_pop_message(c)) {
        asked = asked || dbus_message_is_method_call(m, DBUS_INTERFACE_PROPERTIES, "Get");
        dbus_message_unref(m);
    }
    return asked;
}

TEST(TrayFollow, StatusNotifierHostThatStartsLater) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    Copy brelo(session);
    ASSERT_TRUE(brelo.start());
    // The program is up and has found no tray before the host comes.
    waitUntil([] { return false; }, 2000);
    ASSERT_TRUE(session.registeredStatusNotifierItems().isEmpty());
    ASSERT_TRUE(session.startStatusNotifierHost());
    EXPECT_TRUE(withStatusNotifierHost(session)) << "the item never registered with the host";
    EXPECT_EQ(brelo.process.state(), QProcess::Running);
}

TEST(TrayFollow, XEmbedTrayReplacedByStatusNotifierHost) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startTray());
    Copy brelo(session);
    ASSERT_TRUE(brelo.start());
    ASSERT_TRUE(inXEmbedTray(session));
    session.stopTray();
    ASSERT_TRUE(session.startStatusNotifierHost());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(withStatusNotifierHost(session)) << "the item never registered with the host";
    std::printf("item registered with the new host %lld ms after it was up\n",
                static_cast<long long>(clock.elapsed()));
}

TEST(TrayFollow, StatusNotifierHostReplacedByXEmbedTray) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startStatusNotifierHost());
    Copy brelo(session);
    ASSERT_TRUE(brelo.start());
    ASSERT_TRUE(withStatusNotifierHost(session));
    session.stopStatusNotifierHost();
    ASSERT_TRUE(session.startTray());
    EXPECT_TRUE(inXEmbedTray(session)) << "the icon never docked in trayer";
}

// A tray that ends hands the icon's window back to the screen: it goes (no stray window at the
// screen's corner), and the next tray gets the icon.
TEST(TrayFollow, XEmbedTrayThatEndsAndComesBack) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.startTray());
    Copy brelo(session);
    ASSERT_TRUE(brelo.start());
    ASSERT_TRUE(inXEmbedTray(session));
    session.stopTray();
    EXPECT_TRUE(waitUntil([&] {
        return session.run("xdotool", {"search", "--onlyvisible", "--class", "brelo"})
            .trimmed()
            .isEmpty();
    }, appearsWithinMs)) << "a window of the program stayed on the screen";
    ASSERT_TRUE(session.startTray());
    EXPECT_TRUE(inXEmbedTray(session)) << "the icon never docked in the new trayer";
}

// The watcher's name is held by a process that answers nothing: the icon goes to the XEmbed
// tray without waiting for it.
TEST(TrayFollow, SilentWatcherLeavesTheIconToTheXEmbedTray) {
    DisplaySession session;
    ASSERT_TRUE(session.start());
    const SilentWatcher silent(session.busAddress());
    ASSERT_TRUE(silent.owned());
    ASSERT_TRUE(session.startTray());
    Copy brelo(session);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(brelo.start());
    // Counted from the program's question to the watcher, not from its start, which a loaded
    // machine (and a sanitizer build) can take seconds over before it asks anything.
    ASSERT_TRUE(waitUntil([&] { return askedForProperties(silent); }, 30000))
        << "the program never asked the watcher";
    QElapsedTimer sinceQuestion;
    sinceQuestion.start();
    const qint64 asked = clock.elapsed();
    ASSERT_TRUE(inXEmbedTray(session, 30000)) << "the icon never docked in trayer";
    // The start-up question waits 3 s for the watcher; nothing else waits on it (a second wait
    // would be a bus call's own 25 s).
    EXPECT_LT(sinceQuestion.elapsed(), 8000)
        << "docked only " << sinceQuestion.elapsed() << " ms after the question";
    std::printf("asked the watcher %lld ms after the start, docked %lld ms after that\n",
                static_cast<long long>(asked), static_cast<long long>(sinceQuestion.elapsed()));
}

} // namespace
