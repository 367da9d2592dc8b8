// The drive store on a fake discovery and reader: request folding, the kinds of pass, what a
// pass carries over, the panel's navigation, the migration hook, alerts, timers and hot-plug.
#include "AppStore.h"
#include "Notifications.h"
#include "PreferenceStore.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>

using namespace brelo;

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_store";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

DetectedDevice device(const QString& bsd, const QString& serial, bool smart = true,
                      const QString& model = QStringLiteral("Lexar SSD"), bool internal = false)
{
    DetectedDevice d;
    d.bsd = bsd;
    d.model = model;
    d.capacityBytes = 2'000'000'000'000;
    d.protocolName = QStringLiteral("PCI-Express");
    d.smartCapable = smart;
    if (!serial.isEmpty())
        d.serial = serial;
    d.isInternal = internal;
    return d;
}

DriveReading reading(int64_t tempC, const QString& model = QStringLiteral("Lexar SSD"))
{
    DriveReading r;
    r.model = model;
    r.tempC = tempC;
    r.availableSpare = 100;
    return r;
}

// Discovery that returns what the test sets (read from the worker thread).
class FakeDiscovery : public DriveDiscovery {
public:
    QList<DetectedDevice> enumerate() override
    {
        std::lock_guard lock(mutex);
        ++enumerations;
        return devices;
    }
    QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>& list) override
    {
        std::lock_guard lock(mutex);
        ++measurements;
        QMap<QString, VolumeUsage> out;
        for (const DetectedDevice& d : list)
            if (usage.contains(d.bsd))
                out.insert(d.bsd, usage.value(d.bsd));
        return out;
    }
    void set(QList<DetectedDevice> list, QHash<QString, VolumeUsage> used = {})
    {
        std::lock_guard lock(mutex);
        devices = std::move(list);
        usage = std::move(used);
    }

    std::mutex mutex;
    QList<DetectedDevice> devices;
    QHash<QString, VolumeUsage> usage;
    int enumerations = 0;
    int measurements = 0;
};

// Reader that answers from a table, records its calls and can be held at a gate.
class FakeReader : public DriveReader {
public:
    ReadResult read(const QString& bsd) override
    {
        if (held)
            gate.acquire();
        std::lock_guard lock(mutex);
        calls << bsd;
        return results.value(bsd, ReadFailure::ioError(-4));
    }
    void set(const QString& bsd, ReadResult result)
    {
        std::lock_guard lock(mutex);
        results.insert(bsd, std::move(result));
    }
    QStringList takeCalls()
    {
        std::lock_guard lock(mutex);
        return std::exchange(calls, {});
    }
    void hold() { held = true; }
    void release()
    {
        held = false;
        gate.release(100);
    }

    std::mutex mutex;
    QHash<QString, ReadResult> results;
    QStringList calls;
    std::atomic<bool> held{false};
    QSemaphore gate;
};

class RecordingCenter : public NotificationService {
public:
    bool isAuthorized() override { return true; }
    void post(const NotificationRequest& request) override { posted.append(request); }
    QList<NotificationRequest> posted;
};

bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        prefs = std::make_unique<PreferenceStore>(QStringLiteral("brelo.storetest"), folder());
        prefs->removePersistentDomain();
        seedPreferences(*prefs);
        settings = std::make_unique<Settings>(*prefs);
    }
    void TearDown() override
    {
        store.reset();
        settings.reset();
        prefs->removePersistentDomain();
    }
    virtual void seedPreferences(PreferenceStore&) {}

    static QString folder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }

    AppStore& makeStore(bool live = false)
    {
        AppStore::Parts parts;
        parts.reader = reader;
        parts.discovery = discovery;
        parts.notifications = &center;
        parts.clock = [this] { return clockNow; };
        parts.monotonicClock = [this] { return monotonicNow; };
        parts.watchDevices = false;
        store = std::make_unique<AppStore>(*settings, live, parts);
        QObject::connect(store.get(), &AppStore::passStarted, [this](bool full, const QString& single) {
            passes << (full ? QStringLiteral("full") : single.isEmpty() ? QStringLiteral("known")
                                                                        : QStringLiteral("only ") + single);
            events << QStringLiteral("pass ") + passes.last();
        });
        QObject::connect(store.get(), &AppStore::updatedChanged, [this] {
            ++applied;
            events << QStringLiteral("applied");
        });
        QObject::connect(store.get(), &AppStore::refreshingChanged,
                         [this](bool on) { events << QStringLiteral("refreshing %1").arg(on); });
        return *store;
    }

    // A live store at the shortest interval (3 s) with one drive, its first pass applied.
    void startLiveWithOneDrive()
    {
        discovery->set({device("nvme1n1", "A1")});
        reader->set("nvme1n1", reading(40));
        settings->setInterval(3);
        makeStore(true);
        settle();
        passes.clear();
    }

    // Waits until every started pass has been applied and nothing more is queued.
    void settle()
    {
        ASSERT_TRUE(waitUntil([this] { return !store->busy() && applied >= passes.size(); }));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([this] { return !store->busy() && applied >= passes.size(); }));
    }

    void pass(bool manual = false)
    {
        store->refresh(manual);
        settle();
    }

    const Drive* drive(const QString& id) const
    {
        for (const Drive& d : store->drives())
            if (d.id == id)
                return &d;
        return nullptr;
    }

    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<FakeReader> reader = std::make_shared<FakeReader>();
    std::shared_ptr<FakeDiscovery> discovery = std::make_shared<FakeDiscovery>();
    RecordingCenter center;
    QDateTime clockNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    MonotonicTime monotonicNow = MonotonicTime(std::chrono::hours(100));
    std::unique_ptr<AppStore> store;
    QStringList passes;
    QStringList events;
    qsizetype applied = 0;
};

} // namespace

TEST_F(StoreTest, FoldsRequestsIntoOneMorePass)
{
    discovery->set({device("nvme1n1", "A1")});
    reader->set("nvme1n1", reading(40));
    makeStore();

    // Two plain requests while busy: one more pass, not manual (so not a full scan).
    pass();
    events.clear();
    reader->hold();
    store->refresh(false);
    store->refresh(false);
    store->refresh(false);
    reader->release();
    settle();
    EXPECT_EQ(events, QStringList({"pass known", "applied", "pass known", "applied"}));

    // A plain and a manual request while busy: one more pass, manual; refreshing is published
    // at the manual request, cleared by the running pass and set again by the folded one.
    events.clear();
    reader->hold();
    store->refresh(false);
    store->refresh(false);
    store->refresh(true);
    EXPECT_TRUE(store->refreshing());
    reader->release();
    settle();
    EXPECT_EQ(events, QStringList({"pass known", "refreshing 1", "applied", "refreshing 0",
                                   "refreshing 1", "pass full", "applied", "refreshing 0"}));
    EXPECT_FALSE(store->scanning());
}

