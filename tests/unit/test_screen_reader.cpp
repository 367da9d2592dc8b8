// Brelo as a screen reader and a keyboard user meet it: the shell in a private desktop
// (Xvfb, trayer, a private session bus and at-spi2-core's accessibility bus), keys pressed
// with xdotool, and after each key the focused object read through the accessibility bus
// with pyatspi, as Orca reads it: its name, role, states, description and value; and the
// events a screen reader registers for (a state changed, a new description), as Orca hears
// what changed after a key acted.
#include "Accessibility.h"
#include "DisplayApp.h"
#include "DisplaySession.h"
#include "DriveDetail.h"
#include "FAQPane.h"
#include "FooterBar.h"
#include "Localization.h"
#include "PanelView.h"
#include "PanelWindow.h"
#include "SettingsView.h"
#include "ShellFixture.h"
#include "TextLabel.h"
#include "TrayItem.h"
#include "UpdatesSection.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QProcess>
#include <QTcpServer>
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

// One event as the screen reader heard it: its type, its source and what it carried.
struct Heard {
    QString type, name, role, data;
    int detail1 = 0;
    std::string trace() const {
        return QStringLiteral("%1 [%2] \"%3\" %4 \"%5\"")
            .arg(type, role, name)
            .arg(detail1)
            .arg(data)
            .toStdString();
    }
};

std::string traceAll(const QList<Heard>& heard) {
    std::string all;
    for (const Heard& h : heard)
        all += h.trace() + "\n";
    return all;
}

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
    // From now on the reader keeps the program's events of these types.
    bool listen(const QByteArrayList& types) {
        return ask("listen " + types.join(' ')).value("ok").toBool();
    }
    // The events kept since the last call, once one whose type begins with `type` has come
    // (or after ms).
    QList<Heard> events(const QByteArray& type, int ms = 5000) {
        QList<Heard> heard;
        for (const QJsonValue& v :
             ask("events " + QByteArray::number(ms) + ' ' + type, ms + 30000)
                 .value("events")
                 .toArray()) {
            const QJsonObject o = v.toObject();
            heard.append({o.value("type").toString(), o.value("name").toString(),
                          o.value("role").toString(), o.value("data").toString(),
                          o.value("detail1").toInt()});
        }
        return heard;
    }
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
    {"ja_JP", TempUnit::celsius, "75°C", "詳細を表示"},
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
        // The program's own signals go out on Qt's connection to that bus.
        ASSERT_TRUE(screenReader::connected()) << "the bridge's bus connection is not found";
        // What Orca listens for, among others: the program then tells these changes.
        ASSERT_TRUE(reader->listen({"object:state-changed:focused",
                                    "object:state-changed:expanded",
                                    "object:property-change:accessible-description"}));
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

// The tray icon once it is docked and laid out, with the pointer away from it.
std::optional<DisplaySession::Window> dockedIcon() {
    session->run("xdotool", {"mousemove", "20", "300"});
    std::optional<DisplaySession::Window> icon;
    waitUntil([&] { return (icon = session->laidOutTrayIcon("brelo-screen-reader")).has_value(); });
    return icon;
}

// A real click on the icon; true once the panel shows with the focus.
bool openPanelByClick(test::Shell& shell, const DisplaySession::Window& icon, int ms = 10000) {
    session->run("xdotool", {"mousemove", QString::number(icon.rect.center().x()),
                             QString::number(icon.rect.center().y()), "click", "1"});
    return waitUntil([&] {
        return shell.controller().isShown() && shell.panel->window().isActiveWindow();
    }, ms);
}

// The panel opened by a real click on the tray icon: Tab reaches each drive row and the
// footer's buttons; Return on a row opens its detail on the drive's temperature, which the
// reader says, and the readings follow with the arrows; Back returns to the list.
void walkPanel(const Language& language) {
    test::Shell shell(std::make_unique<SystemTrayItem>());
    shell.settings.setUnit(language.unit);
    shell.delegate->launch();
    const std::optional<DisplaySession::Window> icon = dockedIcon();
    ASSERT_TRUE(icon.has_value()) << "the icon did not dock";
    PanelController& panel = shell.controller();
    ASSERT_TRUE(openPanelByClick(shell, *icon))
        << "the click did not open the panel with the focus";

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
        // The focus goes to the drive's temperature, which is said with its unit.
        const DriveDetail* detail = shell.panel->view()->detail();
        const QString shown = detail->heroTemperature()->text() + detail->heroUnit()->text();
        const Stop reading = reader->nextFrom(*row);
        EXPECT_TRUE(reading.name.startsWith(localized("Temperature")) &&
                    spokenTemperature(reading.spoken()).contains(shown))
            << "the temperature (" << shown.toStdString() << ") is not what the detail says: "
            << reading.trace();
        press("Down");
        const Stop next = reader->nextFrom(reading);
        EXPECT_TRUE(next.name.startsWith(localized("Space used")) ||
                    next.name.startsWith(localized("Health")))
            << "Down does not go on to the next reading: " << next.trace();
        press("shift+Tab");
        const Stop again = reader->nextFrom(next);
        press("shift+Tab");
        const Stop back = reader->nextFrom(again);
        ASSERT_EQ(back.name, localized("Back")) << "Shift+Tab does not come to Back";
        press("Return");
        ASSERT_TRUE(waitUntil([&] { return shell.store.openedID().isEmpty(); }, 5000))
            << "Back did not return to the list";
        EXPECT_TRUE(panel.isShown());
    }
    press("Escape");
    EXPECT_TRUE(waitUntil([&] { return !panel.isShown(); }, 5000)) << "Escape left the panel";
}

