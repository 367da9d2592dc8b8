// Heat and health alert rules over sequences of readings, on a clock the test moves.
#include "Alerts.h"
#include "Notifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

using namespace brelo;

// The case tables give only the fields that matter to each step.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Feeds made-up drive readings to the alert rules and compares the notices that come back. A step
// describes one evaluation: it is turned into a drive, the clock is set to its time, and the rules
// run on a state carried from step to step, so the order and spacing of steps decide the outcome.
// Further tests check the single-step heat transition, the notice wording and the hand-over to a
// notification service. Steps are filled by position, so moving a field would silently change the
// tables.
struct Step {
    int64_t tempC = 0;              // composite temperature; 0 = the drive is not a candidate
    double atSeconds = 0;           // clock time of the evaluation
    QString expect;                 // "", "heat", "cool" or "health": the one notice posted
    int64_t sensorC = 0;            // one extra sensor when not 0
    int64_t criticalWarning = 0;
    uint64_t mediaErrors = 0;
    // An empty value leaves the switch as the earlier steps set it; a given value stays in force
    // for the steps that follow.
    std::optional<bool> notifyHigh; // switch change before the step
    std::optional<bool> notifyHealth;
    bool internal = false;
};

// The steps of one sequence share one alert state, and the name appears in the failure trace.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Step times are offsets from this fixed point, so no test depends on the real clock.
const MonotonicTime epoch = MonotonicTime(std::chrono::hours(1000));

// The identifier is the same for every step, which is what lets the rules recognise the drive and
// continue its episode. Despite the name, a step with internal set yields a built-in drive.
Drive externalDrive(const Step& step)
{
    Drive drive;
    drive.id = QStringLiteral("nvme1n1");
    drive.model = QStringLiteral("Lexar SSD");
    drive.serial = QStringLiteral("LX01");
    drive.isInternal = step.internal;
    DriveReading reading;
    reading.model = drive.model;
    reading.tempC = step.tempC;
    // With 0 the sensor list stays empty, so the composite temperature alone decides the peak.
    if (step.sensorC)
        reading.sensors = {step.sensorC};
    reading.criticalWarning = step.criticalWarning;
    reading.mediaErrors = step.mediaErrors;
    drive.reading = reading;
    return drive;
}

QString kindName(DriveNoticeKind kind)
{
    switch (kind) {
    case DriveNoticeKind::heat: return QStringLiteral("heat");
    case DriveNoticeKind::coolDown: return QStringLiteral("cool");
    case DriveNoticeKind::health: return QStringLiteral("health");
    }
    return {};
}

QString displayName(const Drive& drive) { return drive.model; }

} // namespace

