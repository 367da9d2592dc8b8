#include "LoginItem.h"
#include "Migration.h"
#include "PreferenceStore.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

using namespace brelo;

namespace {

// Serves both as the domain's name and as the base of its file name, with .json added, in the
// tests that read or write the file directly.
const QString kApp = QStringLiteral("com.korvale.brelo");

// A preferences folder of its own, with a login item that lives in it.
struct Prefs {
    // Has to stay ahead of the store: members are initialised in the order of declaration, and the
    // store needs the folder's path. It is also destroyed last, so the folder outlives its users.
    QTemporaryDir dir;
    PreferenceStore store{kApp, dir.path()};

    // Makes a new object on the same two paths with each call, so a test can ask for the status
    // independently of the one that Settings was given.
    LoginItem loginItem() const {
        return LoginItem(dir.filePath("brelo"), dir.filePath("autostart/com.korvale.brelo.desktop"));
    }
    std::unique_ptr<Settings> open() { return std::make_unique<Settings>(store, loginItem()); }
    // A second, separate store on the same domain: sees only what was written.
    std::unique_ptr<Settings> reopen() {
        // Each call replaces the store made by the call before, so finish with one reopened
        // Settings before asking for the next.
        reopenedStore = std::make_unique<PreferenceStore>(kApp, dir.path());
        return std::make_unique<Settings>(*reopenedStore, loginItem());
    }
    // Held here and not in reopen, so that the store outlives the Settings returned from it.
    std::unique_ptr<PreferenceStore> reopenedStore;
};

// Gives each drive the same id, so tests that put several in one list tell them apart by their
// settings keys, which depend on the serial, the model with its capacity, or being built in.
Drive drive(const QString& model, uint64_t capacity, std::optional<QString> serial,
            bool internal = false, std::optional<QString> volume = std::nullopt) {
    Drive d;
    d.id = QStringLiteral("nvme0n1");
    d.model = model;
    d.capacityBytes = capacity;
    d.serial = std::move(serial);
    d.isInternal = internal;
    d.volume = std::move(volume);
    return d;
}

const QString kLexar = QStringLiteral("Lexar SSD ARES 2TB");
// The older key form: model, a number sign and the capacity in bytes. It holds no serial, so A, B
// and C share it.
const QString kOldKey = QStringLiteral("Lexar SSD ARES 2TB#2000000000");
// A and B are twins that differ in nothing but the serial. C is the same model and size without
// one, so its key has to be made from model and capacity.
const Drive A = drive(kLexar, 2000000000, QStringLiteral("QKX582R001544P2202"));
const Drive B = drive(kLexar, 2000000000, QStringLiteral("QKX582R001544P3A19"));
const Drive C = drive(kLexar, 2000000000, std::nullopt);
const Drive I = drive(QStringLiteral("APPLE SSD AP0512Z"), 500000000000, std::nullopt, true,
                      QStringLiteral("Macintosh HD"));
// A second built-in drive beside I, the system's.
const Drive I2 = [] {
    // Same model and capacity as A, B and C, so it answers to the old key as well. Being a
    // secondary built-in drive, it gets a settings key of its own and not the plain "internal".
    Drive d = drive(kLexar, 2000000000, QStringLiteral("S2ND0001"), true, QStringLiteral("Data"));
    d.id = QStringLiteral("nvme1n1");
    d.isSecondaryInternal = true;
    return d;
}();

// Text for failure messages. It puts the type in front of the value, because 80, 80.0 and "80" are
// different cases here; an invalid variant has no type name and shows as absent.
std::string show(const QVariant& v) {
    return (QString::fromLatin1(v.typeName() ? v.typeName() : "absent") + ":" + v.toString())
        .toStdString();
}

} // namespace

TEST(Settings, DefaultsOnAnEmptyStore) {
    Prefs p;
    auto s = p.open();
    EXPECT_EQ(s->interval(), 30);
    EXPECT_EQ(s->unit(), TempUnit::celsius); // the C locale has no region
    EXPECT_EQ(s->menubarMode(), MenubarMode::hottest);
    EXPECT_EQ(s->menubarStyle(), MenubarStyle::iconAndTemp);
    EXPECT_EQ(s->listSort(), ListSort::stable);
    EXPECT_TRUE(s->hoverOpen());
    EXPECT_EQ(s->pinnedDriveID(), QString());
    EXPECT_FALSE(s->launchAtLogin());
    EXPECT_TRUE(s->notifyHigh());
    EXPECT_EQ(s->thresholdC(), 75);
    EXPECT_TRUE(s->notifyHealth());
    EXPECT_TRUE(s->notifyRecover());
    EXPECT_TRUE(s->aliases().isEmpty());
    EXPECT_TRUE(s->enabled().isEmpty());
    EXPECT_TRUE(s->showInternal());
    EXPECT_TRUE(p.store.persistentDomain().isEmpty()); // reading writes nothing
}

// A stored integer is clamped to 60 to 90 and the corrected number written back: 100 becomes 90,
// 50 becomes 60. A text or a floating-point number is not taken as a threshold at all: 75 is used
// and the stored value stays as it was.
TEST(Settings, ThresholdClampAndWriteBack) {
    struct Case {
        QVariant stored;
        int want;
        QVariant storedAfter;
    };
    const Case cases[] = {
        {qint64(100), 90, qint64(90)},
        {qint64(50), 60, qint64(60)},
        {qint64(75), 75, qint64(75)},
        {qint64(60), 60, qint64(60)},
        {qint64(90), 90, qint64(90)},
        {qint64(-1099511627776), 60, qint64(60)},
        {QVariant(), 75, QVariant()},
        {QStringLiteral("80"), 75, QStringLiteral("80")},
        {80.0, 75, 80.0},
    };
    for (const Case& c : cases) {
        Prefs p;
        // An invalid variant stands for a key that was never stored, here and in the tables
        // further down.
        if (c.stored.isValid())
            p.store.setValue("notifyThreshold", c.stored);
        auto s = p.open();
        EXPECT_EQ(s->thresholdC(), c.want) << show(c.stored);
        // Read through the second store, so a correction that stayed in the first one's memory
        // would not pass.
        const QVariant after = p.reopen()->store().value("notifyThreshold");
        EXPECT_EQ(after, c.storedAfter) << show(c.stored);
        // Comparing variants converts between number types, so 80 would equal 80.0. Only the type
        // shows that a stored value was not rewritten as another kind of number.
        EXPECT_EQ(after.typeId(), c.storedAfter.typeId()) << show(c.stored);
    }
}

