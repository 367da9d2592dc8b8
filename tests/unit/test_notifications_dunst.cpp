// Desktop notifications against a real server: dunst on a private session bus under Xvfb.
// dunst runs a rule script for each notification it shows, which records what arrived.
#include "Alerts.h"
#include "DisplaySession.h"
#include "FreedesktopNotifications.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace brelo;
using test::waitUntil;

namespace {

// Made on first use and shared by the fixture and the standalone test, as a process may hold only
// one application object. The static argc and argv live as long as it does, which Qt requires.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_notifications_dunst";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

struct Shown {
    QString id, summary, body;
};

// One bus and one dunst serve the whole suite. Setup has a fixed order: start the bus, ask for
// authorization with no server there, then start dunst with the recording rule and wait until the
// same object reports it. The log is never emptied, so each test needs summaries of its own.
class DunstSession : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        app();
        dir = std::make_unique<QTemporaryDir>();
        // Before the first use of the session bus in this process.
        session = std::make_unique<test::DisplaySession>();
        ASSERT_TRUE(session->start());

        center = new FreedesktopNotifications(&app());
        authorizedWithoutServer = center->isAuthorized();

        const QString script = dir->filePath("record.sh");
        QFile s(script);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        // The doubled backslashes leave \t and \n for the shell's printf, which appends one line
        // of id, summary and body. shown() accepts only lines of exactly three fields, so a tab
        // inside a text would lose its record.
        s.write("#!/bin/sh\nprintf '%s\\t%s\\t%s\\n' \"$DUNST_ID\" \"$DUNST_SUMMARY\" \"$DUNST_BODY\" >> \""
                + dir->filePath("shown.log").toUtf8() + "\"\n");
        s.close();
        s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile config(dir->filePath("dunstrc"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[global]\n    follow = none\n[record]\n    appname = \"*\"\n    script = \""
                     + script.toUtf8() + "\"\n");
        config.close();

        ASSERT_TRUE(session->startNotifications(config.fileName()));
        ASSERT_TRUE(waitUntil([] { return center->isAuthorized(); }));
    }

    static void TearDownTestSuite()
    {
        // Deleting the object also takes it off its parent, the application, so it is not deleted
        // twice. It goes before the session whose bus it uses; the folder with script and log goes
        // last.
        delete center;
        center = nullptr;
        session.reset();
        dir.reset();
    }

    // Leaves no notice of an earlier test on screen, so that "action 0" hits the one just posted.
    void SetUp() override { QProcess::execute("dunstctl", {"close-all"}); }

    static QList<Shown> shown()
    {
        QFile log(dir->filePath("shown.log"));
        QList<Shown> out;
        if (!log.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            // Drops the empty piece after the last line break and a line caught half written,
            // before its second tab.
            if (fields.size() == 3)
                out.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]),
                            QString::fromUtf8(fields[2])});
        }
        return out;
    }

    // Polls the log until a notice with this summary is in it, and gives nullopt if none comes in
    // time. With several matches the latest wins. A summary used before would match at once,
    // without waiting.
    static std::optional<Shown> waitForShown(const QString& summary)
    {
        std::optional<Shown> found;
        waitUntil([&] {
            for (const Shown& s : shown())
                if (s.summary == summary)
                    found = s;
            return found.has_value();
        });
        return found;
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<test::DisplaySession> session;
    static inline FreedesktopNotifications* center = nullptr;
    // Starts as true so that the test expecting false passes only when setup really measured it.
    static inline bool authorizedWithoutServer = true;
};

Drive hotDrive()
{
    Drive drive;
    drive.id = QStringLiteral("nvme1n1");
    drive.model = QStringLiteral("Lexar SSD");
    drive.serial = QStringLiteral("LX01");
    drive.isInternal = false;
    DriveReading reading;
    reading.model = drive.model;
    reading.tempC = 80;
    drive.reading = reading;
    return drive;
}

} // namespace

TEST_F(DunstSession, AuthorizedOnlyWithAServer)
{
    EXPECT_FALSE(authorizedWithoutServer);
    EXPECT_TRUE(center->isAuthorized());
}

