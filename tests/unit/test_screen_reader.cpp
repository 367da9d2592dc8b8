// Brelo as a screen reader and a keyboard user meet it: the shell in a private desktop
// (Xvfb, trayer, a private session bus and at-spi2-core's accessibility bus), keys pressed
// with xdotool, and after each key the focused object read through the accessibility bus
// with pyatspi, as Orca reads it: its name, role, states, description and value.
#include "DisplayApp.h"
#include "DisplaySession.h"
#include "Localization.h"
#include "PanelWindow.h"
#include "SettingsView.h"
#include "ShellFixture.h"
#include "TrayItem.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace brelo;
using test::DisplaySession;
using test::waitUntil;

namespace {

// One focus stop as the screen reader has it.
struct Stop {
    QString path, name, role, description, window;
    QStringList states;
    std::optional<double> value;
    QString valueText;
    QString shown; // for a combo box, the text it shows (read from the widget itself)

    bool exists() const { return !path.isEmpty(); }
    // What is said of it: name, description and value text.
    QString spoken() const { return QStringList{name, description, valueText}.join(u' '); }
    std::string trace() const {
        return QStringLiteral("[%1] \"%2\" (%3) \"%4\"")
            .arg(role, name, window, description)
            .toStdString();
    }
};

// A temperature text as it is said: spaces before the degree sign do not count.
QString spokenTemperature(QString text) {
    text.remove(QChar(0x00A0)).remove(QChar(0x202F));
    return text.replace(QStringLiteral(" °"), QStringLiteral("°"));
}

// The screen reader's side: tests/support/screen_reader.py on the accessibility bus.
class Reader {
public:
    bool start(const QProcessEnvironment& env) {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(BRELO_PYTHON3),
                        {QStringLiteral(BRELO_SOURCE_DIR "/tests/support/screen_reader.py")});
        return m_process.waitForStarted(5000);
    }
    ~Reader() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(3000))
                m_process.kill();
        }
    }
    // Asks and waits in an event loop: the reader's every question to this program is
    // answered as soon as it comes, and the wait ends with the answer's line.
    QJsonObject ask(const QByteArray& line, int ms = 30000) {
        m_process.write(line + '\n');
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        const auto connection =
            QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [&] {
                if (m_process.canReadLine())
                    loop.quit();
            });
        if (!m_process.canReadLine())
            loop.exec();
        QObject::disconnect(connection);
        if (!m_process.canReadLine())
            return {};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }
    bool findProgram() {
        return ask("app " + QByteArray::number(QCoreApplication::applicationPid()))
            .value("ok")
            .toBool();
    }
    Stop focus() { return stopFrom(ask("focus")); }
    // The focus once it has left `from` (the same stop when it stays there for ms).
    Stop nextFrom(const Stop& from, int ms = 5000) {
        const QByteArray path = from.exists() ? from.path.toUtf8() : QByteArray("none");
        return stopFrom(ask("next " + path + ' ' + QByteArray::number(ms)));
    }

private:
    static Stop stopFrom(const QJsonObject& o) {
        Stop s;
        s.path = o.value("path").toString();
        s.name = o.value("name").toString();
        s.role = o.value("role").toString();
        s.description = o.value("description").toString();
        s.window = o.value("window").toString();
        for (const QJsonValue& v : o.value("states").toArray())
            s.states << v.toString();
        const QJsonObject value = o.value("value").toObject();
        if (!value.isEmpty()) {
            s.value = value.value("current").toDouble();
            s.valueText = value.value("text").toString();
        }
        if (auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget()))
            s.shown = combo->currentText();
        return s;
    }
    QProcess m_process;
};

// The titles of the Settings tab bar in the current language.
QStringList tabTitles() {
    return {localized("General"), localized("Disks"), localized("Notifications"), localized("FAQ")};
}

struct Language {
    const char* locale;
    TempUnit unit;
    const char* threshold; // 75 °C as the screen shows it in that unit
    const char* rowHint;   // a drive row's hint in that language, as the string table has it
};
const Language languages[] = {
    {"en_US", TempUnit::celsius, "75°C", "Show details"},
    {"de_DE", TempUnit::fahrenheit, "167°F", "Details anzeigen"},
};

// The desktop, the program and the screen reader, shared by every walk.
DisplaySession* session = nullptr;
std::unique_ptr<QApplication> application;
Reader* reader = nullptr;

class ScreenReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        session = new DisplaySession;
        ASSERT_TRUE(session->start());
        ASSERT_TRUE(session->startTray());
        ASSERT_TRUE(session->startAccessibilityBus());
        // As a desktop with a screen reader running asks of every Qt program.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        application = test::displayApp("brelo-screen-reader");
        // Qt joins the accessibility bus the first time it is asked about accessibility (a
        // program does when its first window shows).
        QAccessible::isActive();
        reader = new Reader;
        ASSERT_TRUE(reader->start(session->environment()));
        ASSERT_TRUE(reader->findProgram()) << "the program is not on the accessibility bus";
    }
    static void TearDownTestSuite() {
        delete reader;
        reader = nullptr;
        installTranslations(QLocale::c());
        application.reset();
        delete session;
        session = nullptr;
    }
};

// The stops of a walk, as the reader had them, for the log.
QString describe(const QList<Stop>& stops) {
    QStringList all;
    for (const Stop& s : stops)
        all << QString::fromStdString(s.trace()) + ' ' + s.states.join(u',');
    return all.join(QStringLiteral(" | "));
}

// Passes when the list is empty; else fails with each entry once, a line each.
::testing::AssertionResult noneOf(QStringList found) {
    found.removeDuplicates();
    if (found.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << found.join(u'\n').toStdString() << '\n';
}

void press(const char* key) {
    session->run("xdotool", {"key", key});
}

// Whether the focus went nowhere with the last key: still on the stop it was on, or on
// nothing. Twice in a row ends a walk, since further keys would get no further.
bool stuck(const Stop& before, const Stop& after) {
    return !after.exists() || after.path == before.path;
}

// Presses Tab `presses` times, or until the focus comes back to where the walk began when
// untilRound, or stays put twice; every stop on the way.
QList<Stop> walk(int presses, bool untilRound = false) {
    QList<Stop> stops;
    Stop at = reader->focus();
    const Stop first = at;
    int still = 0;
    for (int i = 0; i < presses && still < 2; ++i) {
        press("Tab");
        const Stop next = reader->nextFrom(at);
        still = stuck(at, next) ? still + 1 : 0;
        at = next;
        stops << at;
        if (untilRound && at.exists() && at.path == first.path)
            break;
    }
    return stops;
}

// Tabs on until a stop satisfies `wanted` (at most `presses` keys, fewer when the focus stays
// put twice); that stop, or none.
std::optional<Stop> tabTo(const std::function<bool(const Stop&)>& wanted, int presses = 16) {
    Stop at = reader->focus();
    if (wanted(at))
        return at;
    int still = 0;
    for (int i = 0; i < presses && still < 2; ++i) {
        press("Tab");
        const Stop next = reader->nextFrom(at);
        still = stuck(at, next) ? still + 1 : 0;
        at = next;
        if (wanted(at))
            return at;
    }
    return std::nullopt;
}

void openSettingsOn(test::Shell& shell, SettingsTab tab) {
    shell.windows->openSettings(tab);
    ASSERT_TRUE(waitUntil([&] {
        return shell.windows->settingsWindow() && shell.windows->settingsWindow()->isActiveWindow();
    })) << "the Settings window did not become active";
}

void closeSettings(test::Shell& shell) {
    if (shell.windows->settingsWindowVisible())
        shell.windows->settingsWindow()->close();
}

// Forty Tabs through Settings from its General pane: the tab bar and the About row are
// reached, every stop is named, a combo box by its row and not by the value it shows; Escape
// closes the window.
void walkSettings(const Language&) {
    test::Shell shell;
    shell.delegate->launch();
    openSettingsOn(shell, SettingsTab::general);
    if (::testing::Test::HasFatalFailure())
        return;

    const QList<Stop> stops = walk(40);
    const QStringList rowLabels = {localized("Refresh interval"), localized("Tray shows"),
                                   localized("Temperature from"), localized("Which drive"),
                                   localized("List order")};
    QStringList names, unnamed, notByRow, byValue, tabState;
    for (const Stop& s : stops) {
        names << s.name;
        const QString seen = QString::fromStdString(s.trace());
        if (!s.exists() || s.name.trimmed().isEmpty())
            unnamed << seen;
        if (s.role == QLatin1String("combo box")) {
            if (!rowLabels.contains(s.name))
                notByRow << seen;
            if (s.name == s.shown)
                byValue << seen;
        }
        // The tab bar's buttons say which one is chosen: General, all through this walk.
        if (tabTitles().contains(s.name)) {
            const bool chosen = s.states.contains(QLatin1String("selected")) ||
                                s.states.contains(QLatin1String("checked")) ||
                                s.states.contains(QLatin1String("pressed"));
            if (chosen != (s.name == localized("General")))
                tabState << seen + ' ' + s.states.join(' ');
        }
    }
    std::printf("Settings by Tab: %s\n", qPrintable(describe(stops)));
    EXPECT_TRUE(noneOf(unnamed)) << "stops without a name, or the focus on nothing";
    EXPECT_TRUE(noneOf(notByRow)) << "combo boxes not named by their row";
    EXPECT_TRUE(noneOf(byValue)) << "combo boxes named by the value they show";
    EXPECT_TRUE(noneOf(tabState)) << "tab buttons that do not say whether they are chosen";
    // A tab bar that is one stop is walked with the arrows, as its own keys; its tabs say
    // their names there.
    if (std::any_of(stops.begin(), stops.end(),
                    [](const Stop& s) { return s.role == QLatin1String("page tab"); })) {
        std::optional<Stop> at =
            tabTo([](const Stop& s) { return s.role == QLatin1String("page tab"); }, 40);
        for (int i = 0; at && i < 4; ++i) {
            press("Right");
            at = reader->nextFrom(*at);
            EXPECT_FALSE(at->name.trimmed().isEmpty()) << "a tab without a name";
            names << at->name;
        }
    }
    const auto reached = [&](const QString& name) {
        return names.contains(name) ? ::testing::AssertionSuccess()
                                    : ::testing::AssertionFailure()
                                          << name.toStdString() << " not reached in "
                                          << names.join(" | ").toStdString();
    };
    EXPECT_TRUE(reached(localized("Disks")));
    EXPECT_TRUE(reached(localized("Notifications")));
    EXPECT_TRUE(reached(localized("FAQ")));
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(),
                            [](const Stop& s) {
                                return s.name.startsWith(localized("About Brelo")) &&
                                       s.spoken().contains(localized("Show version and contact"));
                            }))
        << "the About row not reached: " << names.join(" | ").toStdString();

    ASSERT_TRUE(shell.windows->settingsWindowVisible());
    press("Escape");
    EXPECT_TRUE(waitUntil([&] { return !shell.windows->settingsWindowVisible(); }, 5000))
        << "Escape did not close Settings";
    closeSettings(shell);
}