// A known style name wins, and the two older names map to their successors. Any other text falls
// back on the old showMenubarTemp switch, where only a real false gives iconOnly, and the outcome
// replaces the stored text. With no style, or one that is not text, the same fallback applies but
// nothing is written.
TEST(Settings, MenubarStyleAndLegacyKeys) {
    struct Case {
        QVariant style;
        QVariant showTemp;
        MenubarStyle want;
        QVariant storedAfter;
    };
    const QVariant none;
    const Case cases[] = {
        {QStringLiteral("tempOnly"), none, MenubarStyle::iconAndTemp, QStringLiteral("iconAndTemp")},
        {QStringLiteral("onlyWhenHot"), false, MenubarStyle::onlyWhenAbnormal,
         QStringLiteral("onlyWhenAbnormal")},
        {QStringLiteral("bogus"), false, MenubarStyle::iconOnly, QStringLiteral("iconOnly")},
        {QStringLiteral("bogus"), none, MenubarStyle::iconAndTemp, QStringLiteral("iconAndTemp")},
        {QStringLiteral("IconOnly"), true, MenubarStyle::iconAndTemp, QStringLiteral("iconAndTemp")},
        {QStringLiteral("iconOnly"), true, MenubarStyle::iconOnly, QStringLiteral("iconOnly")},
        {QStringLiteral("onlyWhenAbnormal"), none, MenubarStyle::onlyWhenAbnormal,
         QStringLiteral("onlyWhenAbnormal")},
        {none, false, MenubarStyle::iconOnly, none},
        {none, true, MenubarStyle::iconAndTemp, none},
        {none, none, MenubarStyle::iconAndTemp, none},
        {none, QStringLiteral("false"), MenubarStyle::iconAndTemp, none},
        {qint64(2), false, MenubarStyle::iconOnly, qint64(2)}, // not a string: left as it is
    };
    for (const Case& c : cases) {
        Prefs p;
        if (c.style.isValid())
            p.store.setValue("menubarStyle", c.style);
        if (c.showTemp.isValid())
            p.store.setValue("showMenubarTemp", c.showTemp);
        auto s = p.open();
        EXPECT_EQ(s->menubarStyle(), c.want) << show(c.style) << " " << show(c.showTemp);
        // Kept in a variable because the checks below use its store more than once.
        const auto reopened = p.reopen();
        EXPECT_EQ(reopened->store().value("menubarStyle"), c.storedAfter) << show(c.style);
        EXPECT_EQ(reopened->menubarStyle(), c.want) << show(c.style);
        EXPECT_EQ(reopened->store().value("showMenubarTemp"), c.showTemp); // never touched
    }
}

// Values of the wrong type or an unknown spelling act as if the key were missing, next to
// counterparts that are accepted. Matching is exact: "Pinned" is not "pinned", and neither 0 nor
// "false" counts as a boolean. One entry of the wrong type discards a whole map, so the good alias
// beside it is lost as well.
TEST(Settings, StoredValuesThatReadAsAbsent) {
    struct Case {
        const char* key;
        QVariant stored;
        std::function<bool(const Settings&)> check;
    };
    const Case cases[] = {
        {"refreshInterval", qint64(1), [](const Settings& s) { return s.interval() == 1; }},
        {"refreshInterval", QStringLiteral("10"), [](const Settings& s) { return s.interval() == 30; }},
        {"refreshInterval", true, [](const Settings& s) { return s.interval() == 30; }},
        {"pinnedDrive", QStringLiteral("disk4"), [](const Settings& s) { return s.pinnedDriveID().isEmpty(); }},
        {"pinnedDrive", QStringLiteral("sn:ABC"), [](const Settings& s) { return s.pinnedDriveID() == "sn:ABC"; }},
        {"pinnedDrive", qint64(4), [](const Settings& s) { return s.pinnedDriveID().isEmpty(); }},
        {"menubarMode", QStringLiteral("pinned"), [](const Settings& s) { return s.menubarMode() == MenubarMode::pinned; }},
        {"menubarMode", QStringLiteral("Pinned"), [](const Settings& s) { return s.menubarMode() == MenubarMode::hottest; }},
        {"listSort", QStringLiteral("byTemperature"), [](const Settings& s) { return s.listSort() == ListSort::byTemperature; }},
        {"listSort", QStringLiteral("bytemperature"), [](const Settings& s) { return s.listSort() == ListSort::stable; }},
        {"hoverOpen", QStringLiteral("false"), [](const Settings& s) { return s.hoverOpen(); }},
        {"hoverOpen", qint64(0), [](const Settings& s) { return s.hoverOpen(); }},
        {"notifyHigh", false, [](const Settings& s) { return !s.notifyHigh(); }},
        {"showBuiltinDrive", QVariantMap{}, [](const Settings& s) { return s.showInternal(); }},
        {"aliases", QVariantMap{{"sn:A", QStringLiteral("Work")}, {"sn:B", qint64(3)}},
         [](const Settings& s) { return s.aliases().isEmpty(); }},
        {"aliases", QVariantMap{{"sn:A", QStringLiteral("Work")}},
         [](const Settings& s) { return s.aliases() == StringMap{{"sn:A", "Work"}}; }},
        {"aliases", QStringLiteral("sn:A"), [](const Settings& s) { return s.aliases().isEmpty(); }},
        {"enabledDrives", QVariantMap{{"sn:A", false}, {"sn:B", QStringLiteral("no")}},
         [](const Settings& s) { return s.enabled().isEmpty(); }},
        {"enabledDrives", QVariantMap{{"sn:A", false}},
         [](const Settings& s) { return s.enabled() == BoolMap{{"sn:A", false}}; }},
    };
    for (const Case& c : cases) {
        Prefs p;
        p.store.setValue(c.key, c.stored);
        auto s = p.open();
        EXPECT_TRUE(c.check(*s)) << c.key << " = " << show(c.stored);
        // Unlike the threshold and the menu bar style, a value that is ignored here is not
        // corrected in the store.
        EXPECT_EQ(p.store.value(c.key), c.stored) << c.key; // nothing written back
    }
}