TEST_F(DunstSession, HeatNoticeArrivesInFahrenheitAndItsClickComesBack)
{
    AlertState state;
    AlertSwitches switches;
    switches.thresholdC = 75;
    switches.unit = TempUnit::fahrenheit;
    QList<DriveNotice> notices;
    const MonotonicTime start = std::chrono::steady_clock::now();
    // The time is passed in, so 0, 30 and 60 seconds go by without waiting. The same state runs
    // through the three calls, and only the notices of the last one are kept.
    for (int i = 0; i < 3; ++i)
        notices = evaluateAlerts(state, {hotDrive()}, switches, start + std::chrono::seconds(30 * i),
                                 [](const Drive& d) { return d.model; });
    ASSERT_EQ(notices.size(), 1);

    // Watch the call on the bus for what the server's own record does not show.
    QProcess monitor;
    monitor.start("dbus-monitor", {"--session", "type='method_call',member='Notify'"});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    // A condition that is never true makes this a plain 300 ms pause: waitForStarted() only tells
    // that the process runs, not that it is listening on the bus yet.
    waitUntil([] { return false; }, 300);

    QList<QVariantMap> clicks;
    QObject::connect(center, &NotificationService::clicked,
                     [&](const QVariantMap& info) { clicks.append(info); });
    postDriveNotification(center, notices[0].title, notices[0].body, notices[0].driveID);

    const auto arrived = waitForShown("Lexar SSD is running hot");
    ASSERT_TRUE(arrived);
    // Reading and threshold are both converted: 80 * 9/5 + 32 = 176 and 75 * 9/5 + 32 = 167.
    EXPECT_EQ(arrived->body, "Currently 176°F, above the 167°F threshold.");
    monitor.terminate();
    monitor.waitForFinished(3000);
    const QString call = QString::fromUtf8(monitor.readAllStandardOutput());
    EXPECT_TRUE(call.contains("\"sound-name\"") && call.contains("\"message-new-instant\""))
        << call.toStdString();
    EXPECT_TRUE(call.contains("uint32 0")) << "a fresh notification, replacing none";
    // "default" is the action key a server reports when the notice itself is clicked; without it
    // the click below would have nothing to invoke.
    EXPECT_TRUE(call.contains("string \"default\"")) << call.toStdString();

    // Let the server's reply (the notification's id) arrive before clicking.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(QProcess::execute("dunstctl", {"action", "0"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !clicks.isEmpty(); }));
    EXPECT_EQ(clicks.first(), QVariantMap({{"brelo.drive", "nvme1n1"}}));
}

TEST_F(DunstSession, FixedIdentifierReplacesTheEarlierNotice)
{
    auto post = [](const QString& title, const QString& identifier) {
        NotificationRequest request;
        request.title = title;
        request.body = QStringLiteral("body");
        request.identifier = identifier;
        center->post(request);
    };
    post("Fixed one", "brelo.test.fixed");
    const auto first = waitForShown("Fixed one");
    ASSERT_TRUE(first);
    // Replacing needs the server's id of the first notice, which comes in the reply to the post;
    // the log line can appear before that reply is handled.
    waitUntil([] { return false; }, 300);
    post("Fixed two", "brelo.test.fixed");
    post("Fresh", QString());
    const auto second = waitForShown("Fixed two");
    const auto fresh = waitForShown("Fresh");
    ASSERT_TRUE(second && fresh);
    // A replacement keeps the server's id: if the first notice is 5, "Fixed two" is 5 as well,
    // while "Fresh", posted without an identifier, gets another number.
    EXPECT_EQ(second->id, first->id);
    EXPECT_NE(fresh->id, first->id);
}

// Texts are plain: a title or body with markup in it shows its characters, not bold text or
// a link. dunst's history gives the markup it rendered.
TEST_F(DunstSession, TextsArePlain)
{
    NotificationRequest request;
    request.title = QStringLiteral("<b>Model</b> & Co");
    request.body = QStringLiteral("<b>bold</b> & <a href=\"https://example.com\">link</a>");
    center->post(request);
    ASSERT_TRUE(waitForShown(request.title));
    QProcess::execute("dunstctl", {"close-all"}); // into the history
    QString rendered;
    // The closed notice may reach the history late, so the query repeats. Output that is not JSON
    // gives empty values all the way down and leads to another try.
    ASSERT_TRUE(waitUntil([&] {
        QProcess history;
        history.start("dunstctl", {"history"});
        history.waitForFinished(5000);
        const QJsonArray lists =
            QJsonDocument::fromJson(history.readAllStandardOutput()).object().value("data").toArray();
        for (const QJsonValue& entry : lists.first().toArray())
            if (entry["summary"]["data"].toString() == request.title)
                rendered = entry["message"]["data"].toString();
        return !rendered.isEmpty();
    }));
    // The outer bold tag is dunst's own, around the title. Inside it and in the body, every angle
    // bracket, ampersand and quote of the request must come back as an entity.
    EXPECT_EQ(rendered, "<b>" + request.title.toHtmlEscaped() + "</b>\n" + request.body.toHtmlEscaped())
        << rendered.toStdString();
}

// A server the bus starts on demand (as dunst and mako often are) counts: posting works.
TEST(NotificationServer, ActivatableNameCounts)
{
    app();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("services")));
    QFile service(dir.filePath("services/org.freedesktop.Notifications.service"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    // /bin/false never takes the name, so a true answer can come only from the bus listing the
    // name as startable.
    service.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
    service.close();

    QProcess with;
    QProcess without;
    const QString activating = test::startPrivateBus(with, dir.filePath("with.conf"), dir.filePath("services"));
    const QString plain = test::startPrivateBus(without, dir.filePath("without.conf"));
    ASSERT_FALSE(activating.isEmpty());
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_TRUE(FreedesktopNotifications::serverAvailable(activating));
    EXPECT_FALSE(FreedesktopNotifications::serverAvailable(plain));
    for (QProcess* p : {&with, &without}) {
        p->terminate();
        p->waitForFinished(3000);
    }
}
