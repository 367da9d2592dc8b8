// The panel, Settings and About with the keyboard alone, and what a screen reader learns of
// their controls through Qt's accessibility interfaces; offscreen, with real windows, focus
// and key presses.
#include "AliasField.h"
#include "AppShortcuts.h"
#include "DisksPane.h"
#include "DriveDetail.h"
#include "DriveList.h"
#include "FAQPane.h"
#include "FooterBar.h"
#include "KeyboardFocus.h"
#include "NotifyPane.h"
#include "PanelView.h"
#include "PanelWindow.h"
#include "ShellFixture.h"
#include "SwitchButton.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Theme.h"
#include "Updater.h"
#include "ViewTestApp.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QMenu>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace brelo;
using test::Shell;

namespace {

QAccessibleInterface* accessible(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

QString accessibleName(QWidget* w) {
    QAccessibleInterface* i = accessible(w);
    return i ? i->text(QAccessible::Name) : QString();
}

QWidget* focus() {
    return QApplication::focusWidget();
}

// A key as a person presses it: to the widget with the focus, else to the window.
void press(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = focus() ? focus() : window;
    QTest::keyClick(target, Qt::Key(key), mods);
    QCoreApplication::processEvents();
}

bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    return QTest::qWaitFor(done, ms);
}

SettingsWindow* openSettings(Shell& shell, SettingsTab tab) {
    shell.windows->openSettings(tab);
    SettingsWindow* w = shell.windows->settingsWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}

// A control of the pane shown now (a pane left behind goes on the next turn).
template <typename T = QWidget> T* inPane(SettingsWindow* window, const char* name) {
    T* w = window->view()->pane()->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

template <typename T = QWidget> T* named(QWidget* root, const char* name) {
    T* w = root->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The stops Tab visits from the current focus, one per press.
QList<QWidget*> walk(QWidget* window, int presses, bool forward = true) {
    QList<QWidget*> seen;
    for (int i = 0; i < presses; ++i) {
        press(window, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        seen.append(focus());
    }
    return seen;
}

} // namespace

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        test::viewApp();
        QApplication::setPalette(Theme::lightPalette());
    }
};

// Forty presses of Tab go round the whole window: every tab of the bar and the About row are
// reached, every stop is named, no pop-up picker is named by the item it shows (not even the
// empty "Which drive" one), and nothing unnamed (the pane's scroll area) takes the focus.
TEST_F(Keyboard, SettingsTabWalkReachesEveryTabAndNamesEveryStop) {
    Shell shell;
    shell.settings.setMenubarMode(MenubarMode::pinned);
    shell.settings.setPinnedDriveID(QStringLiteral("sn:nothing-like-this"));
    SettingsWindow* window = openSettings(shell, SettingsTab::general);
    ASSERT_NE(focus(), nullptr) << "the window opens with its first control focused";
    EXPECT_EQ(focus()->objectName(), QStringLiteral("generalTabButton"));

    const QList<QWidget*> stops = walk(window, 40);
    QSet<QString> reached;
    QSet<QString> pickerNames;
    for (QWidget* w : stops) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(window->isAncestorOf(w)) << w->objectName().toStdString();
        EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(w), nullptr);
        const QString name = accessibleName(w);
        EXPECT_FALSE(name.trimmed().isEmpty()) << "unnamed stop " << w->metaObject()->className()
                                               << " " << w->objectName().toStdString();
        if (auto* picker = qobject_cast<QComboBox*>(w)) {
            if (!picker->currentText().isEmpty()) {
                EXPECT_NE(name, picker->currentText());
            }
            EXPECT_EQ(accessible(w)->text(QAccessible::Value), picker->currentText());
            pickerNames.insert(name);
        }
        reached.insert(w->objectName());
        reached.insert(w->parentWidget()->objectName());
    }
    for (const char* name : {"generalTabButton", "disksTabButton", "notifyTabButton",
                             "faqTabButton", "aboutRow", "unitPicker", "hoverToggle"})
        EXPECT_TRUE(reached.contains(QLatin1String(name))) << name;
    EXPECT_EQ(pickerNames, QSet<QString>({"Refresh interval", "Tray shows", "Temperature from",
                                          "Which drive", "List order"}));
    auto* pinned = named<QComboBox>(window, "pinnedDrivePicker");
    EXPECT_TRUE(pinned->currentText().isEmpty());
    EXPECT_EQ(accessibleName(pinned), QStringLiteral("Which drive"));

    // Shift+Tab goes back the same way.
    const QList<QWidget*> back = walk(window, 6, false);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back[i], stops[stops.size() - 2 - i]) << i;
}