// A stored unit wins if it is spelled exactly; otherwise the region in the locale name decides.
// Encoding and modifier do not matter: es_BS.UTF-8@x is read by its BS. A language without a
// region gives Celsius.
TEST(Settings, TemperatureUnitByRegion) {
    struct Case {
        const char* locale;
        QVariant stored;
        TempUnit want;
    };
    const Case cases[] = {
        {"en_US.UTF-8", QVariant(), TempUnit::fahrenheit},
        {"en_MH", QVariant(), TempUnit::fahrenheit},
        {"es_BS.UTF-8@x", QVariant(), TempUnit::fahrenheit},
        {"en_GB.UTF-8", QVariant(), TempUnit::celsius},
        {"de_DE", QVariant(), TempUnit::celsius},
        {"C.UTF-8", QVariant(), TempUnit::celsius},
        {"POSIX", QVariant(), TempUnit::celsius},
        {"en.UTF-8", QVariant(), TempUnit::celsius}, // no region: not guessed from "en"
        {"en", QVariant(), TempUnit::celsius},
        {"en_US", QStringLiteral("kelvin"), TempUnit::fahrenheit},
        {"en_US", QStringLiteral("Celsius"), TempUnit::fahrenheit},
        {"en_US", QStringLiteral("celsius"), TempUnit::celsius},
        {"en_GB", QStringLiteral("fahrenheit"), TempUnit::fahrenheit},
    };
    // Environment variables belong to the whole process, so the old value is kept and put back at
    // the end for the tests that follow.
    const QByteArray saved = qgetenv("LC_ALL");
    for (const Case& c : cases) {
        // Set before Settings is opened, so that the locale is already in place whenever the unit
        // is worked out.
        qputenv("LC_ALL", c.locale);
        Prefs p;
        if (c.stored.isValid())
            p.store.setValue("tempUnit", c.stored);
        EXPECT_EQ(p.open()->unit(), c.want) << c.locale << " " << show(c.stored);
    }
    // LC_ALL first, then the measurement category, then LANG.
    qunsetenv("LC_ALL");
    const QByteArray savedLang = qgetenv("LANG");
    qputenv("LANG", "en_US.UTF-8");
    // The measurement category names GB and LANG names US, so Celsius shows which of them won.
    // Once the category is removed, the US region in LANG turns the answer to Fahrenheit.
    qputenv("LC_MEASUREMENT", "en_GB.UTF-8");
    EXPECT_EQ(Prefs().open()->unit(), TempUnit::celsius);
    qunsetenv("LC_MEASUREMENT");
    EXPECT_EQ(Prefs().open()->unit(), TempUnit::fahrenheit);
    qputenv("LANG", savedLang);
    qputenv("LC_ALL", saved);
}

// Assigns each setting a value other than its default, so one that was not saved shows up as the
// default after the reopen.
TEST(Settings, EveryAssignmentIsWrittenAndSurvivesAReopen) {
    Prefs p;
    {
        // The first Settings ends with this block; what is checked afterwards cannot come from its
        // memory.
        auto s = p.open();
        s->setInterval(7);
        s->setUnit(TempUnit::fahrenheit);
        s->setMenubarMode(MenubarMode::pinned);
        s->setMenubarStyle(MenubarStyle::onlyWhenAbnormal);
        s->setListSort(ListSort::byTemperature);
        s->setHoverOpen(false);
        s->setPinnedDriveID(QStringLiteral("sn:X"));
        s->setNotifyHigh(false);
        s->setThresholdC(95); // no clamp on assignment
        s->setNotifyHealth(false);
        s->setNotifyRecover(false);
        s->setAliases({{"sn:X", "Work"}});
        s->setEnabledDrives({{"sn:X", false}});
        s->setShowInternal(false);
    }
    // Several stored names differ from the setters: interval is refreshInterval, unit is tempUnit
    // and showInternal is showBuiltinDrive. Existing files use these names, so renaming one would
    // make users lose that setting.
    const QVariantMap want{
        {"refreshInterval", qint64(7)}, {"tempUnit", "fahrenheit"}, {"menubarMode", "pinned"},
        {"menubarStyle", "onlyWhenAbnormal"}, {"listSort", "byTemperature"},
        {"hoverOpen", false}, {"pinnedDrive", "sn:X"}, {"notifyHigh", false},
        {"notifyThreshold", qint64(95)}, {"notifyHealth", false}, {"notifyRecover", false},
        {"aliases", QVariantMap{{"sn:X", "Work"}}}, {"enabledDrives", QVariantMap{{"sn:X", false}}},
        {"showBuiltinDrive", false}};
    // The domain is compared as a whole, so an additional key, such as one for a setting nobody
    // assigned, fails too.
    EXPECT_EQ(PreferenceStore::readDomain(kApp, p.dir.path()), want);

    auto r = p.reopen();
    EXPECT_EQ(r->interval(), 7);
    EXPECT_EQ(r->unit(), TempUnit::fahrenheit);
    EXPECT_EQ(r->menubarMode(), MenubarMode::pinned);
    EXPECT_EQ(r->menubarStyle(), MenubarStyle::onlyWhenAbnormal);
    EXPECT_EQ(r->listSort(), ListSort::byTemperature);
    EXPECT_FALSE(r->hoverOpen());
    EXPECT_EQ(r->pinnedDriveID(), "sn:X");
    EXPECT_FALSE(r->notifyHigh());
    EXPECT_EQ(r->thresholdC(), 90); // clamped on loading, and written back
    EXPECT_EQ(r->store().integer("notifyThreshold"), 90);
    EXPECT_FALSE(r->notifyHealth());
    EXPECT_FALSE(r->notifyRecover());
    EXPECT_EQ(r->aliases(), (StringMap{{"sn:X", "Work"}}));
    EXPECT_EQ(r->enabled(), (BoolMap{{"sn:X", false}}));
    EXPECT_FALSE(r->showInternal());
}