// The threshold slider says the temperature the pane shows, in the chosen unit; each
// external drive's switch and rename button say which drive they are for.
void readSliderAndSwitches(const Language& language) {
    test::Shell shell;
    shell.settings.setUnit(language.unit);
    shell.settings.setThresholdC(75);
    shell.settings.setNotifyHigh(true);
    shell.delegate->launch();

    openSettingsOn(shell, SettingsTab::notify);
    if (::testing::Test::HasFatalFailure())
        return;
    const std::optional<Stop> slider =
        tabTo([](const Stop& s) { return s.role == QLatin1String("slider"); });
    ASSERT_TRUE(slider.has_value()) << "Tab does not reach the threshold slider";
    std::printf("Threshold slider: %s value %g \"%s\"\n", slider->trace().c_str(),
                slider->value.value_or(-1), qPrintable(slider->valueText));
    EXPECT_FALSE(slider->name.trimmed().isEmpty()) << slider->trace();
    const QString shown = QString::fromUtf8(language.threshold);
    EXPECT_TRUE(spokenTemperature(slider->spoken()).contains(shown))
        << "the slider does not say " << language.threshold << ": "
        << slider->spoken().toStdString();
    // The number a screen reader says beside it is the one on the screen, never the
    // slider's own steps (750 for 75 °C).
    EXPECT_TRUE(slider->value.has_value()) << "the slider has no value";
    if (slider->value && slider->valueText.isEmpty()) {
        EXPECT_EQ(*slider->value, shown.left(shown.indexOf(u'°')).toDouble());
    } else if (slider->value) {
        EXPECT_TRUE(spokenTemperature(slider->valueText).contains(shown))
            << slider->valueText.toStdString();
    }
    closeSettings(shell);

    openSettingsOn(shell, SettingsTab::disks);
    if (::testing::Test::HasFatalFailure())
        return;
    const QList<Stop> stops = walk(30, true);
    std::printf("Disks by Tab: %s\n", qPrintable(describe(stops)));
    for (const Drive& drive : shell.store.drives()) {
        const QString name = shell.settings.displayName(drive);
        SCOPED_TRACE(name.toStdString());
        const auto isSwitch = [](const Stop& s) {
            return s.role == QLatin1String("check box") ||
                   s.role == QLatin1String("toggle button") || s.role == QLatin1String("switch");
        };
        const auto says = [&](const std::function<bool(const Stop&)>& which) {
            return std::any_of(stops.begin(), stops.end(), which);
        };
        const std::string seen = describe(stops).toStdString();
        // The switch is named after the drive; the rename button keeps its own name ("Drive
        // name") and says which drive beside it.
        EXPECT_TRUE(says([&](const Stop& s) { return isSwitch(s) && s.name.contains(name); }))
            << "no switch names the drive: " << seen;
        EXPECT_TRUE(says([&](const Stop& s) {
            return s.role == QLatin1String("push button") && s.spoken().contains(name);
        })) << "no rename button names the drive: "
            << seen;
    }
    closeSettings(shell);
}