// The tab bar: arrows move along it (round from end to end), Space and Return choose; a screen
// reader hears page tabs and which one is selected. A pane that takes the focus with it (the
// Disks pane's FAQ link) leaves it on the tab now shown.
TEST_F(Keyboard, TabBarMovesWithArrowsAndSaysWhichTabIsSelected) {
    Shell shell;
    shell.store.replaceDrives({diagnostics::fixtureInternalDrive()});
    SettingsWindow* window = openSettings(shell, SettingsTab::general);
    auto* general = named<QAbstractButton>(window, "generalTabButton");
    auto* disks = named<QAbstractButton>(window, "disksTabButton");
    general->setFocus(Qt::TabFocusReason);

    press(window, Qt::Key_Right);
    EXPECT_EQ(focus(), disks);
    EXPECT_EQ(shell.shownTab(), SettingsTab::general) << "moving is not choosing";
    press(window, Qt::Key_Space);
    EXPECT_EQ(shell.shownTab(), SettingsTab::disks);
    EXPECT_EQ(focus(), disks);
    EXPECT_EQ(accessible(disks)->role(), QAccessible::PageTab);
    EXPECT_TRUE(accessible(disks)->state().selected);
    EXPECT_TRUE(accessible(disks)->state().checked);
    EXPECT_FALSE(accessible(general)->state().selected);
    EXPECT_FALSE(accessible(general)->state().checked);

    press(window, Qt::Key_Left);
    press(window, Qt::Key_Left);
    EXPECT_EQ(focus()->objectName(), QStringLiteral("faqTabButton"));
    press(window, Qt::Key_Right);
    EXPECT_EQ(focus(), general);

    // The FAQ link of the Disks pane, pressed with Return.
    disks->setFocus(Qt::TabFocusReason);
    press(window, Qt::Key_Return);
    auto* link = inPane<QAbstractButton>(window, "faqLink");
    link->setFocus(Qt::TabFocusReason);
    press(window, Qt::Key_Return);
    EXPECT_EQ(shell.shownTab(), SettingsTab::faq);
    ASSERT_NE(focus(), nullptr);
    EXPECT_EQ(focus()->objectName(), QStringLiteral("faqTabButton"));
}

// Escape and Ctrl+W close Settings from any control, except that Escape in a name being typed
// only ends the typing; an edit ended by a key leaves the focus on the name.
TEST_F(Keyboard, EscapeAndCtrlWCloseSettings) {
    Shell shell;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
    };
    for (const Case& c :
         {Case{Qt::Key_Escape, Qt::NoModifier}, Case{Qt::Key_W, Qt::ControlModifier}}) {
        SettingsWindow* window = openSettings(shell, SettingsTab::notify);
        inPane(window, "thresholdSlider")->setFocus(Qt::TabFocusReason);
        press(window, c.key, c.mods);
        EXPECT_FALSE(window->isVisible()) << c.key;
    }

    SettingsWindow* window = openSettings(shell, SettingsTab::disks);
    auto* pane = named<DisksPane>(window, "disksPane");
    AliasField* field = pane->aliasField(QStringLiteral("disk8"));
    ASSERT_NE(field, nullptr);
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        field->nameButton()->setFocus(Qt::TabFocusReason);
        press(window, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return focus() == field->editor(); }));
        QTest::keyClicks(field->editor(), QStringLiteral("Vault"));
        press(window, key);
        EXPECT_FALSE(field->isEditing());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(focus(), field->nameButton()) << key;
    }
    EXPECT_EQ(shell.settings.displayName(field->drive()), QStringLiteral("Vault"));
}