// The signal carries the new value while the getter still returns the old one, 12 against 30 here.
// A handler therefore has to use its argument and not ask the object again.
TEST(Settings, NoticeComesBeforeTheValueIsStoredAndUnchangedValuesAreWritten) {
    Prefs p;
    auto s = p.open();
    int delivered = 0;
    int storedDuringNotice = 0;
    int wholeObject = 0;
    QObject::connect(s.get(), &Settings::intervalChanged, [&](int v) {
        delivered = v;
        storedDuringNotice = s->interval();
    });
    QObject::connect(s.get(), &Settings::settingsChanged, [&] { ++wholeObject; });
    // Goes through the property by name, which has to have the same effects as calling the setter.
    s->setProperty("interval", 12);
    EXPECT_EQ(delivered, 12);
    EXPECT_EQ(storedDuringNotice, 30);
    EXPECT_EQ(s->interval(), 12);
    // One assignment gives one general notice beside the specific one.
    EXPECT_EQ(wholeObject, 1);

    // With the key gone but the value still true in memory, a setter that skipped equal values
    // would leave the store without it.
    p.store.remove("hoverOpen");
    s->setHoverOpen(true); // same value as before
    EXPECT_EQ(p.store.boolean("hoverOpen"), true);
    // The generic setter does not clamp either: 45 is below the lower limit of 60 and is stored as
    // it is until the next load.
    s->setIntAndPersist(45, Settings::IntProperty::thresholdC, "notifyThreshold");
    EXPECT_EQ(s->thresholdC(), 45);
    EXPECT_EQ(p.store.integer("notifyThreshold"), 45);
    s->setBoolAndPersist(false, Settings::BoolProperty::notifyRecover, "notifyRecover");
    EXPECT_FALSE(s->notifyRecover());
    EXPECT_EQ(p.store.boolean("notifyRecover"), false);
}

// Names are trimmed before they are stored. An empty name, or one equal to the drive's model
// regardless of case and surrounding space, removes the alias, because the model is shown anyway.
// The built-in drive's volume name is not treated that way and is stored.
TEST(Settings, AliasRules) {
    struct Case {
        Drive drive;
        QString name;
        std::optional<QString> want; // the stored alias; none = removed
    };
    const Case cases[] = {
        {A, QStringLiteral("  Work disk \n"), QStringLiteral("Work disk")},
        {A, QStringLiteral("  lexar ssd ARES 2tb\t"), std::nullopt},
        {A, QStringLiteral("   \n"), std::nullopt},
        {A, QString(), std::nullopt},
        {A, kLexar, std::nullopt},
        {drive(QStringLiteral(" Lexar "), 1, QStringLiteral("S")), QStringLiteral("lexar"), std::nullopt},
        {I, QStringLiteral("Macintosh HD"), QStringLiteral("Macintosh HD")}, // volume names count
        // The model as it is shown (controls left out) is the model too.
        {drive(QStringLiteral("Lexar\u202E NM790"), 1, QStringLiteral("S")),
         QStringLiteral("Lexar NM790"), std::nullopt},
    };
    for (const Case& c : cases) {
        Prefs p;
        auto s = p.open();
        // Starts with an alias for this drive, so that a removal can be told from nothing having
        // happened, and one for another drive, which must survive both outcomes.
        s->setAliases({{c.drive.settingsKey(), "Old"}, {"sn:other", "Keep"}});
        s->setAlias(c.name, c.drive);
        // The key may be missing altogether, in which case an empty map serves the checks below.
        const QVariantMap stored = p.store.dictionary("aliases").value_or(QVariantMap());
        EXPECT_EQ(stored.value("sn:other"), "Keep");
        if (c.want) {
            EXPECT_EQ(s->aliases().value(c.drive.settingsKey()), *c.want) << c.name.toStdString();
            EXPECT_EQ(stored.value(c.drive.settingsKey()), *c.want) << c.name.toStdString();
        } else {
            EXPECT_FALSE(s->aliases().contains(c.drive.settingsKey())) << c.name.toStdString();
            EXPECT_FALSE(stored.contains(c.drive.settingsKey())) << c.name.toStdString();
        }
    }
}