TEST_F(StoreTest, FullScanDecision)
{
    discovery->set({device("nvme1n1", "A1")});
    reader->set("nvme1n1", reading(40));
    makeStore();

    for (int i = 0; i < 12; ++i)
        pass();
    EXPECT_EQ(passes, QStringList({"full", "known", "known", "known", "known", "known", "known",
                                   "known", "known", "known", "known", "full"}));
    EXPECT_EQ(discovery->enumerations, 2);
    EXPECT_EQ(discovery->measurements, 2);

    struct Case { const char* name; std::function<void()> before; std::function<void()> after; };
    const Case cases[] = {
        {"panel visible", [&] { store->panelVisible = true; }, [&] { store->panelVisible = false; }},
        {"manual", [] {}, [] {}},
        {"no known devices", [&] { discovery->set({}); pass(true); },
         [&] { discovery->set({device("nvme1n1", "A1")}); pass(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        passes.clear();
        pass(std::string(c.name) == "manual");
        EXPECT_EQ(passes, QStringList({"full"}));
        c.after();
    }
    // Nothing known: every pass scans.
    discovery->set({});
    pass(true);
    passes.clear();
    pass();
    pass();
    EXPECT_EQ(passes, QStringList({"full", "full"}));
}

TEST_F(StoreTest, MenubarDriveOnlyPass)
{
    settings->setMenubarMode(MenubarMode::pinned);
    settings->setNotifyHigh(false);
    settings->setNotifyHealth(false);
    settings->setNotifyRecover(false);
    discovery->set({device("nvme1n1", "A1"), device("nvme2n1", "B2")},
                   {{"nvme1n1", {1000, 100}}, {"nvme2n1", {2000, 200}}});
    reader->set("nvme1n1", reading(40));
    reader->set("nvme2n1", reading(50));
    makeStore();
    settings->setPinnedDriveID(QStringLiteral("sn:A1"));

    pass();
    EXPECT_EQ(reader->takeCalls().size(), 2);

    reader->set("nvme1n1", reading(44));
    reader->set("nvme2n1", ReadFailure::notNVMe());
    discovery->set({}, {});
    pass();
    EXPECT_EQ(passes.last(), "only nvme1n1");
    EXPECT_EQ(reader->takeCalls(), QStringList({"nvme1n1"}));
    ASSERT_TRUE(drive("nvme1n1") && drive("nvme2n1"));
    EXPECT_EQ(drive("nvme1n1")->reading->tempC, 44);
    EXPECT_EQ(drive("nvme2n1")->reading->tempC, 50); // kept from the previous list
    EXPECT_FALSE(drive("nvme2n1")->failure);
    EXPECT_EQ(drive("nvme2n1")->usedBytes, 200u);
    EXPECT_EQ(drive("nvme2n1")->usedTotalBytes, 2000u);

    // Any alert switch on: every switched-on drive is read again.
    settings->setNotifyRecover(true);
    pass();
    EXPECT_EQ(passes.last(), "known");
    EXPECT_EQ(reader->takeCalls(), QStringList({"nvme1n1", "nvme2n1"}));
}

TEST_F(StoreTest, CarriesOverWhatIsNotRead)
{
    discovery->set({device("nvme1n1", "A1"), device("nvme2n1", "B2"),
                    device("nvme3n1", "C3", true, QString()), device("nvme4n1", "D4", true, QString()),
                    device("sdb", "", false)},
                   {{"nvme1n1", {1000, 100}}, {"nvme2n1", {2000, 200}}});
    reader->set("nvme1n1", reading(40));
    reader->set("nvme3n1", reading(41, "WD Black SN850X"));
    makeStore(true); // live: subscribed to the switches, first pass at once
    settle();
    EXPECT_EQ(store->knownDevices().size(), 5); // the unreadable disk is known, not listed
    ASSERT_EQ(store->drives().size(), 4);
    ASSERT_TRUE(drive("nvme2n1"));
    const QString failure = ReadFailure::ioError(-4).message();
    EXPECT_EQ(drive("nvme2n1")->failure, failure);
    EXPECT_EQ(drive("nvme3n1")->model, "WD Black SN850X"); // from the reading
    EXPECT_EQ(drive("nvme4n1")->model, "External drive");  // read failed
    EXPECT_EQ(drive("nvme1n1")->usedBytes, 100u);

    // Switch B off: it is not read, keeps its failure; used space is carried between scans.
    settings->setEnabled(false, *drive("nvme2n1"));
    ASSERT_TRUE(waitUntil([&] { return !drive("nvme2n1")->enabled; }));
    EXPECT_EQ(store->visibleDrives().size(), 3);
    reader->takeCalls();
    reader->set("nvme1n1", reading(45));
    discovery->set(discovery->devices, {});
    pass();
    EXPECT_FALSE(reader->takeCalls().contains("nvme2n1"));
    EXPECT_EQ(drive("nvme2n1")->failure, failure);
    EXPECT_FALSE(drive("nvme2n1")->enabled);
    EXPECT_EQ(drive("nvme1n1")->reading->tempC, 45);
    EXPECT_EQ(drive("nvme1n1")->usedBytes, 100u);

    // Switched on again: visible at once with its old values; the next pass reads it.
    settings->setEnabled(true, *drive("nvme2n1"));
    ASSERT_TRUE(waitUntil([&] { return drive("nvme2n1")->enabled; }));
    EXPECT_EQ(drive("nvme2n1")->failure, failure);
    reader->set("nvme2n1", reading(33));
    pass();
    EXPECT_EQ(drive("nvme2n1")->reading->tempC, 33);
    EXPECT_FALSE(drive("nvme2n1")->failure);

    // A full scan measures anew.
    discovery->set(discovery->devices, {{"nvme1n1", {1000, 300}}});
    pass(true);
    EXPECT_EQ(drive("nvme1n1")->usedBytes, 300u);
    EXPECT_EQ(drive("nvme2n1")->usedBytes, 200u); // not measurable now: kept
}

TEST_F(StoreTest, ReturnsToTheList)
{
    const auto a = device("nvme1n1", "A1"), b = device("nvme2n1", "B2"), c = device("nvme3n1", "C3");
    for (const auto& d : {a, b, c})
        reader->set(d.bsd, reading(40));
    makeStore();

    struct Step { QList<DetectedDevice> devices; QString opened; QString after; };
    const Step steps[] = {
        {{a}, "nvme1n1", "nvme1n1"},         // a lone drive's detail stays
        {{a, b}, "", ""},                    // one visible drive to two: back to the list
        {{a, b}, "nvme1n1", "nvme1n1"},
        {{a, b, c}, "", "nvme1n1"},          // two to three keeps the opened drive
        {{b, c}, "", ""},                    // the opened drive is gone
    };
    for (const Step& step : steps) {
        discovery->set(step.devices);
        if (!step.opened.isEmpty())
            store->setOpenedID(step.opened);
        pass(true);
        EXPECT_EQ(store->openedID(), step.after) << step.devices.size();
    }
}

TEST_F(StoreTest, EnabledFlagsAndResortPublishOnlyChanges)
{
    makeStore();
    Drive a, b;
    a.id = "nvme1n1"; a.model = "A"; a.serial = "A1"; a.reading = reading(40);
    b.id = "nvme2n1"; b.model = "B"; b.serial = "B2"; b.reading = reading(60);
    settings->setEnabled(false, b);
    QCoreApplication::processEvents();
    b.enabled = false;
    store->replaceDrives({a, b}, a.id);

    int published = 0;
    QObject::connect(store.get(), &AppStore::drivesChanged, [&] { ++published; });
    store->applyEnabledFlags();
    store->resortDrives();
    EXPECT_EQ(published, 0);

    // A second drive switched on while the first one's detail shows: back to the list.
    settings->setEnabled(true, b);
    store->applyEnabledFlags();
    EXPECT_EQ(published, 1);
    EXPECT_EQ(store->openedID(), "");

    // The opened drive switched off: back to the list.
    store->setOpenedID(b.id);
    settings->setEnabled(false, b);
    store->applyEnabledFlags();
    EXPECT_EQ(store->openedID(), "");
    EXPECT_EQ(store->visibleDrives().size(), 1);
    EXPECT_EQ(store->drives().size(), 2);
}

TEST_F(StoreTest, MenubarDrive)
{
    makeStore();
    auto make = [](const char* id, const char* serial, int64_t t, bool internal = false,
                   int64_t sensor = 0) {
        Drive d;
        d.id = id; d.model = id; d.serial = QString(serial); d.isInternal = internal;
        if (t) // 0: never read
            d.reading = reading(t);
        if (sensor)
            d.reading->sensors = {sensor};
        return d;
    };
    // A built-in drive other than the one the system runs from.
    auto second = [](Drive d) {
        d.isSecondaryInternal = true;
        return d;
    };
    struct Case { const char* name; QList<Drive> drives; QString pin; QString expect; };
    const Case cases[] = {
        {"hottest external, built-in ignored",
         {make("disk0", "", 70, true), make("disk4", "X4", 50), make("disk5", "X5", 60)}, "", "disk5"},
        {"only the built-in drive has a reading",
         {make("disk0", "", 70, true)}, "", "disk0"},
        {"a tie goes to the earlier drive",
         {make("disk4", "X4", 55), make("disk5", "X5", 55)}, "", "disk4"},
        {"a pin that matches nothing falls back to the hottest",
         {make("disk4", "X4", 50), make("disk5", "X5", 60)}, "sn:NONE", "disk5"},
        {"a pin that matches wins",
         {make("disk4", "X4", 50), make("disk5", "X5", 60)}, "sn:X4", "disk4"},
        {"a hot sensor counts",
         {make("disk4", "X4", 50, false, 70), make("disk5", "X5", 60)}, "", "disk4"},
        {"nothing read", {}, "", ""},
        {"two built-in drives and no other reading: the hotter",
         {make("nvme0n1", "S0", 45, true), second(make("nvme1n1", "S1", 58, true)),
          make("nvme2n1", "X2", 0)}, "", "nvme1n1"},
        {"the second built-in drive pinned",
         {make("nvme0n1", "S0", 70, true), second(make("nvme1n1", "S1", 40, true))},
         "internal:sn:S1", "nvme1n1"},
        {"\"internal\" pins the system's built-in drive",
         {second(make("nvme1n1", "S1", 70, true)), make("nvme0n1", "S0", 40, true)},
         "internal", "nvme0n1"},
    };
    for (const Case& c : cases) {
        settings->setMenubarMode(c.pin.isEmpty() ? MenubarMode::hottest : MenubarMode::pinned);
        settings->setPinnedDriveID(c.pin);
        store->replaceDrives(c.drives);
        const auto shown = store->menubarDrive();
        EXPECT_EQ(shown ? shown->id : QString(), c.expect) << c.name;
    }
}

class MigratingStoreTest : public StoreTest {
    void seedPreferences(PreferenceStore& p) override
    {
        p.setValue("aliases", QVariantMap{{"Lexar SSD#2000000000000", "Work"}});
        p.setValue("enabledDrives", QVariantMap{{"Lexar SSD#2000000000000", false}});
    }
};

TEST_F(MigratingStoreTest, MigratesKeysOnTheFirstNonEmptyList)
{
    makeStore();
    pass();
    EXPECT_FALSE(prefs->contains("settingsKeyMigratedV2"));

    discovery->set({device("nvme1n1", "LX01")});
    reader->set("nvme1n1", reading(40));
    pass(true);
    EXPECT_EQ(prefs->boolean("settingsKeyMigratedV2"), true);
    EXPECT_EQ(settings->aliases(), StringMap({{"sn:LX01", "Work"}}));
    ASSERT_TRUE(drive("nvme1n1"));
    EXPECT_FALSE(drive("nvme1n1")->enabled); // the moved switch applies in the same pass
}

// Preferences kept while every built-in drive had the key "internal": its name, the built-in
// switch and the pin stay with the drive the system runs from, not another built-in drive.
class EarlierBuiltInPreferencesTest : public StoreTest {
    void seedPreferences(PreferenceStore& p) override
    {
        p.setValue("settingsKeyMigratedV2", true);
        p.setValue("aliases", QVariantMap{{"internal", "System"}});
        p.setValue("showBuiltinDrive", false);
        p.setValue("menubarMode", "pinned");
        p.setValue("pinnedDrive", "internal");
    }
};

TEST_F(EarlierBuiltInPreferencesTest, StayWithTheSystemsDrive)
{
    DetectedDevice data = device("nvme0n1", "B0", true, "Data SSD", true);
    data.isSecondaryInternal = true; // discovery found "/" on nvme1n1
    discovery->set({data, device("nvme1n1", "B1", true, "Boot SSD", true)});
    reader->set("nvme0n1", reading(70, "Data SSD"));
    reader->set("nvme1n1", reading(40, "Boot SSD"));
    makeStore();
    pass();
    ASSERT_EQ(store->drives().size(), 2);
    EXPECT_TRUE(store->visibleDrives().isEmpty()); // one switch for both

    settings->setShowInternal(true);
    store->applyEnabledFlags();
    pass(); // switched on, both are read
    ASSERT_TRUE(drive("nvme0n1") && drive("nvme1n1"));
    EXPECT_EQ(settings->displayName(*drive("nvme1n1")), "System");
    EXPECT_EQ(settings->displayName(*drive("nvme0n1")), "Data SSD");
    EXPECT_EQ(store->drives().first().id, "nvme1n1");
    ASSERT_TRUE(store->menubarDrive());
    EXPECT_EQ(store->menubarDrive()->id, "nvme1n1");
    EXPECT_EQ(settings->aliases(), StringMap({{"internal", "System"}}));
    EXPECT_EQ(settings->pinnedDriveID(), "internal");
}

TEST_F(StoreTest, AlertsFollowThePasses)
{
    DriveReading hot = reading(80);
    hot.criticalWarning = 1;
    discovery->set({device("nvme1n1", "A1"), device("nvme0n1", "", true, "Internal", true)});
    reader->set("nvme1n1", hot);
    reader->set("nvme0n1", hot);
    makeStore();

    for (int i = 0; i < 3; ++i) {
        clockNow = clockNow.addSecs(30);
        pass();
    }
    QStringList titles;
    for (const auto& n : center.posted) {
        titles << n.title;
        EXPECT_EQ(n.userInfo.value("brelo.drive"), "nvme1n1");
    }
    EXPECT_EQ(titles, QStringList({"Lexar SSD health warning", "Lexar SSD is running hot"}));
    EXPECT_EQ(center.posted[1].body, "Currently 80°C, above the 75°C threshold.");

    // Switched off, the drive loses its alert state.
    settings->setEnabled(false, *drive("nvme1n1"));
    store->applyEnabledFlags();
    pass();
    EXPECT_TRUE(store->alertState().heatWatches.isEmpty());
    EXPECT_TRUE(store->alertState().healthAlerted.isEmpty());
}

// Notices are spaced by the time that passed, whatever is done to the wall clock meanwhile.
TEST_F(StoreTest, WallClockStepsDoNotChangeTheSpacingOfNotices)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::chrono::seconds wallStep;     // the wall clock set back or forward between episodes
        std::chrono::seconds elapsedBetween; // time that passed between the two confirmations
        int heatNotices;
    };
    const Case cases[] = {
        {"set back two hours, 370 s apart", -2h, 370s, 2},
        {"set forward two hours, 120 s apart", 2h, 120s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center.posted.clear();
        discovery->set({device("nvme1n1", "A1")});
        makeStore();
        auto read = [&](int64_t tempC, std::chrono::seconds later) {
            clockNow = clockNow.addSecs(later.count());
            monotonicNow += later;
            reader->set("nvme1n1", reading(tempC));
            pass();
        };
        // First episode: confirmed at the third hot reading, released 30 s later (too soon
        // for a cool-down notice).
        for (int i = 0; i < 3; ++i)
            read(80, 30s);
        read(60, 30s);
        clockNow = clockNow.addSecs(c.wallStep.count());
        // Second episode, confirmed elapsedBetween after the first.
        read(80, c.elapsedBetween - 90s);
        read(80, 30s);
        read(80, 30s);
        int heat = 0;
        for (const auto& n : center.posted)
            heat += n.title == "Lexar SSD is running hot";
        EXPECT_EQ(heat, c.heatNotices);
        EXPECT_EQ(center.posted.size(), c.heatNotices);
    }
}

TEST_F(StoreTest, TimerPeriods)
{
    struct Case { int interval; int periodMs; };
    const int longest = std::numeric_limits<int>::max();
    const Case cases[] = {{1, 3000},          {0, 3000},          {-5, 3000},
                          {30, 30000},        {60, 60000},        {2147483, 2147483000},
                          {2147484, longest}, {4294968, longest}, {longest, longest}};
    for (const Case& c : cases) {
        settings->setInterval(c.interval);
        makeStore(true);
        ASSERT_TRUE(store->refreshTimer());
        EXPECT_EQ(store->refreshTimer()->interval(), c.periodMs) << c.interval;
        EXPECT_EQ(store->refreshTimer()->timerType(), Qt::CoarseTimer);
        EXPECT_TRUE(store->refreshTimer()->isActive());
        settle();
    }
    // A new interval restarts the timer at once.
    settings->setInterval(30);
    makeStore(true);
    settings->setInterval(5);
    EXPECT_EQ(store->refreshTimer()->interval(), 5000);
    settle();
}

TEST_F(StoreTest, HotplugBurstGivesOneFullScan)
{
    discovery->set({device("nvme1n1", "A1")});
    reader->set("nvme1n1", reading(40));
    makeStore();
    pass();
    passes.clear();

    QElapsedTimer sinceLast;
    for (int i = 0; i < 5; ++i)
        QTimer::singleShot(i * 100, store.get(), [&] {
            store->deviceChanged();
            sinceLast.start();
        });
    qint64 waited = -1;
    QObject::connect(store.get(), &AppStore::passStarted, [&] { waited = sinceLast.elapsed(); });
    ASSERT_TRUE(waitUntil([&] { return passes.size() == 1; }));
    settle();
    QTimer idle; // no second scan follows
    idle.setSingleShot(true);
    idle.start(300);
    waitUntil([&] { return !idle.isActive(); });
    EXPECT_EQ(passes, QStringList({"full"}));
    EXPECT_GE(waited, 390);
    EXPECT_LT(waited, 2000);

    // A change during a full scan keeps the list stale; the debounced refresh scans again.
    passes.clear();
    reader->hold();
    store->refresh(true);
    store->deviceChanged();
    reader->release();
    ASSERT_TRUE(waitUntil([&] { return applied > 0 && !store->busy() && passes.size() == 1; }));
    EXPECT_TRUE(store->needsRescan());
    EXPECT_EQ(store->ticksSinceRescan(), 0);
    ASSERT_TRUE(waitUntil([&] { return passes.size() == 2; }));
    settle();
    EXPECT_EQ(passes, QStringList({"full", "full"}));
    EXPECT_FALSE(store->needsRescan());
}

TEST_F(StoreTest, TimerTickInsideAHotplugBurstLeavesTheScanToItsEnd)
{
    startLiveWithOneDrive();

    // Changes every 100 ms from 2.4 s to 3.6 s after the start: the 3 s tick falls inside.
    QElapsedTimer sinceLast;
    for (int ms = 2400; ms <= 3600; ms += 100)
        QTimer::singleShot(ms, store.get(), [&] {
            store->deviceChanged();
            sinceLast.start();
        });
    qint64 waited = -1;
    QObject::connect(store.get(), &AppStore::passStarted, [&] { waited = sinceLast.elapsed(); });
    ASSERT_TRUE(waitUntil([&] { return passes.size() == 1; }, 6000));
    settle();
    EXPECT_EQ(passes, QStringList({"full"}));
    EXPECT_GE(waited, 390);
}

// A steady stream of device changes (a flapping link, a tool that keeps opening a disk for
// writing): every change restarts the quiet period, yet reading goes on at the interval.
TEST_F(StoreTest, SteadyDeviceChangesDoNotStopReading)
{
    startLiveWithOneDrive();

    QElapsedTimer clock;
    QList<qint64> starts;
    QObject::connect(store.get(), &AppStore::passStarted, [&] { starts << clock.elapsed(); });
    QTimer storm;
    storm.setInterval(100);
    QObject::connect(&storm, &QTimer::timeout, store.get(), [&] { store->deviceChanged(); });
    clock.start();
    storm.start();
    constexpr qint64 stormMs = 20'000;
    waitUntil([&] { return clock.elapsed() >= stormMs; }, stormMs + 5'000);

    // The panel opening during the storm reads at once.
    store->panelVisible = true;
    const qsizetype before = starts.size();
    store->refresh(false);
    EXPECT_EQ(starts.size(), before + 1) << "the panel's refresh waited for the storm to end";
    storm.stop();
    store->panelVisible = false;
    settle();

    // A pass is late by at most one interval: never more than two intervals without one.
    const qint64 periodMs = 3'000;
    ASSERT_GE(before, stormMs / (2 * periodMs)) << "passes during the storm: " << before;
    qint64 last = 0;
    for (qsizetype i = 0; i < before; ++i) {
        EXPECT_LE(starts[i] - last, 2 * periodMs + 1'000) << "pass " << i << " at " << starts[i];
        last = starts[i];
    }
    EXPECT_LE(stormMs - last, 2 * periodMs + 1'000);
}

TEST_F(StoreTest, ResultVanishesWhenTheStoreIsGone)
{
    discovery->set({device("nvme1n1", "A1")});
    reader->set("nvme1n1", reading(40));
    makeStore();
    reader->hold();
    store->refresh(false);
    reader->release();
    store.reset(); // waits for the pass; its result must find no store
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(applied, 0);
}