// The threshold slider reads as the pane shows it, in the chosen unit, and can be set that
// way; its internal position (tenths of a degree) never shows.
TEST_F(Keyboard, ThresholdSliderSaysItsValueWithTheUnit) {
    Shell shell;
    struct Case {
        int celsius;
        bool fahrenheit;
        const char* text;
        double value, minimum, maximum;
    };
    const Case cases[] = {
        {75, false, "75 °C", 75, 60, 90},
        {75, true, "167 °F", 167, 140, 194},
        {60, true, "140 °F", 140, 140, 194},
        {90, false, "90 °C", 90, 60, 90},
    };
    for (const Case& c : cases) {
        shell.settings.setUnit(c.fahrenheit ? TempUnit::fahrenheit : TempUnit::celsius);
        shell.settings.setThresholdC(c.celsius);
        SettingsWindow* window = openSettings(shell, SettingsTab::notify);
        window->view()->selectTab(SettingsTab::general);
        window->view()->selectTab(SettingsTab::notify);
        auto* slider = inPane(window, "thresholdSlider");
        QAccessibleInterface* a = accessible(slider);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->valueInterface(), nullptr);
        EXPECT_EQ(a->role(), QAccessible::Slider);
        EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Threshold"));
        EXPECT_EQ(a->text(QAccessible::Value), QString::fromUtf8(c.text));
        EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(a->valueInterface()->currentValue().toDouble(), c.value);
        EXPECT_DOUBLE_EQ(a->valueInterface()->minimumValue().toDouble(), c.minimum);
        EXPECT_DOUBLE_EQ(a->valueInterface()->maximumValue().toDouble(), c.maximum);
    }

    // Set through the screen reader in °F, and moved with an arrow key.
    shell.settings.setUnit(TempUnit::fahrenheit);
    SettingsWindow* window = shell.windows->settingsWindow();
    auto* slider = inPane(window, "thresholdSlider");
    ASSERT_TRUE(waitFor([&] {
        return accessible(slider)->text(QAccessible::Value).endsWith(QStringLiteral("°F"));
    }));
    accessible(slider)->valueInterface()->setCurrentValue(176.0);
    EXPECT_EQ(shell.settings.thresholdC(), 80);
    slider->setFocus(Qt::TabFocusReason);
    press(window, Qt::Key_Right);
    EXPECT_EQ(shell.settings.thresholdC(), 81);
}

// Each drive's switch and rename button name the drive; the external drive's picture says
// what it is.
TEST_F(Keyboard, DriveControlsNameTheirDrive) {
    Shell shell;
    shell.store.replaceDrives(diagnostics::fixtureListWithInternal());
    SettingsWindow* window = openSettings(shell, SettingsTab::disks);
    auto* pane = named<DisksPane>(window, "disksPane");
    QSet<QString> names;
    for (const Drive& drive : shell.store.drives()) {
        const QString shown = shell.settings.displayName(drive);
        const QString expected = drive.isInternal ? QStringLiteral("Show built-in drive")
                                                  : QStringLiteral("Show ") + shown;
        ASSERT_NE(pane->driveSwitch(drive.id), nullptr);
        EXPECT_EQ(accessibleName(pane->driveSwitch(drive.id)), expected);
        names.insert(expected);
        if (!drive.isInternal) {
            EXPECT_EQ(accessibleName(pane->aliasField(drive.id)->nameButton()),
                      QStringLiteral("Drive name: ") + shown);
        }
    }
    EXPECT_EQ(names.size(), shell.store.drives().size());

    int external = 0;
    for (SymbolView* symbol : pane->findChildren<SymbolView*>()) {
        if (symbol->symbolName() != QLatin1String("externaldrive"))
            continue;
        ++external;
        EXPECT_EQ(accessible(symbol)->text(QAccessible::Description),
                  QStringLiteral("External drive"));
    }
    EXPECT_EQ(external, 2);

    // Renaming renames the switch too.
    pane->aliasField(QStringLiteral("disk4"))->beginEditing();
    pane->aliasField(QStringLiteral("disk4"))->editor()->setText(QStringLiteral("Vault"));
    pane->aliasField(QStringLiteral("disk4"))->commit();
    EXPECT_TRUE(waitFor([&] {
        return accessibleName(pane->driveSwitch(QStringLiteral("disk4"))) ==
               QLatin1String("Show Vault");
    }));
}