// The alias comes first, then the volume name, but for built-in drives only, then the model. That
// is why the external drive with a volume called Backup still shows its model.
TEST(Settings, DisplayName) {
    Prefs p;
    auto s = p.open();
    Drive noVolume = I;
    // Present but empty, which counts the same as having no volume name.
    noVolume.volume = QString();
    Drive external = C;
    external.volume = QStringLiteral("Backup");
    EXPECT_EQ(s->displayName(I), "Macintosh HD");
    EXPECT_EQ(s->displayName(noVolume), "APPLE SSD AP0512Z");
    EXPECT_EQ(s->displayName(external), kLexar);
    s->setAliases({{"internal", "Boot"}, {A.settingsKey(), ""}});
    EXPECT_EQ(s->displayName(I), "Boot");
    EXPECT_EQ(s->displayName(A), kLexar); // an empty alias is no alias

    // Model, volume name and alias come from outside: shown without control characters.
    Drive turned = drive(QStringLiteral("\u202Egnp.exe\u202C"), 1, QStringLiteral("T"));
    EXPECT_EQ(s->displayName(turned), "gnp.exe");
    Drive label = I;
    // Here the line feed turns into a space, so the words do not run together, while the escape
    // character at the end leaves nothing behind.
    label.volume = QStringLiteral("Boot\ndisk\u001b");
    // The alias Boot set above would otherwise hide the volume name under test.
    s->setAliases({});
    EXPECT_EQ(s->displayName(label), "Boot disk");
    s->setAliases({{C.settingsKey(), QStringLiteral("Work\u2067 disk")}});
    EXPECT_EQ(s->displayName(C), "Work disk");
}

// Each of two built-in drives has its own name; an alias stored before there were several
// ("internal") stays with the system's drive. One switch still shows or hides both.
TEST(Settings, TwoBuiltInDrivesKeepTheirOwnNames) {
    Prefs p;
    // Stored before Settings is opened, as an earlier run would have left it.
    p.store.setValue("aliases", QVariantMap{{"internal", QStringLiteral("Boot")}});
    auto s = p.open();
    EXPECT_EQ(s->displayName(I), "Boot");
    // I2 does not pick up the plain "internal" alias and shows its own volume name.
    EXPECT_EQ(s->displayName(I2), "Data");
    s->setAlias(QStringLiteral("Games"), I2);
    EXPECT_EQ(s->displayName(I2), "Games");
    EXPECT_EQ(s->displayName(I), "Boot");
    // An empty name removes the alias of this one drive; the other's stays under its longer key.
    s->setAlias(QString(), I);
    EXPECT_EQ(s->displayName(I), "Macintosh HD");
    EXPECT_EQ(s->displayName(I2), "Games");
    EXPECT_EQ(p.store.dictionary("aliases"), (QVariantMap{{"internal:sn:S2ND0001", "Games"}}));

    // Switching off through the secondary drive changes the shared switch, so the system's drive
    // is hidden too and no entry for a single drive appears.
    s->setEnabled(false, I2);
    EXPECT_FALSE(s->showInternal());
    EXPECT_FALSE(s->isEnabled(I));
    EXPECT_TRUE(s->enabled().isEmpty());
}

// Built-in drives are governed by showInternal alone and other drives by the map of switches,
// where a drive without an entry counts as on. The two are stored under separate keys, and setting
// one leaves the other untouched.
TEST(Settings, BuiltInSwitchAndDriveSwitches) {
    Prefs p;
    auto s = p.open();
    EXPECT_TRUE(s->isEnabled(I));
    EXPECT_TRUE(s->isEnabled(A));

    s->setEnabled(false, I);
    EXPECT_FALSE(s->isEnabled(I));
    EXPECT_FALSE(s->showInternal());
    EXPECT_TRUE(s->enabled().isEmpty());
    EXPECT_EQ(p.store.boolean("showBuiltinDrive"), false);
    // Not even an empty map is written for the built-in drive.
    EXPECT_FALSE(p.store.contains("enabledDrives"));

    s->setEnabled(false, A);
    s->setEnabled(true, B);
    EXPECT_FALSE(s->isEnabled(A));
    EXPECT_TRUE(s->isEnabled(B));
    EXPECT_EQ(p.store.dictionary("enabledDrives"),
              (QVariantMap{{A.settingsKey(), false}, {B.settingsKey(), true}}));

    // A stored "internal" entry does not switch the built-in drive.
    s->setEnabledDrives({{"internal", false}});
    s->setShowInternal(true);
    EXPECT_TRUE(s->isEnabled(I));
}