// Whether a focus event of `heard` put the focus on a stop named `name`.
bool focusWentTo(const QList<Heard>& heard, const QString& name) {
    return std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
        return h.type.startsWith(QLatin1String("object:state-changed:focused")) &&
               h.detail1 == 1 && h.name == name;
    });
}

// Space on "Refresh now": the focus stays on it (the spinner holds it while the refresh
// runs), never goes on to "Settings…", and the reader hears the time of the new update.
void refreshInPanel(const Language& language) {
    test::Shell shell(std::make_unique<SystemTrayItem>());
    shell.settings.setUnit(language.unit);
    shell.delegate->launch();
    const std::optional<DisplaySession::Window> icon = dockedIcon();
    ASSERT_TRUE(icon.has_value()) << "the icon did not dock";
    ASSERT_TRUE(openPanelByClick(shell, *icon))
        << "the click did not open the panel with the focus";
    const std::optional<Stop> refresh =
        tabTo([](const Stop& s) { return s.name == localized("Refresh now"); });
    ASSERT_TRUE(refresh.has_value()) << "Tab does not come to Refresh now";
    reader->events("", 0);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        press("space");
        const FooterBar* footer = shell.panel->view()->footer();
        // The refresh ends with the time of its update told on the button, where the focus is.
        const QList<Heard> heard = reader->events("object:property-change:accessible-description");
        ASSERT_TRUE(waitUntil([&] { return !shell.store.refreshing(); }, 5000));
        const Stop at = reader->focus();
        EXPECT_EQ(at.name, localized("Refresh now")) << at.trace() << '\n' << traceAll(heard);
        EXPECT_FALSE(focusWentTo(heard, localized("Settings…"))) << traceAll(heard);
        EXPECT_EQ(at.description, footer->statusText()) << at.trace();
        EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
            return h.name == localized("Refresh now") && h.data == footer->statusText();
        })) << "the new update's time was not told: " << traceAll(heard);
    }
    press("Escape");
}