// Settings opened again starts on the shown pane's tab, not on the control that had the focus
// when it closed (another tab than the one shown, or a control of the pane); a window already
// open keeps its focus.
TEST_F(Keyboard, SettingsOpenedAgainStartsOnTheShownTab) {
    Shell shell;
    SettingsWindow* window = openSettings(shell, SettingsTab::general);
    auto* general = named<QWidget>(window, "generalTabButton");
    ASSERT_EQ(focus(), general);
    // The arrows move along the bar without choosing: the focus ends on FAQ, General shows.
    press(window, Qt::Key_Left);
    ASSERT_EQ(focus(), named<QWidget>(window, "faqTabButton"));
    press(window, Qt::Key_Escape);
    ASSERT_FALSE(window->isVisible());
    shell.windows->openSettings(std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->view()->tab(), SettingsTab::general);
    EXPECT_EQ(focus(), general);

    inPane(window, "aboutRow")->setFocus(Qt::TabFocusReason);
    window->close();
    shell.windows->openSettings(SettingsTab::faq);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(focus(), named<QWidget>(window, "faqTabButton"));

    QWidget* question = named<FAQPane>(window, "faqPane")->questionButton(0);
    question->setFocus(Qt::TabFocusReason);
    shell.windows->openSettings(std::nullopt);
    EXPECT_EQ(focus(), question);
}