// The panel opened by a real click on the tray icon: Tab reaches each drive row and the
// footer's buttons; Return on a row opens its detail, Back returns to the list.
void walkPanel(const Language& language) {
    test::Shell shell(std::make_unique<SystemTrayItem>());
    shell.settings.setUnit(language.unit);
    shell.delegate->launch();
    session->run("xdotool", {"mousemove", "20", "300"});
    std::optional<DisplaySession::Window> icon;
    ASSERT_TRUE(waitUntil([&] {
        return (icon = session->laidOutTrayIcon("brelo-screen-reader")).has_value();
    })) << "the icon did not dock";
    PanelController& panel = shell.controller();
    session->run("xdotool", {"mousemove", QString::number(icon->rect.center().x()),
                             QString::number(icon->rect.center().y()), "click", "1"});
    ASSERT_TRUE(waitUntil([&] {
        return panel.isShown() && shell.panel->window().isActiveWindow();
    })) << "the click did not open the panel with the focus";

    const QList<Drive> drives = shell.store.visibleDrives();
    ASSERT_EQ(drives.size(), 3);
    const QList<Stop> stops = walk(12, true);
    QStringList names, unnamed, inUnnamedWindow;
    for (const Stop& s : stops) {
        names << s.name;
        if (!s.exists() || s.name.trimmed().isEmpty())
            unnamed << QString::fromStdString(s.trace());
        else if (s.window.trimmed().isEmpty())
            inUnnamedWindow << QString::fromStdString(s.trace());
    }
    std::printf("Panel by Tab: %s\n", qPrintable(describe(stops)));
    EXPECT_TRUE(noneOf(unnamed)) << "stops without a name, or the focus on nothing";
    EXPECT_TRUE(noneOf(inUnnamedWindow)) << "stops in a window without a name";
    const std::string all = names.join(" | ").toStdString();
    for (const Drive& drive : drives) {
        const QString name = shell.settings.displayName(drive);
        EXPECT_TRUE(std::any_of(stops.begin(), stops.end(),
                                [&](const Stop& s) {
                                    return s.name.contains(name) &&
                                           s.description == QString::fromUtf8(language.rowHint);
                                }))
            << name.toStdString() << "'s row not reached: " << all;
    }
    EXPECT_TRUE(names.contains(localized("Refresh now"))) << all;
    EXPECT_TRUE(names.contains(localized("Settings…"))) << all;

    // Each row: Return opens its detail, Back returns to the list.
    for (const Drive& drive : drives) {
        const QString name = shell.settings.displayName(drive);
        SCOPED_TRACE(name.toStdString());
        const auto row = tabTo([&](const Stop& s) {
            return s.name.contains(name) && s.description == QString::fromUtf8(language.rowHint);
        });
        ASSERT_TRUE(row.has_value()) << "Tab does not come to the row";
        press("Return");
        ASSERT_TRUE(waitUntil([&] { return shell.store.openedID() == drive.id; }, 5000))
            << "Return did not open the detail";
        EXPECT_TRUE(reader->nextFrom(*row).exists()) << "the focus is on nothing in the detail";
        const auto back = tabTo([](const Stop& s) { return s.name == localized("Back"); }, 8);
        ASSERT_TRUE(back.has_value()) << "Tab does not come to Back";
        press("Return");
        ASSERT_TRUE(waitUntil([&] { return shell.store.openedID().isEmpty(); }, 5000))
            << "Back did not return to the list";
        EXPECT_TRUE(panel.isShown());
    }
    press("Escape");
    EXPECT_TRUE(waitUntil([&] { return !panel.isShown(); }, 5000)) << "Escape left the panel";
}

// Each walk in each language; a walk that cannot go on ends only its own language.
void inEachLanguage(void (*walkIn)(const Language&)) {
    for (const Language& language : languages) {
        SCOPED_TRACE(language.locale);
        installTranslations(QLocale(QString::fromLatin1(language.locale)));
        walkIn(language);
    }
}

} // namespace

TEST_F(ScreenReader, SettingsWalkedWithTab) {
    inEachLanguage(walkSettings);
}
TEST_F(ScreenReader, SliderAndDriveSwitchesSayWhatTheyAreFor) {
    inEachLanguage(readSliderAndSwitches);
}
TEST_F(ScreenReader, PanelWalkedWithTab) {
    inEachLanguage(walkPanel);
}