TEST(HeatWatch, Transitions)
{
    struct Case { HeatWatch old; int64_t peak; HeatWatch next; };
    // Each row is the old watch, the peak and the expected watch for a threshold of 75. The count
    // goes up at 75 or more, holds from 72 to 74 and drops to 0 at 71 or less. From {2, false}, a
    // peak of 76 makes the third hot reading, which sets the flag.
    const Case cases[] = {
        {{0, false}, 75, {1, false}}, // at the threshold counts as hot
        {{2, false}, 76, {3, true}},
        {{3, true}, 90, {3, true}},   // capped at 3
        {{1, false}, 72, {1, false}}, // the band keeps the state
        {{3, true}, 72, {3, true}},
        {{3, true}, 71, {0, false}},  // below the band ends the episode
        {{2, false}, 10, {0, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextHeatWatch(c.old, c.peak, 75), c.next) << c.peak;
}

TEST(Alerts, Sequences)
{
    // The 300 s gap is measured from the last posted heat or cool notice and includes its end:
    // heat at 60 allows cool at 360 but not at 359. In the case with a confirmation at 600, the
    // last notice is the cool one at 400, so nothing is posted. The release at 710 does post,
    // being 310 s after 400; had the silent confirmation been recorded, only 110 s would have
    // passed. Health ignores this gap, and a drive that leaves loses its notice time too, so heat
    // at 60 can be followed by heat at 120.
    const std::vector<Sequence> sequences = {
        {"three hot readings confirm, a fourth posts nothing",
         {{76, 0}, {76, 30}, {76, 60, "heat"}, {80, 90}}},
        {"a reading in the band neither adds nor resets",
         {{76, 0}, {74, 30}, {76, 60}, {76, 90, "heat"}}},
        {"a reading below the band resets the streak",
         {{76, 0}, {71, 30}, {76, 60}, {76, 90}, {76, 120, "heat"}}},
        {"72 stays confirmed, 71 releases after 300 s",
         {{76, 0}, {76, 30}, {76, 60, "heat"}, {72, 200}, {71, 360, "cool"}}},
        {"a release within 300 s of the heat notice posts nothing, yet the episode ends",
         {{76, 0}, {76, 30}, {76, 60, "heat"}, {71, 359}, {76, 370}, {76, 380}, {76, 390, "heat"}}},
        {"a confirmation 200 s after the last notice posts and records nothing",
         {{76, 0}, {76, 10}, {76, 20, "heat"}, {60, 400, "cool"}, {76, 500}, {76, 550},
          {76, 600}, {60, 710, "cool"}}},
        {"a hot sensor counts over a cool composite",
         {{60, 0, "", 80}, {60, 30, "", 80}, {60, 60, "heat", 80}}},
        {"health is announced once per episode",
         {{40, 0, "health", 0, 1}, {40, 30, "", 0, 1}, {40, 60}, {40, 90, "health", 0, 0, 3}}},
        {"with health notices off nothing posts until they are switched on",
         {{40, 0, "", 0, 1, 0, {}, false}, {40, 30, "", 0, 1}, {40, 60, "health", 0, 1, 0, {}, true}}},
        {"the built-in drive never posts",
         {{90, 0, "", 0, 1, 0, {}, {}, true}, {90, 30, "", 0, 1, 0, {}, {}, true},
          {90, 60, "", 0, 1, 0, {}, {}, true}}},
        {"a drive that leaves the candidates starts afresh",
         {{76, 0}, {76, 30}, {76, 60, "heat"}, {0, 90}, {76, 100}, {76, 110}, {76, 120, "heat"}}},
        {"heat state advances with heat notices off; switching them on mid-episode posts nothing",
         {{76, 0, "", 0, 0, 0, false}, {76, 30}, {76, 60}, {76, 90, "", 0, 0, 0, true},
          {60, 400, "cool"}}},
    };

    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Created anew for each sequence, so no episode or notice time leaks into the next one.
        // The switches keep their defaults apart from the threshold, and the cases rely on both
        // kinds of notice being on at the start.
        AlertState state;
        AlertSwitches switches;
        switches.thresholdC = 75;
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            if (step.notifyHigh)
                switches.notifyHigh = *step.notifyHigh;
            if (step.notifyHealth)
                switches.notifyHealth = *step.notifyHealth;
            // A temperature of 0 leaves the list empty, which is how a step makes the drive
            // disappear from the candidates.
            QList<Drive> visible;
            if (step.tempC)
                visible.append(externalDrive(step));
            const MonotonicTime now = epoch + std::chrono::milliseconds(qint64(step.atSeconds * 1000));
            const QList<DriveNotice> notices =
                evaluateAlerts(state, visible, switches, now, displayName);
            // All kinds are joined before comparing, so an unexpected second notice fails the step
            // too, for example as "heat,health".
            QStringList kinds;
            for (const DriveNotice& notice : notices)
                kinds << kindName(notice.kind);
            EXPECT_EQ(kinds.join(',').toStdString(), step.expect.toStdString()) << "step " << i;
        }
    }
}