// The °C/°F picker is one named group of two radio choices; arrows choose, and only the
// chosen one is a Tab stop. FAQ questions say whether they are open.
TEST_F(Keyboard, UnitGroupAndFAQQuestionsSayTheirState) {
    Shell shell;
    shell.settings.setUnit(TempUnit::celsius);
    SettingsWindow* window = openSettings(shell, SettingsTab::general);
    auto* unit = named<QWidget>(window, "unitPicker");
    EXPECT_EQ(accessible(unit)->role(), QAccessible::Grouping);
    EXPECT_EQ(accessibleName(unit), QStringLiteral("Temperature unit"));
    const QList<QAbstractButton*> choices = unit->findChildren<QAbstractButton*>();
    ASSERT_EQ(choices.size(), 2);
    for (QAbstractButton* choice : choices)
        EXPECT_EQ(accessible(choice)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(isFocusStop(choices[0]));
    EXPECT_FALSE(isFocusStop(choices[1]));

    choices[0]->setFocus(Qt::TabFocusReason);
    press(window, Qt::Key_Right);
    EXPECT_EQ(focus(), choices[1]);
    EXPECT_TRUE(waitFor([&] { return shell.settings.unit() == TempUnit::fahrenheit; }));
    EXPECT_TRUE(accessible(choices[1])->state().checked);
    EXPECT_FALSE(accessible(choices[0])->state().checked);

    window->view()->selectTab(SettingsTab::faq);
    QWidget* question = named<FAQPane>(window, "faqPane")->questionButton(1);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(accessible(question)->state().expandable);
    EXPECT_FALSE(accessible(question)->state().expanded);
    question->setFocus(Qt::TabFocusReason);
    press(window, Qt::Key_Space);
    EXPECT_TRUE(accessible(question)->state().expanded);
    press(window, Qt::Key_Return);
    EXPECT_FALSE(accessible(question)->state().expanded);
    EXPECT_TRUE(accessible(question)->state().collapsed);
}

// The panel: named, opened on its first row; Tab reaches every row and the footer's buttons;
// Return opens a drive on its temperature, whose readings Down and Up walk; Back returns to
// its row; Escape closes.
TEST_F(Keyboard, PanelIsUsableWithTheKeyboard) {
    Shell shell;
    PanelWindow& window = shell.panel->window();
    shell.controller().requestOpen(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(accessibleName(&window), QStringLiteral("Brelo"));
    PanelView* view = shell.panel->view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(
        waitFor([&] { return focus() && focus()->objectName() == QLatin1String("driveRow"); }));
    // The opening's read pass applied: the rows are in their order.
    ASSERT_TRUE(waitFor([&] { return shell.store.updated().isValid() && !shell.store.busy(); }));
    const QList<DriveRow*> rows = view->list()->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(focus(), rows[0]);

    const QList<QWidget*> stops = walk(&window, 5);
    EXPECT_EQ(stops[0], rows[1]);
    EXPECT_EQ(stops[1], rows[2]);
    EXPECT_EQ(stops[2]->objectName(), QStringLiteral("refreshButton"));
    EXPECT_EQ(stops[3]->objectName(), QStringLiteral("settingsButton"));
    EXPECT_EQ(stops[4], rows[0]);
    for (QWidget* w : stops)
        EXPECT_FALSE(accessibleName(w).isEmpty()) << w->objectName().toStdString();

    rows[1]->setFocus(Qt::TabFocusReason);
    const QString id = rows[1]->drive().id;
    press(&window, Qt::Key_Return);
    EXPECT_EQ(shell.store.openedID(), id);
    ASSERT_NE(focus(), nullptr);
    EXPECT_EQ(focus(), view->detail()->temperatureStop());
    const DriveDetail* detail = view->detail();
    EXPECT_EQ(accessibleName(focus()), QStringLiteral("Temperature, ") +
                                           detail->heroTemperature()->text() +
                                           detail->heroUnit()->text() + QStringLiteral(", ") +
                                           detail->sensorsLabel()->text());
    // Each reading a stop of its own, saying its label and its value.
    press(&window, Qt::Key_Down);
    press(&window, Qt::Key_Down);
    EXPECT_EQ(focus(), detail->healthRow());
    EXPECT_EQ(accessibleName(focus()),
              QStringLiteral("Health, ") + detail->healthRow()->value()->text());
    press(&window, Qt::Key_Up);
    press(&window, Qt::Key_Up);
    EXPECT_EQ(focus(), view->detail()->temperatureStop());
    press(&window, Qt::Key_Backtab);
    EXPECT_EQ(focus()->objectName(), QStringLiteral("backButton"));
    press(&window, Qt::Key_Return);
    EXPECT_TRUE(shell.store.openedID().isEmpty());
    // Back on the row of the drive that was open (the read pass of the opening may have put
    // the rows in another order meanwhile).
    auto* back = qobject_cast<DriveRow*>(focus());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->drive().id, id);

    press(&window, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
}

// A control that acts keeps the focus, or hands it to what takes its place: Space on the
// refresh button leaves it there (the spinner holds it meanwhile), never on the Settings
// button; Space on "Check Now", then on "Try Again", with no update server to reach, ends on
// "Try Again" with the failure beside it, never on the About row.
TEST_F(Keyboard, ActingControlsKeepTheFocus) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    struct RestoreProxy {
        ~RestoreProxy() { QNetworkProxy::setApplicationProxy(QNetworkProxy::DefaultProxy); }
    } restoreProxy;
    QStringList focused;
    const auto follow = QObject::connect(qApp, &QApplication::focusChanged,
                                         [&](QWidget*, QWidget* now) {
                                             if (now)
                                                 focused << now->objectName();
                                         });

    Shell shell;
    PanelWindow& window = shell.panel->window();
    shell.controller().requestOpen(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* refresh = named<QWidget>(&window, "refreshButton");
    refresh->setFocus(Qt::TabFocusReason);
    focused.clear();
    bool refreshed = false;
    QObject::connect(&shell.store, &AppStore::refreshingChanged, refresh,
                     [&](bool on) { refreshed = refreshed || on; });
    press(&window, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return refreshed && !shell.store.refreshing(); }));
    EXPECT_EQ(focus(), refresh);
    EXPECT_FALSE(focused.contains(QStringLiteral("settingsButton"))) << focused.join(' ').toStdString();
    EXPECT_EQ(accessible(refresh)->text(QAccessible::Description),
              shell.panel->view()->footer()->statusText());
    press(&window, Qt::Key_Escape);

    SettingsWindow* settings = openSettings(shell, SettingsTab::general);
    Updater& updater = shell.delegate->updater();
    inPane(settings, "checkNowButton")->setFocus(Qt::TabFocusReason);
    for (int round = 0; round < 2; ++round) {
        focused.clear();
        bool failed = false;
        const auto connection = QObject::connect(&updater, &Updater::stateChanged, [&] {
            failed = failed || updater.state().kind == UpdateState::Kind::checkFailed;
        });
        press(settings, Qt::Key_Space);
        EXPECT_TRUE(waitFor([&] { return failed; }, 20000)) << round;
        QObject::disconnect(connection);
        ASSERT_NE(focus(), nullptr);
        EXPECT_EQ(focus()->objectName(), QStringLiteral("tryAgainButton")) << round;
        EXPECT_EQ(accessible(focus())->text(QAccessible::Description), updater.state().message);
        EXPECT_FALSE(focused.contains(QStringLiteral("aboutRow"))) << focused.join(' ').toStdString();
    }
    QObject::disconnect(follow);
}