TEST(Settings, LaunchAtLogin) {
    Prefs p;
    // Stands in for the installed program at the path that the login item names.
    QFile program(p.dir.filePath("brelo"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();

    auto s = p.open();
    s->setLaunchAtLogin(true);
    EXPECT_TRUE(s->launchAtLogin());
    // Asked of a separate object on the same paths, so the entry really has to exist outside
    // Settings.
    EXPECT_EQ(p.loginItem().status(), LoginItem::enabled);
    EXPECT_EQ(p.store.boolean("launchAtLogin"), true);

    // The switch follows the login item, never the stored key.
    p.store.setValue("launchAtLogin", false);
    // The store says false while the entry is still there, and the entry wins.
    EXPECT_TRUE(p.reopen()->launchAtLogin());
    s->setLaunchAtLogin(false);
    EXPECT_EQ(p.loginItem().status(), LoginItem::notRegistered);
    EXPECT_FALSE(p.reopen()->launchAtLogin());
}

// When the login entry cannot be made, the setting ends as off, both in memory and in the store,
// and the reason goes to standard error. Listeners hear true and then false, so a switch in the
// interface that followed the first notice returns to off.
TEST(Settings, FailedLoginItemChangeSetsTheSwitchBack) {
    struct Case {
        const char* name;
        QString program; // under the preferences folder
        QString entry;   // empty: under the preferences folder
        // Text the message must contain. The line feed of the path appears in it as a backslash
        // and an n, so the path cannot break the message into two lines.
        std::string said;
    };
    const Case cases[] = {
        // An entry in a place where nothing can be created.
        {"unwritable entry", "brelo", "/proc/brelo-test/autostart/brelo.desktop", ""},
        // A program path no entry can hold; nothing is written.
        {"line feed in the program's path", "x\nExec=/bin/false/brelo", "",
         "x\\nExec=/bin/false/brelo: the program's path holds a line feed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs p;
        const QString entry =
            c.entry.isEmpty() ? p.dir.filePath("autostart/com.korvale.brelo.desktop") : c.entry;
        Settings s(p.store, LoginItem(p.dir.filePath(c.program), entry));
        QList<bool> notices;
        QObject::connect(&s, &Settings::launchAtLoginChanged,
                         [&](bool on) { notices.append(on); });

        // Capture begins right before the call, so only what this change prints is examined.
        testing::internal::CaptureStderr();
        s.setLaunchAtLogin(true);
        const std::string log = testing::internal::GetCapturedStderr();

        EXPECT_FALSE(s.launchAtLogin());
        EXPECT_EQ(p.store.boolean("launchAtLogin"), false);
        EXPECT_EQ(notices, (QList<bool>{true, false}));
        EXPECT_NE(log.find("[brelo] launch-at-login failed: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        // The prefix may appear only once, even though the reason comes from a lower layer and is
        // passed on.
        EXPECT_EQ(log.find("[brelo] [brelo]"), std::string::npos) << log;
        EXPECT_FALSE(QFileInfo::exists(entry));
    }
}

TEST(Settings, UnreadablePreferencesFileStartsFromDefaultsAndIsKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kApp + ".json");
    // Cut off in the middle, as after an interrupted write. The first pair is complete, but it is
    // not salvaged: the interval below is 30, not 5.
    const QByteArray broken = "{\"refreshInterval\": 5, \"notifyThreshold\": 8";
    {
        // The block closes the file, so its bytes are on disk before the store opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    PreferenceStore store(kApp, dir.path());
    Settings s(store, LoginItem(dir.filePath("brelo"), dir.filePath("entry.desktop")));
    EXPECT_EQ(s.interval(), 30);
    EXPECT_EQ(s.thresholdC(), 75);

    // The broken file has already been set aside under a new name when Settings is opened, before
    // anything new is written.
    const QStringList kept = QDir(dir.path()).entryList({"*.corrupt-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(dir.filePath(kept[0]));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), broken);

    s.setInterval(10);
    QFile fresh(path);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(fresh.readAll()).object();
    // The new file holds only what was assigned since, with no defaults and nothing taken from the
    // broken one.
    EXPECT_EQ(written.keys(), QStringList{"refreshInterval"});
    EXPECT_EQ(written.value("refreshInterval").toInteger(), 10);
}

// ---- migrations

TEST(Migration, LegacyDomainIsCopiedOnceWithoutOverwriting) {
    QTemporaryDir dir;
    PreferenceStore legacy(QStringLiteral("com.dovi.brelo"), dir.path());
    PreferenceStore app(kApp, dir.path());
    // A exists only in the legacy domain and B in both, so one value is copied and the app's own B
    // stays. The result counts copied values; the marker naming the source is not included.
    legacy.setValue("A", qint64(1));
    legacy.setValue("B", QStringLiteral("legacy"));
    app.setValue("B", QStringLiteral("current"));

    EXPECT_EQ(migratePreferences("com.dovi.brelo", app, kApp), 1);
    EXPECT_EQ(app.integer("A"), 1);
    EXPECT_EQ(app.text("B"), "current");
    EXPECT_EQ(app.text("adoptedSettingsFrom"), "com.dovi.brelo");
    EXPECT_EQ(PreferenceStore::readDomain(kApp, dir.path()).value("adoptedSettingsFrom"),
              "com.dovi.brelo");

    // A second start copies nothing, even after the legacy domain changed.
    legacy.setValue("C", true);
    // The marker left by the first run stops this one, so C is not picked up although it is new.
    EXPECT_EQ(migratePreferences("com.dovi.brelo", app, kApp), 0);
    EXPECT_FALSE(app.contains("C"));
    // The legacy domain is left as it was.
    EXPECT_EQ(legacy.persistentDomain().size(), 3);
}

// A key another process wrote after this one read the domain keeps that process's value: the
// copy is decided on the file as it is when written, and nothing else in it is lost.
TEST(Migration, WhatAnotherProcessWroteMeanwhileIsKept) {
    QTemporaryDir dir;
    PreferenceStore(QStringLiteral("com.dovi.brelo"), dir.path())
        .setPersistentDomain({{"A", qint64(1)}, {"B", QStringLiteral("legacy")}});
    // This store makes its own write first, so it holds a view of the domain that the file
    // replaced below no longer matches.
    PreferenceStore app(kApp, dir.path());
    app.setValue("mine", true);
    // The other process's write, as this process sees it: a new file at the name.
    QFile other(dir.filePath(QString(kApp) + ".json.new"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(R"({"mine": true, "B": "theirs", "theirs": 2})");
    other.close();
    // Renaming swaps the whole file in one step, so a reader finds either the old text or the new
    // one, never a part.
    ASSERT_EQ(::rename(QFile::encodeName(other.fileName()).constData(),
                       QFile::encodeName(dir.filePath(QString(kApp) + ".json")).constData()),
              0);

    // Only A counts. B was missing from this store's earlier view but is in the file by now, so
    // the value there is kept.
    EXPECT_EQ(migratePreferences("com.dovi.brelo", app, kApp), 1);
    EXPECT_EQ(PreferenceStore::readDomain(kApp, dir.path()),
              (QVariantMap{{"mine", true},
                           {"A", qint64(1)},
                           {"B", QStringLiteral("theirs")},
                           {"theirs", qint64(2)},
                           {"adoptedSettingsFrom", "com.dovi.brelo"}}));
}

// The start adopts the legacy domain before its event loop exists and never waits for a lock
// another process holds: the copy is seen at once, nothing is written under the other
// process's lock, and once the lock is free the copy goes to disk on top of what that process
// wrote meanwhile.
TEST(Migration, AdoptionDoesNotWaitForALockAnotherProcessHolds) {
    QTemporaryDir dir;
    PreferenceStore(QStringLiteral("com.dovi.brelo"), dir.path())
        .setPersistentDomain({{"A", qint64(1)}, {"B", QStringLiteral("legacy")}});
    const QString file = dir.filePath(QString(kApp) + ".json");
    {
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write(R"({"mine": true})");
    }
    // Another open of the lock file: its lock stands against this process's own.
    const int other = ::open(QFile::encodeName(dir.filePath("." + QString(kApp) + ".lock")).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    // A flock lock belongs to the open file and not to the process, so this descriptor competes
    // with the store's even within one program. LOCK_NB makes the test fail at once if the lock is
    // taken, where it would otherwise hang.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        // The store outlives the lock: the descriptor is closed at the end of this block, just
        // before the store is destroyed. By the check after the block, the copy that was held back
        // has to be in the domain.
        PreferenceStore app(kApp, dir.path());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(migratePreferences("com.dovi.brelo", app, kApp), 2);
        // The lock stays held throughout the call, so an adoption that waited for it would not
        // return in time.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(app.integer("A"), 1);
        // Other readers in this process already see the adopted value, although the file does not
        // contain it yet.
        EXPECT_EQ(PreferenceStore::readDomain(kApp, dir.path()).value("B"), "legacy");
        QFile now(file);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        // Compared byte by byte: no partial or early write may happen while the other side holds
        // the lock.
        EXPECT_EQ(now.readAll(), R"({"mine": true})");
        now.close();
        // The holder's own write, renamed into place.
        QFile theirs(file + ".new");
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        theirs.write(R"({"mine": true, "theirs": 2})");
        theirs.close();
        ASSERT_EQ(::rename(QFile::encodeName(theirs.fileName()).constData(),
                           QFile::encodeName(file).constData()),
                  0);
        ::close(other);
    }
    // Both sides are present: theirs, written while the copy was waiting, and the adopted values
    // with their marker. Writing out the view from the start would have lost theirs.
    EXPECT_EQ(PreferenceStore::readDomain(kApp, dir.path()),
              (QVariantMap{{"mine", true},
                           {"theirs", qint64(2)},
                           {"A", qint64(1)},
                           {"B", QStringLiteral("legacy")},
                           {"adoptedSettingsFrom", "com.dovi.brelo"}}));
}

// Keys the store cannot address do not stop the others from being adopted.
TEST(Migration, KeysTheStoreCannotAddressAreLeftBehind) {
    QTemporaryDir dir;
    QFile legacyFile(dir.filePath("com.dovi.brelo.json"));
    ASSERT_TRUE(legacyFile.open(QIODevice::WriteOnly));
    // Five keys are refused: a doubled, leading or trailing slash leaves an empty part, one key is
    // empty as a whole and one holds a backslash. A single slash between two names, as in g/k, is
    // fine.
    legacyFile.write(R"({"A": 1, "x//y": 2, "/lead": 3, "trail/": 4, "": 5, "b\\c": 6,
                         "g/k": 7})");
    legacyFile.close();
    PreferenceStore app(kApp, dir.path());
    // Counts A and g/k only; the keys left behind do not turn the result into a failure.
    EXPECT_EQ(migratePreferences("com.dovi.brelo", app, kApp), 2);
    const QVariantMap written = PreferenceStore::readDomain(kApp, dir.path());
    EXPECT_EQ(written, (QVariantMap{{"A", qint64(1)},
                                    {"g/k", qint64(7)},
                                    {"adoptedSettingsFrom", "com.dovi.brelo"}}));
    // The marker is written even though some keys were left, so they are not tried again at each
    // start.
    EXPECT_EQ(migratePreferences("com.dovi.brelo", app, kApp), 0);
}

TEST(Migration, NothingToDo) {
    QTemporaryDir dir;
    PreferenceStore app(kApp, dir.path());
    // The same domain.
    app.setValue("refreshInterval", qint64(42));
    // Source and target are the same, so there is neither a copy nor a marker.
    EXPECT_EQ(migratePreferences(kApp, app, kApp), 0);
    EXPECT_EQ(app.persistentDomain(), (QVariantMap{{"refreshInterval", qint64(42)}}));
    // An empty or missing legacy domain: no marker.
    PreferenceStore(QStringLiteral("empty"), dir.path()).setPersistentDomain({});
    EXPECT_EQ(migratePreferences("empty", app, kApp), 0);
    EXPECT_EQ(migratePreferences("never.written", app, kApp), 0);
    // A name that leads out of the folder is treated like a domain without values.
    EXPECT_EQ(migratePreferences("../escape", app, kApp), 0);
    EXPECT_FALSE(app.contains("adoptedSettingsFrom"));
    // A legacy domain with values but nothing new still leaves the marker.
    PreferenceStore(QStringLiteral("old"), dir.path()).setValue("refreshInterval", qint64(5));
    // The only legacy value is already set here, so nothing is copied and 42 stays. The marker
    // still records that this domain has been dealt with.
    EXPECT_EQ(migratePreferences("old", app, kApp), 0);
    EXPECT_EQ(app.text("adoptedSettingsFrom"), "old");
    EXPECT_EQ(app.integer("refreshInterval"), 42);
}

// An old key moves only if exactly one listed drive answers to it. With two holders it is dropped,
// since the old key cannot say which was meant, and with none it is dropped as well. Entries under
// sn: and md: keys stay even when their drive is not listed.
TEST(Migration, DriveKeys) {
    struct Case {
        const char* name;
        QVariantMap stored;
        QList<Drive> drives;
        StringMap aliases;
        BoolMap enabled;
        QString pin;
    };
    // The alias and the pin below use the key shared by A, B, C and I2, so the list of drives in
    // each case alone decides the outcome.
    const QVariantMap oldAlias{{"aliases", QVariantMap{{kOldKey, QStringLiteral("工作盘")}}}};
    const QVariantMap oldPin{{"pinnedDrive", kOldKey}, {"menubarMode", QStringLiteral("pinned")}};
    const Case cases[] = {
        {"alias and switch move to the serial key",
         QVariantMap{{"aliases", QVariantMap{{kOldKey, QStringLiteral("工作盘")}}},
          {"enabledDrives", QVariantMap{{kOldKey, false}}}},
         {A},
         {{A.settingsKey(), "工作盘"}},
         {{A.settingsKey(), false}},
         {}},
        {"twins lose an alias they cannot tell apart", oldAlias, {A, B}, {}, {}, {}},
        {"a drive without serial moves to its md: key", oldAlias, {C},
         {{"md:Lexar SSD ARES 2TB#2000000000", "工作盘"}}, {}, {}},
        {"old keys of absent drives and other keys are dropped",
         QVariantMap{{"aliases", QVariantMap{{"Other#1", QStringLiteral("x")}, {"sn:Z", QStringLiteral("z")},
                                  {"internal", QStringLiteral("i")}}},
                     {"enabledDrives", QVariantMap{{"Other#1", false}, {"md:Y#2", false}}}},
         {A},
         {{"sn:Z", "z"}},
         {{"md:Y#2", false}},
         {}},
        {"a moved alias replaces one under the new key",
         QVariantMap{{"aliases", QVariantMap{{kOldKey, QStringLiteral("old")}, {A.settingsKey(), QStringLiteral("new")}}}},
         {A},
         {{A.settingsKey(), "old"}},
         {},
         {}},
        {"a pin of exactly one drive moves", oldPin, {A}, {}, {}, A.settingsKey()},
        {"a pin of twins is cleared", oldPin, {A, B}, {}, {}, {}},
        {"a pin of an absent drive is cleared", oldPin, {I}, {}, {}, {}},
        {"a pin that is a present drive's key stays",
         QVariantMap{{"pinnedDrive", B.settingsKey()}}, {A, B}, {}, {}, B.settingsKey()},
        {"another built-in drive's alias moves to its own key", oldAlias, {I, I2},
         {{I2.settingsKey(), "工作盘"}}, {}, {}},
        {"a pin of another built-in drive moves to its own key", oldPin, {I, I2}, {}, {},
         I2.settingsKey()},
        {"the built-in drive counts as a holder of the old key",
         oldAlias,
         {A, drive(kLexar, 2000000000, std::nullopt, true)},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        Prefs p;
        // Seeded before Settings is opened, because the migration works on the values that were
        // loaded.
        p.store.setPersistentDomain(c.stored);
        auto s = p.open();
        s->migrateKeysV2(c.drives);
        EXPECT_EQ(s->aliases(), c.aliases) << c.name;
        EXPECT_EQ(s->enabled(), c.enabled) << c.name;
        EXPECT_EQ(s->pinnedDriveID(), c.pin) << c.name;
        // Set in each case, also when entries were dropped and not moved.
        EXPECT_EQ(p.store.boolean("settingsKeyMigratedV2"), true) << c.name;
        // The outcome must be stored and not just held in memory, since the marker keeps the
        // migration from running again.
        auto r = p.reopen();
        EXPECT_EQ(r->aliases(), c.aliases) << c.name;
        EXPECT_EQ(r->enabled(), c.enabled) << c.name;
        EXPECT_EQ(r->pinnedDriveID(), c.pin) << c.name;
    }
}

TEST(Migration, DriveKeysRunOnceAndNotOnAnEmptyList) {
    Prefs p;
    p.store.setValue("aliases", QVariantMap{{kOldKey, QStringLiteral("旧名")}});
    auto s = p.open();
    // An empty list says nothing about which drives exist. Going on would drop each old alias as
    // belonging to an absent drive, so neither the entries nor the marker are touched.
    s->migrateKeysV2({});
    EXPECT_FALSE(p.store.contains("settingsKeyMigratedV2"));
    EXPECT_EQ(s->aliases(), (StringMap{{kOldKey, "旧名"}}));

    s->migrateKeysV2({A});
    EXPECT_EQ(s->aliases(), (StringMap{{A.settingsKey(), "旧名"}}));
    s->setAlias(QStringLiteral("新名"), A);
    // Puts an entry under the old key again. If the migration ran a second time, it would replace
    // the new name with this one.
    s->setAliases({{A.settingsKey(), "新名"}, {kOldKey, "again"}});
    s->migrateKeysV2({A});
    EXPECT_EQ(s->aliases(), (StringMap{{A.settingsKey(), "新名"}, {kOldKey, "again"}}));
}

TEST(Migration, DriveKeyHelpers) {
    EXPECT_EQ(legacyDriveKey(C), kOldKey);
    // A has a serial and C has none, yet both give the same old key.
    EXPECT_EQ(legacyDriveKey(A), kOldKey);
    // Only the beginning is tested: sn: with nothing after it passes, while another case or a
    // leading space does not. The plain "internal" is not a drive key in this sense, but
    // internal:sn: and internal:md: are.
    for (const char* key : {"sn:1", "md:x#1", "sn:", "internal:sn:1", "internal:md:x#1"})
        EXPECT_TRUE(isDriveKey(key)) << key;
    for (const char* key : {"internal", "SN:1", "Lexar#1", "", " sn:1"})
        EXPECT_FALSE(isDriveKey(key)) << key;
    // Keeps the entries whose key passes the test above and leaves out the others, whatever their
    // values.
    const StringMap kept = keepPersistentDriveKeys(StringMap{{"sn:1", "a"}, {"x#1", "b"}});
    EXPECT_EQ(kept, (StringMap{{"sn:1", "a"}}));
}