TEST(Alerts, NoticeTexts)
{
    struct Case { TempUnit unit; int64_t tempC; QString title; QString body; };
    const Case cases[] = {
        {TempUnit::celsius, 80, "Lexar SSD is running hot", "Currently 80°C, above the 75°C threshold."},
        {TempUnit::fahrenheit, 80, "Lexar SSD is running hot", "Currently 176°F, above the 167°F threshold."},
    };
    for (const Case& c : cases) {
        AlertState state;
        AlertSwitches switches;
        switches.unit = c.unit;
        QList<DriveNotice> notices;
        // Three hot readings one second apart are needed to confirm. Each call overwrites the
        // list, so what is checked below is the result of the third.
        for (int i = 0; i < 3; ++i)
            notices = evaluateAlerts(state, {externalDrive({c.tempC})}, switches, epoch + std::chrono::seconds(i),
                                     displayName);
        ASSERT_EQ(notices.size(), 1);
        // The threshold is left at its default, so these texts also pin it to 75°C. Both numbers
        // are converted for display: 80°C becomes 80 × 9 / 5 + 32 = 176°F, and 75°C becomes 167°F.
        EXPECT_EQ(notices[0].title, c.title);
        EXPECT_EQ(notices[0].body, c.body);
        EXPECT_EQ(notices[0].driveID, "nvme1n1");
    }

    AlertState state;
    AlertSwitches switches;
    // Starts in a confirmed heat episode without playing the hot readings. The key must equal the
    // identifier that externalDrive sets; no earlier notice time is stored, so the cool-down is
    // not held back.
    state.heatWatches.insert("nvme1n1", {3, true});
    const auto cool = evaluateAlerts(state, {externalDrive({60})}, switches, epoch, displayName);
    ASSERT_EQ(cool.size(), 1);
    EXPECT_EQ(cool[0].title, "Lexar SSD has cooled down");
    EXPECT_EQ(cool[0].body, "Currently 60°C.");

    // Uses the state whose heat episode has just ended, at the same instant, so only the health
    // notice is due.
    const auto health =
        evaluateAlerts(state, {externalDrive({60, 0, "", 0, 1})}, switches, epoch, displayName);
    ASSERT_EQ(health.size(), 1);
    EXPECT_EQ(health[0].title, "Lexar SSD health warning");
    EXPECT_EQ(health[0].body, "SMART reported a warning bit or a data integrity error.");

    // A name from outside is one line and bounded in the title.
    const std::pair<QString, QString> names[] = {
        {QString(3000, QLatin1Char('M')), QString(63, QLatin1Char('M')) + "… health warning"},
        {"\u202Egnp.exe\u202C\nx", "gnp.exe x health warning"},
    };
    // The 3000 letters are cut to 63 plus an ellipsis, 64 characters in all. In the second name
    // the direction controls vanish and the line break becomes a space.
    for (const auto& [outside, title] : names) {
        // The state used above has already announced this drive's health warning and would post
        // nothing more.
        AlertState fresh;
        const QString name = outside; // a lambda cannot capture a structured binding in clang 14
        const auto notices = evaluateAlerts(fresh, {externalDrive({60, 0, "", 0, 1})}, switches,
                                            epoch, [&](const Drive&) { return name; });
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0].title, title);
    }
}

namespace {

// Stands in for the desktop's notification service: it reports permission as granted and keeps the
// requests in the order they were posted.
class RecordingCenter : public NotificationService {
public:
    bool isAuthorized() override { return true; }
    void post(const NotificationRequest& request) override { posted.append(request); }
    QList<NotificationRequest> posted;
};

} // namespace

// A drive identifier travels in the request's userInfo under "brelo.drive"; without one the map
// stays empty.
TEST(Alerts, PostDriveNotification)
{
    RecordingCenter center;
    postDriveNotification(&center, "T", "B", QStringLiteral("nvme1n1"));
    postDriveNotification(&center, "T2", "B2", std::nullopt);
    ASSERT_EQ(center.posted.size(), 2);
    EXPECT_EQ(center.posted[0].title, "T");
    EXPECT_EQ(center.posted[0].body, "B");
    EXPECT_TRUE(center.posted[0].sound);
    EXPECT_TRUE(center.posted[0].identifier.isEmpty()); // a fresh notification each time
    EXPECT_EQ(center.posted[0].userInfo, QVariantMap({{"brelo.drive", "nvme1n1"}}));
    EXPECT_TRUE(center.posted[1].userInfo.isEmpty());
}