// The keys the tray menu shows act in the panel, Settings and About.
TEST_F(Keyboard, MenuShortcutsWorkInEveryWindow) {
    Shell shell;
    std::unique_ptr<QMenu> menu(shell.delegate->makeMenu());
    QList<QKeySequence> shown;
    for (QAction* action : menu->actions())
        if (!action->shortcut().isEmpty())
            shown.append(action->shortcut());
    QList<QKeySequence> installed;
    for (const AppShortcut& s : appShortcuts())
        installed.append(s.keys);
    EXPECT_EQ(shown, installed);

    QSignalSpy refreshes(&shell.store, &AppStore::passStarted);
    auto refreshBy = [&](QWidget* window) {
        refreshes.clear();
        press(window, Qt::Key_R, Qt::ControlModifier);
        return waitFor([&] { return refreshes.count() > 0; });
    };

    // About: Ctrl+R refreshes, Ctrl+, opens Settings.
    shell.windows->showAbout();
    QWidget* about = shell.windows->aboutWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    EXPECT_TRUE(refreshBy(about));
    press(about, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return shell.windows->settingsWindowVisible(); }));
    SettingsWindow* settings = shell.windows->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    EXPECT_TRUE(refreshBy(settings));
    settings->close();

    // The panel: Ctrl+R refreshes, Ctrl+, closes the panel and opens Settings.
    PanelWindow& panel = shell.panel->window();
    shell.controller().requestOpen(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_TRUE(refreshBy(&panel));
    press(&panel, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(
        waitFor([&] { return shell.windows->settingsWindowVisible() && !panel.isVisible(); }));
}

namespace {

// The ring around a control as the window's picture shows it, at the middle of each of the
// control's four edges: the ring's two pixel lines (2 and 3 px out), against the gap inside it
// (1 px out) and against what lies outside it (5 px out). The least of these contrasts; 1 when
// there is no ring.
double ringContrast(QWidget* window, QWidget* around) {
    const QImage shot = window->grab().toImage();
    const QRect r(around->mapTo(window, QPoint(0, 0)), around->size());
    const QPoint mid = r.center();
    // For each edge: the point just outside the middle of the edge at a distance.
    const std::function<QPoint(int)> edges[] = {
        [&](int d) { return QPoint(r.left() - d, mid.y()); },
        [&](int d) { return QPoint(r.right() + d, mid.y()); },
        [&](int d) { return QPoint(mid.x(), r.top() - d); },
        [&](int d) { return QPoint(mid.x(), r.bottom() + d); },
    };
    double least = 21;
    for (const auto& at : edges) {
        const QColor gap = shot.pixelColor(at(1));
        const QColor outside = shot.pixelColor(at(5));
        for (int d : {2, 3}) {
            const QColor ring = shot.pixelColor(at(d));
            least = std::min({least, contrastRatio(ring, gap), contrastRatio(ring, outside)});
        }
    }
    return least;
}

} // namespace

// The focus ring reads around every kind of control reached by the keyboard, the program's own
// buttons and Qt's check boxes, pickers, slider and text field alike, in the light and the dark
// palette: 3 : 1 or more against the gap inside it and the window outside it. It goes around
// the whole unit picker for its chosen segment and around the box of a name being typed, whole
// even round a button that fills its parent (a drive's name), and not around one that was
// clicked.
TEST_F(Keyboard, FocusRingReadsAroundEveryControlInLightAndDark) {
    for (const QPalette& palette : {Theme::lightPalette(), Theme::darkPalette()}) {
        const char* look = Theme::isDark(palette) ? "dark" : "light";
        QApplication::setPalette(palette);
        Shell shell;
        SettingsWindow* window = openSettings(shell, SettingsTab::general);
        // Focus given by Tab; the ring goes around the control, or the host it names.
        auto check = [&](QWidget* control, QWidget* around, const char* what) {
            ASSERT_NE(control, nullptr) << what;
            control->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            EXPECT_EQ(focusRingTarget(), around) << what << " " << look;
            const double contrast = ringContrast(window, around);
            RecordProperty(std::string("ring ") + what + " " + look, std::to_string(contrast));
            EXPECT_GE(contrast, Theme::markContrast) << what << " " << look;
        };
        auto* unit = named<QWidget>(window, "unitPicker");
        check(named<QWidget>(window, "disksTabButton"), named<QWidget>(window, "disksTabButton"),
              "tab button");
        check(named<QWidget>(window, "intervalPicker"), named<QWidget>(window, "intervalPicker"),
              "combo box");
        check(named<QWidget>(window, "celsiusChoice"), unit, "unit segment");
        check(named<QWidget>(window, "hoverToggle"), named<QWidget>(window, "hoverToggle"),
              "check box");

        QTest::mouseClick(named<QWidget>(window, "notifyTabButton"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(focusRingTarget(), nullptr) << "clicked";

        window->view()->selectTab(SettingsTab::notify);
        QCoreApplication::processEvents();
        check(inPane(window, "thresholdSlider"), inPane(window, "thresholdSlider"), "slider");

        window->view()->selectTab(SettingsTab::disks);
        auto* pane = qobject_cast<DisksPane*>(window->view()->pane());
        ASSERT_NE(pane, nullptr);
        AliasField* field = pane->aliasField(QStringLiteral("disk4"));
        check(field->nameButton(), field->nameButton(), "drive name");
        check(pane->driveSwitch(QStringLiteral("disk4")), pane->driveSwitch(QStringLiteral("disk4")),
              "switch");
        // A name being typed shows the ring around its box, also when a click began it.
        QTest::mouseClick(field->nameButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return focus() == field->editor(); }));
        QWidget* box = field->editor()->parentWidget();
        EXPECT_EQ(focusRingTarget(), box);
        const double typed = ringContrast(window, box);
        RecordProperty(std::string("ring rename field ") + look, std::to_string(typed));
        EXPECT_GE(typed, Theme::markContrast) << "rename field " << look;
        press(window, Qt::Key_Escape);
        window->close();
    }
    QApplication::setPalette(Theme::lightPalette());
}

// About's one stop, its contact link, shows the ring once the keyboard is used: at once when a
// key opened the window, on the first Tab when a click did (Tab has nowhere else to go).
TEST_F(Keyboard, AboutLinkShowsTheRingWhenTheKeyboardIsUsed) {
    Shell shell;
    // Opened by a click on the General pane's About row: no ring until a key is pressed.
    SettingsWindow* settings = openSettings(shell, SettingsTab::general);
    QTest::mouseClick(inPane(settings, "aboutRow"), Qt::LeftButton);
    QWidget* about = nullptr;
    ASSERT_TRUE(waitFor([&] {
        about = shell.windows->aboutWindow();
        return about && about->isActiveWindow();
    }));
    auto* link = named<QWidget>(about, "contactLink");
    ASSERT_TRUE(waitFor([&] { return focus() == link; }));
    EXPECT_EQ(focusRingTarget(), nullptr);
    press(about, Qt::Key_Tab);
    EXPECT_EQ(focus(), link);
    EXPECT_EQ(focusRingTarget(), link);
    EXPECT_GE(ringContrast(about, link), Theme::markContrast);
    about->close();

    // Opened with Return on the About row: the ring is on the link as the window shows.
    QTest::qWait(50);
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    inPane(settings, "aboutRow")->setFocus(Qt::TabFocusReason);
    press(settings, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return about->isActiveWindow() && focus() == link; }));
    EXPECT_EQ(focusRingTarget(), link);
    about->close();
    settings->close();
}