// In Settings: an arrow on the closed refresh-interval picker tells its new item; Space on
// "Check Now" with no update server to reach leaves the focus on the updates row's "Try Again"
// with the failure told beside it, and "Try Again" does the same, never moving the focus on to
// "About Brelo"; Return on an FAQ question tells that its answer opened (and closed), and Tab
// reads the answer.
void actInSettings(const Language&) {
    // No update server answers: every request goes to a port nobody listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy,
                                                     QStringLiteral("127.0.0.1"), port));
    struct RestoreProxy {
        ~RestoreProxy() { QNetworkProxy::setApplicationProxy(QNetworkProxy::DefaultProxy); }
    } restoreProxy;

    test::Shell shell;
    shell.delegate->launch();
    openSettingsOn(shell, SettingsTab::general);
    if (::testing::Test::HasFatalFailure())
        return;
    reader->events("", 0);

    // The picker: its new item is told while it keeps the focus.
    const std::optional<Stop> picker = tabTo([](const Stop& s) {
        return s.role == QLatin1String("combo box") && s.name == localized("Refresh interval");
    });
    ASSERT_TRUE(picker.has_value()) << "Tab does not come to the refresh interval";
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    const int before = combo->currentIndex();
    press(before + 1 < combo->count() ? "Down" : "Up");
    QList<Heard> heard = reader->events("object:property-change:accessible-description", 3000);
    ASSERT_NE(combo->currentIndex(), before) << "the arrow did not choose another item";
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
        return h.name == localized("Refresh interval") && h.data == combo->currentText();
    })) << "the new item " << combo->currentText().toStdString()
        << " was not told: " << traceAll(heard);
    EXPECT_EQ(reader->focus().description, combo->currentText());

    // Check Now, then Try Again: the outcome is on the control that has the focus.
    Updater& updater = shell.delegate->updater();
    std::optional<Stop> at =
        tabTo([](const Stop& s) { return s.name == localized("Check Now"); }, 30);
    ASSERT_TRUE(at.has_value()) << "Tab does not come to Check Now";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bool failed = false;
        const auto connection = QObject::connect(&updater, &Updater::stateChanged, [&] {
            failed = failed || updater.state().kind == UpdateState::Kind::checkFailed;
        });
        reader->events("", 0);
        QElapsedTimer since;
        press("space");
        since.start();
        const bool ended = waitUntil([&] { return failed; }, 20000);
        QObject::disconnect(connection);
        ASSERT_TRUE(ended) << "the check did not fail";
        // 3 s after the key, with every event heard meanwhile: the focus is on the row.
        heard = reader->events("none", int(std::max<qint64>(0, 3000 - since.elapsed())));
        const Stop now = reader->focus();
        EXPECT_EQ(now.name, localized("Try Again")) << now.trace() << '\n' << traceAll(heard);
        EXPECT_EQ(now.description, updater.state().message) << "the failure is not told";
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && shell.windows->settingsWindow()->findChild<UpdatesSection*>() &&
                    shell.windows->settingsWindow()->findChild<UpdatesSection*>()->isAncestorOf(
                        focus))
            << "the focus left the updates row";
        EXPECT_FALSE(focusWentTo(heard, localized("About Brelo"))) << traceAll(heard);
    }

    // An FAQ question: its answer opening and closing is told; Tab reads the answer.
    openSettingsOn(shell, SettingsTab::faq);
    if (::testing::Test::HasFatalFailure())
        return;
    const FAQPane::Item& item = FAQPane::items().at(1);
    const std::optional<Stop> question =
        tabTo([&](const Stop& s) { return s.name == localized(item.question); });
    ASSERT_TRUE(question.has_value()) << "Tab does not come to the question";
    reader->events("", 0);
    press("Return");
    heard = reader->events("object:state-changed:expanded", 3000);
    const auto told = [&](int open) {
        return std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
            return h.type == QLatin1String("object:state-changed:expanded") &&
                   h.name == localized(item.question) && h.detail1 == open;
        });
    };
    EXPECT_TRUE(told(1)) << "the answer's opening was not told: " << traceAll(heard);
    EXPECT_TRUE(reader->focus().states.contains(QLatin1String("expanded")));
    press("Tab");
    const Stop answer = reader->nextFrom(*question);
    EXPECT_EQ(answer.name, localized(item.answer)) << answer.trace();
    press("shift+Tab");
    reader->nextFrom(answer);
    press("Return");
    heard = reader->events("object:state-changed:expanded", 3000);
    EXPECT_TRUE(told(0)) << "the answer's closing was not told: " << traceAll(heard);
    closeSettings(shell);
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
TEST_F(ScreenReader, RefreshKeepsTheFocusAndIsHeard) {
    inEachLanguage(refreshInPanel);
}
TEST_F(ScreenReader, ActingInSettingsKeepsTheFocusAndIsHeard) {
    inEachLanguage(actInSettings);
}

// Every opening, however soon after the last closing, comes up with a control focused: the
// window system may still count the panel as focused from its last opening. (Opened as a
// click on the icon opens it, without the click itself, whose pairing and hover rules are
// not what is tried here.)
TEST_F(ScreenReader, EveryPanelOpeningHasAFocusedControl) {
    installTranslations(QLocale::c());
    test::Shell shell(std::make_unique<SystemTrayItem>());
    shell.delegate->launch();
    const std::optional<DisplaySession::Window> icon = dockedIcon();
    ASSERT_TRUE(icon.has_value()) << "the icon did not dock";
    int unfocused = 0;
    constexpr int openings = 16;
    for (int i = 0; i < openings; ++i) {
        shell.controller().requestOpen(true);
        const bool opened = waitUntil([&] {
            return shell.controller().isShown() && shell.panel->window().isActiveWindow();
        }, 4000);
        const Stop at = reader->focus();
        if (!opened || !QApplication::focusWidget() || !at.exists()) {
            ++unfocused;
            ADD_FAILURE() << "opening " << i << " came up without a focused control; shown "
                          << shell.controller().isShown();
        }
        press("Escape");
        ASSERT_TRUE(waitUntil([&] { return !shell.controller().isShown(); }, 5000));
    }
    std::printf("openings without a focused control: %d of %d\n", unfocused, openings);
}
