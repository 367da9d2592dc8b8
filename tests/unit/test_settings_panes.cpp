// The Disks, Notifications, FAQ and Support panes as widgets, offscreen, driven by real
// focus, keys and clicks.
#include "AliasField.h"
#include "AppStore.h"
#include "DisksPane.h"
#include "FAQPane.h"
#include "Fixtures.h"
#include "Fonts.h"
#include "Localization.h"
#include "NotifyPane.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "SupportPane.h"
#include "SettingsView.h"
#include "SwitchButton.h"
#include "Updater.h"
#include "ViewTestApp.h"
#include "Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace brelo;
using namespace brelo::diagnostics;

namespace {

// The static's initializer runs on the first call only, so spinner animations are switched off
// once per process however many tests call this. The application is created before that setting is
// touched, and later calls just return it.
QApplication& app()
{
    static const bool still = [] {
        test::viewApp();
        Spinner::setAnimationsEnabled(false);
        return true;
    }();
    (void)still;
    return test::viewApp();
}

// Settings and a store that reads no drives, on preferences in a temporary folder.
struct Model {
    // Declaration order matters: the preferences need the folder's path, the settings need the
    // preferences, and the store needs the settings. Destruction runs backwards, so the temporary
    // folder is removed last, after everything that uses it.
    QTemporaryDir dir;
    PreferenceStore prefs{QStringLiteral("brelo.panetest"), dir.path()};
    Settings settings{prefs, LoginItem(dir.filePath("brelo"), dir.filePath("autostart.desktop"))};
    AppStore store{settings, false};
};

// A shown, active top-level window holding one pane.
struct Window {
    QWidget window;
    // Takes over the pane: setParent makes it a child of the window, which deletes it. Callers
    // therefore pass a pane made with new and never delete it themselves.
    explicit Window(QWidget* pane, QSize size = {520, 392})
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        pane->setParent(&window);
        layout->addWidget(pane);
        window.resize(size);
        window.show();
        window.activateWindow();
        // Keyboard focus only exists in an active window, so hasFocus() checks depend on this
        // wait. It is an EXPECT because a fatal gtest assertion cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The native window exists because the constructor has already shown the widget. Mouse events
    // sent to this handle go through Qt's own hit testing and focus handling, unlike events sent
    // straight to a widget.
    QWindow* handle() const { return window.windowHandle(); }
    // Turns a point inside a widget into the window coordinates that clicks on handle() expect.
    QPoint at(QWidget* w, QPoint local) const { return w->mapTo(&window, local); }
};

void settle()
{
    // Handling one event can post another, such as a queued commit that then asks for a new
    // layout, so one pass may not be enough. The count is fixed, so nothing here waits for a timer
    // or a slow condition; use qWaitFor for those.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QString aliasOf(const Settings& settings, const Drive& drive)
{
    // A missing key gives an empty string, so this cannot tell "no alias" from a stored empty one.
    // Where that matters, check contains() as well.
    return settings.aliases().value(drive.settingsKey());
}

class DisksPaneTest : public ::testing::Test {
protected:
    void SetUp() override { app(); }

    // Fills the store before the pane is built, so the pane starts from the given list. When
    // calling it again in one test, reset the window first.
    void show(const QList<Drive>& drives)
    {
        model.store.replaceDrives(drives);
        pane = new DisksPane(model.settings, model.store, [this] { ++faqOpened; });
        window = std::make_unique<Window>(pane);
    }

    // Clicks the drive's name with the mouse and waits until its field has the focus.
    AliasField* beginEditing(const Drive& drive)
    {
        // The null check is not fatal, because an ASSERT cannot be used in a function that returns
        // a value.
        AliasField* field = pane->aliasField(drive.id);
        EXPECT_NE(field, nullptr);
        QTest::mouseClick(window->handle(), Qt::LeftButton, {},
                          window->at(field->nameButton(), QPoint(20, 6)));
        // Editing must have begun by the time the click returns, while the focus may arrive on a
        // later turn of the event loop and is waited for. Typing before that would not match what
        // a user can do.
        EXPECT_TRUE(field->isEditing());
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->editor()->hasFocus(); }));
        return field;
    }

    // Declared before the window so that it is destroyed after it: the pane inside the window was
    // built on these settings and this store.
    Model model;
    // Not owned here: the window deletes it, so after window.reset() this pointer is dangling
    // until show() sets it again.
    DisksPane* pane = nullptr;
    std::unique_ptr<Window> window;
    int faqOpened = 0;
};

TEST_F(DisksPaneTest, RowsFollowTheStoresList)
{
    struct Case {
        const char* name;
        QList<Drive> drives;
        int builtinRows;
        int externalRows;
        bool emptyNote;
    };
    // Copies that differ in id, so that looking up a row by id shows which of the built-in drives
    // was picked.
    Drive secondInternal = fixtureInternalDrive();
    secondInternal.id = QStringLiteral("nvme9n1");
    Drive otherInternal = secondInternal; // not the drive the system runs from
    otherInternal.isSecondaryInternal = true;
    // The empty note depends on external drives alone: it is expected with one built-in drive as
    // well as with none. With two built-in drives only one gets a row, and the other must not turn
    // up among the externals either.
    const QList<Case> cases = {
        {"built-in and externals", fixtureListWithInternal(), 1, 2, false},
        {"built-in only", {fixtureInternalDrive()}, 1, 0, true},
        {"no drives", {}, 0, 0, true},
        {"two built-in", {fixtureInternalDrive(), secondInternal}, 1, 0, true},
        {"the system's built-in drive listed second", {otherInternal, fixtureInternalDrive()}, 1,
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old window has to go before show() runs. Otherwise its pane would still be alive
        // while the store's list is replaced, and the assignment in show() would build the new
        // window before destroying the old one.
        window.reset();
        show(c.drives);
        EXPECT_EQ(pane->findChildren<QWidget*>(QStringLiteral("builtinRow")).size(), c.builtinRows);
        if (c.builtinRows) { // the system's drive, else the first built-in drive
            EXPECT_NE(pane->row(fixtureInternalDrive().id), nullptr);
        }
        // Only external rows have an alias field, so counting the fields counts those rows.
        EXPECT_EQ(pane->findChildren<AliasField*>().size(), c.externalRows);
        EXPECT_EQ(pane->findChild<QWidget*>(QStringLiteral("emptyNote"))->isVisible(), c.emptyNote);
        EXPECT_TRUE(pane->findChild<QWidget*>(QStringLiteral("footnote"))->isVisible());
    }
    // The empty note's link asks for the FAQ tab.
    auto* link = pane->findChild<QAbstractButton*>(QStringLiteral("faqLink"));
    // Uses the window left by the loop's last case, which has no external drive, so the note and
    // its link are visible. Nothing before this clicks the link, hence the count of exactly one.
    QTest::mouseClick(window->handle(), Qt::LeftButton, {}, window->at(link, link->rect().center()));
    EXPECT_EQ(faqOpened, 1);
}

TEST_F(DisksPaneTest, TheBuiltInDriveComesFirstAndKeepsItsName)
{
    QList<Drive> drives = fixtureListWithInternal();
    // With one built-in drive B and externals E1 and E2, the list B, E1, E2 becomes E1, E2, B.
    // From here on drives[0] is E1, the row that B must stand above.
    drives.move(0, 2); // the built-in drive last in the store
    show(drives);
    auto* layoutOwner = pane->row(fixtureInternalDrive().id);
    ASSERT_NE(layoutOwner, nullptr);
    EXPECT_LT(layoutOwner->y(), pane->row(drives[0].id)->y());
    // Without an alias field the row offers nothing to rename.
    EXPECT_EQ(layoutOwner->findChild<AliasField*>(), nullptr);
}

// How an edit ends, and the alias it leaves. The drive starts with the alias "Old".
TEST_F(DisksPaneTest, WaysAnEditEnds)
{
    enum class End { returnKey, clickFar, clickNear, clickOtherSwitch, tabToControl, escape,
                     contextMenu, appSwitch };
    struct Case {
        const char* name;
        End end;
        QString alias;   // stored afterwards
        bool editing;    // still editing afterwards
    };
    // The two click rows pin the edge of the tolerance around the editor: 8 px still counts as the
    // field and 9 px ends the edit. Losing the focus to a popup or to another application does not
    // end it, unlike losing it to another control.
    const QList<Case> cases = {
        {"Return", End::returnKey, "Work", false},
        {"click 9 px away", End::clickFar, "Work", false},
        {"click 8 px away", End::clickNear, "Old", true},
        {"click on another row's switch", End::clickOtherSwitch, "Work", false},
        {"focus to another control", End::tabToControl, "Work", false},
        {"Escape", End::escape, "Old", false},
        {"the field's context menu", End::contextMenu, "Old", true},
        {"another application", End::appSwitch, "Old", true},
    };
    const QList<Drive> drives = fixtureTwinDrives();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        // Every case shares one model, so the alias is put back first. This comes before the spy
        // is created, so the reset is not counted among the notices.
        model.settings.setAlias(QStringLiteral("Old"), drives[0]);
        show(drives);
        QSignalSpy notices(&model.settings, &Settings::aliasesChanged);
        AliasField* field = beginEditing(drives[0]);
        QLineEdit* edit = field->editor();
        // The expected result is "Work" and not "OldWork", so typing has to replace the old name
        // when an edit begins.
        QTest::keyClicks(edit, QStringLiteral("Work"));
        SwitchButton* other = pane->driveSwitch(drives[1].id);
        // Local x = 0 is the editor's first pixel column, so subtracting 8 or 9 gives a point
        // exactly that far outside its left edge.
        const QPoint editLeft = window->at(edit, QPoint(0, edit->height() / 2));
        switch (c.end) {
        case End::returnKey:
            QTest::keyClick(edit, Qt::Key_Return);
            break;
        case End::clickFar:
            QTest::mouseClick(window->handle(), Qt::LeftButton, {}, editLeft - QPoint(9, 0));
            break;
        case End::clickNear:
            QTest::mouseClick(window->handle(), Qt::LeftButton, {}, editLeft - QPoint(8, 0));
            break;
        case End::clickOtherSwitch:
            QTest::mouseClick(window->handle(), Qt::LeftButton, {},
                              window->at(other, other->rect().center()));
            break;
        case End::tabToControl:
            // Moves the focus without any mouse press, so the commit has to come from the focus
            // change and not from the handling of clicks outside the field.
            other->setFocus(Qt::TabFocusReason);
            break;
        case End::escape:
            QTest::keyClick(edit, Qt::Key_Escape);
            break;
        case End::contextMenu: {
            // The menu lives on the stack, so it must be closed before this block ends. Waiting
            // until it is the active popup makes sure the click meets an open menu.
            QMenu menu;
            menu.addAction(QStringLiteral("Paste"));
            menu.popup(edit->mapToGlobal(QPoint(4, 4)));
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }));
            // Choosing an item of the menu is no click away from the field.
            QTest::mouseClick(&menu, Qt::LeftButton, {},
                              menu.actionGeometry(menu.actions().first()).center());
            menu.close();
            break;
        }
        case End::appSwitch:
            // Having no active window is how Qt sees the user switching to another application.
            // Settling before the window is activated again gives a wrongly queued commit the
            // chance to run and be caught.
            QApplication::setActiveWindow(nullptr);
            settle();
            window->window.activateWindow();
            break;
        }
        settle();
        EXPECT_EQ(aliasOf(model.settings, drives[0]), c.alias);
        EXPECT_EQ(field->isEditing(), c.editing);
        // A commit that changes the alias gives one notice. Edits that were cancelled or are still
        // open give none.
        EXPECT_EQ(notices.size(), c.alias == QLatin1String("Old") ? 0 : 1);
        if (c.end == End::clickOtherSwitch) {
            // The fallback is true, so a missing entry fails the check: the click must have both
            // ended the edit and stored an explicit false for the other drive.
            EXPECT_FALSE(model.settings.enabled().value(drives[1].settingsKey(), true));
        }
        if (c.editing) {
            // Staying in the edit is not enough; the half-finished text must survive too.
            EXPECT_EQ(edit->text(), QStringLiteral("Work"));
        } else {
            EXPECT_EQ(field->nameButton()->text(), c.alias);
        }
    }
}

TEST_F(DisksPaneTest, TypedNamesAreTrimmedAndTheModelClearsTheAlias)
{
    const QList<Drive> drives = fixtureTwinDrives();
    struct Case {
        QString typed;
        QString alias; // empty: no alias
    };
    // Surrounding spaces are dropped, so "  Backup  " is stored as "Backup". A name of spaces
    // only, or the drive's own model name in any letter case, removes the alias instead of storing
    // it.
    const QList<Case> cases = {
        {QStringLiteral("  Backup  "), QStringLiteral("Backup")},
        {QStringLiteral("   "), QString()},
        {drives[0].model.toLower(), QString()},
        {drives[0].model.toUpper(), QString()},
    };
    show(drives);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Starting from an alias makes the clearing cases meaningful: without it, "no alias" would
        // be true before anything was typed. Settling lets the pane catch up before the next
        // click.
        model.settings.setAlias(QStringLiteral("Old"), drives[0]);
        settle();
        AliasField* field = beginEditing(drives[0]);
        QTest::keyClicks(field->editor(), c.typed);
        QTest::keyClick(field->editor(), Qt::Key_Return);
        settle();
        // Asks for the key itself, since an alias stored as an empty string would look the same as
        // none through aliasOf().
        EXPECT_EQ(model.settings.aliases().contains(drives[0].settingsKey()), !c.alias.isEmpty());
        EXPECT_EQ(aliasOf(model.settings, drives[0]), c.alias);
        // With no alias the button falls back to the model name.
        EXPECT_EQ(field->nameButton()->text(), c.alias.isEmpty() ? drives[0].model : c.alias);
    }
}

TEST_F(DisksPaneTest, OneNoticePerCommitWhateverFollows)
{
    const QList<Drive> drives = fixtureTwinDrives();
    show(drives);
    QSignalSpy notices(&model.settings, &Settings::aliasesChanged);
    AliasField* field = beginEditing(drives[0]);
    QTest::keyClicks(field->editor(), QStringLiteral("Work"));
    // A press far away queues a commit; Return commits first; the focus then moves on.
    QTest::mousePress(window->handle(), Qt::LeftButton, {}, QPoint(500, 380));
    // Three things could each commit this edit: the queued press, Return, and the focus moving
    // away. Return gets there first, and the other two must find nothing left to do when settle()
    // runs.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    pane->driveSwitch(drives[1].id)->setFocus(Qt::TabFocusReason);
    // Pairs with the earlier press, so no mouse button stays down for what runs next.
    QTest::mouseRelease(window->handle(), Qt::LeftButton, {}, QPoint(500, 380));
    settle();
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(aliasOf(model.settings, drives[0]), QStringLiteral("Work"));
}

TEST_F(DisksPaneTest, AStoreRefreshKeepsTheFieldAndItsText)
{
    const QList<Drive> drives = fixtureTwinDrives();
    show(drives);
    AliasField* field = beginEditing(drives[0]);
    QLineEdit* edit = field->editor();
    QTest::keyClicks(edit, QStringLiteral("Half-typed"));
    model.store.replaceDrives(drives); // the store publishes its list after every pass
    settle();
    // Comparing pointers shows that the row was updated in place. A pane that rebuilt its rows
    // would give a new field and lose the focus, the cursor and the typed text with the old one.
    EXPECT_EQ(pane->aliasField(drives[0].id), field);
    EXPECT_EQ(field->editor(), edit);
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("Half-typed"));
    // The refresh must not count as the end of the edit either, so nothing has been stored.
    EXPECT_TRUE(model.settings.aliases().isEmpty());
}

TEST_F(DisksPaneTest, AnotherNameStartsItsOwnEdit)
{
    const QList<Drive> drives = fixtureTwinDrives();
    show(drives);
    AliasField* first = beginEditing(drives[0]);
    QTest::keyClicks(first->editor(), QStringLiteral("Left"));
    // One click has to do two jobs: commit the first field and open the second. The commit may be
    // queued, so the first field is checked only after settling.
    AliasField* second = beginEditing(drives[1]);
    settle();
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(aliasOf(model.settings, drives[0]), QStringLiteral("Left"));
    QTest::keyClicks(second->editor(), QStringLiteral("Right"));
    QTest::keyClick(second->editor(), Qt::Key_Return);
    EXPECT_EQ(aliasOf(model.settings, drives[1]), QStringLiteral("Right"));
}

TEST_F(DisksPaneTest, ClosingTheWindowKeepsWhatWasTyped)
{
    const QList<Drive> drives = fixtureTwinDrives();
    show(drives);
    AliasField* field = beginEditing(drives[0]);
    QTest::keyClicks(field->editor(), QStringLiteral("Kept"));
    window->window.close();
    // There is no settle() before this check: the name must be stored by the time close() returns,
    // because a closing program may never run its event loop again.
    EXPECT_EQ(aliasOf(model.settings, drives[0]), QStringLiteral("Kept"));
}

TEST_F(DisksPaneTest, SwitchesLandInThePreferencesAndTheStore)
{
    const QList<Drive> drives = fixtureListWithInternal();
    show(drives);
    const Drive& internal = drives[0];
    const Drive& external = drives[1];
    // The rest of the test relies on the fixture listing the built-in drive first.
    ASSERT_TRUE(internal.isInternal);
    auto click = [&](const Drive& d) {
        // The switch is looked up again for each click, so no pointer is carried across a refresh
        // of the pane.
        SwitchButton* s = pane->driveSwitch(d.id);
        QTest::mouseClick(window->handle(), Qt::LeftButton, {}, window->at(s, s->rect().center()));
        settle();
    };
    auto storeDrive = [&](const Drive& d) {
        for (const Drive& x : model.store.drives())
            if (x.id == d.id)
                return x;
        return Drive{};
    };
    EXPECT_EQ(pane->driveSwitch(internal.id)->accessibleName(), localized("Show built-in drive"));

    click(external);
    // The fallback is the opposite of the expected value, here and after the second click. A key
    // that was never written therefore fails both checks.
    EXPECT_FALSE(model.settings.enabled().value(external.settingsKey(), true));
    EXPECT_FALSE(storeDrive(external).enabled);
    EXPECT_FALSE(pane->driveSwitch(external.id)->isChecked());
    EXPECT_NE(pane->row(external.id), nullptr); // a switched-off drive stays listed
    click(external);
    EXPECT_TRUE(model.settings.enabled().value(external.settingsKey(), false));
    EXPECT_TRUE(storeDrive(external).enabled);

    click(internal);
    // The built-in drive is switched through a preference of its own and not through the per-drive
    // map used for external drives.
    EXPECT_FALSE(model.settings.showInternal());
    EXPECT_FALSE(storeDrive(internal).enabled);
    // Compares with QVariant(false) instead of using toBool(), which would also turn an invalid,
    // unset value into false.
    EXPECT_EQ(model.prefs.value(QLatin1String(prefkey::showBuiltinDrive)), QVariant(false));
}

// The pane inside the Settings window, as the window shows it.
TEST_F(DisksPaneTest, InTheSettingsWindow)
{
    PreferenceStore updaterPrefs(QStringLiteral("brelo.render"), model.dir.path());
    Updater updater(updaterPrefs);

    // The FAQ link switches to the FAQ tab with every answer closed.
    model.store.replaceDrives({fixtureInternalDrive()});
    {
        // This view lives in its own block, so it is gone before the store's list changes and the
        // second view opens.
        SettingsView view(model.settings, model.store, updater, SettingsTab::disks, [] {});
        view.resize(520, 392);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        auto* link = view.pane()->findChild<QAbstractButton*>(QStringLiteral("faqLink"));
        ASSERT_NE(link, nullptr);
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, link->mapTo(&view, link->rect().center()));
        settle();
        // The pane is fetched again after the click, since changing tabs changes what pane()
        // returns. The cast gives null if the Disks pane is still there.
        auto* faq = qobject_cast<FAQPane*>(view.pane());
        ASSERT_NE(faq, nullptr);
        EXPECT_TRUE(faq->openItems().isEmpty());
    }

    // Where the live rename check clicks in a 520 x 392 window: the first name, and a place
    // on the same row that is neither editable nor the switch.
    model.store.replaceDrives(fixtureTwinDrives());
    SettingsView view(model.settings, model.store, updater, SettingsTab::disks, [] {});
    view.resize(520, 392);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* disks = qobject_cast<DisksPane*>(view.pane());
    ASSERT_NE(disks, nullptr);
    AliasField* first = disks->aliasField(fixtureTwinDrives().first().id);
    QWidget* hit = view.childAt(QPoint(70, 88));
    // childAt() returns the deepest widget at the point, which may be a child inside the name
    // button and not the button itself.
    EXPECT_TRUE(hit == first->nameButton() || first->nameButton()->isAncestorOf(hit));
    QWidget* other = view.childAt(QPoint(400, 88));
    // Bare background passes as well, since qobject_cast of a null pointer is null.
    EXPECT_FALSE(qobject_cast<QLineEdit*>(other));
    EXPECT_FALSE(qobject_cast<SwitchButton*>(other));
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(other));
}

// ---- Notifications

struct FakeAccess {
    int asks = 0;
    bool present = true;
    // The returned function holds a pointer to this object, so the fake must outlive the pane. The
    // tests declare it before their Window for that reason. The second function is left empty,
    // which stands for a desktop with no settings program to open.
    NotificationAccess access()
    {
        return {[this](QObject* context, std::function<void(bool)> reply) {
                    ++asks;
                    // The answer is fixed when the question is asked; changing the flag later does
                    // not affect a reply already on its way.
                    const bool answer = present;
                    // A queued call delivers the reply on a later turn of the event loop, and Qt
                    // drops it if the context object is destroyed first.
                    QMetaObject::invokeMethod(context, [reply, answer] { reply(answer); },
                                              Qt::QueuedConnection);
                },
                {}};
    }
};

TEST(NotifyPane, ThresholdRounding)
{
    // Halves go up. The 74.5 case also rules out rounding to the even neighbour, which would give
    // 74.
    const QList<std::pair<double, int>> cases = {{74.5, 75}, {74.49, 74}, {60.0, 60}, {89.5, 90}, {75.51, 76}};
    for (const auto& [value, whole] : cases)
        EXPECT_EQ(roundedThreshold(value), whole) << value;
}

TEST(NotifyPane, DraggingWritesEveryRoundedValue)
{
    app();
    Model model;
    FakeAccess fake;
    auto* pane = new NotifyPane(model.settings, fake.access());
    Window window(pane);
    QList<int> written;
    QObject::connect(&model.settings, &Settings::thresholdCChanged, [&](int c) { written << c; });
    QSlider* slider = pane->slider();
    // Marks the slider as held, so the moves that follow count as a drag and not as separate
    // jumps.
    slider->setSliderDown(true);
    for (int position : {745, 752, 760, 777})
        slider->setSliderPosition(position);
    slider->setSliderDown(false);
    settle();
    // Positions are tenths of a degree: 745 is 74.5 and rounds to 75, 752 gives 75, 760 gives 76
    // and 777 gives 78. The repeated 75 is expected, as each move writes its value even when the
    // whole degree is unchanged.
    EXPECT_EQ(written, QList<int>({75, 75, 76, 78}));
    EXPECT_EQ(model.prefs.value(QLatin1String(prefkey::notifyThreshold)).toInt(), 78);
    // Following the stored 78 would move the handle to 780, away from where the user let go.
    EXPECT_EQ(slider->value(), 777); // not pulled back to the stored whole degree
}

TEST(NotifyPane, ValueAndCaptionFollowThresholdAndUnit)
{
    app();
    struct Case {
        int threshold;
        TempUnit unit;
        QString value, amber, red;
    };
    // Red starts at the threshold itself. Amber is 10 degrees lower for 60 and 75, but for 90 it
    // is 70 and not 80. The Fahrenheit row converts the same Celsius values: 75 × 9 / 5 + 32 = 167
    // and 65 × 9 / 5 + 32 = 149.
    const QList<Case> cases = {
        {75, TempUnit::celsius, "75°C", "65°C", "75°C"},
        {60, TempUnit::celsius, "60°C", "50°C", "60°C"},
        {90, TempUnit::celsius, "90°C", "70°C", "90°C"},
        {75, TempUnit::fahrenheit, "167°F", "149°F", "167°F"},
    };
    FakeAccess fake;
    for (const Case& c : cases) {
        Model model;
        // A fresh model for each case, set up before the pane exists, so this checks what the pane
        // shows from the start and not how it reacts to changes.
        model.settings.setThresholdC(c.threshold);
        model.settings.setUnit(c.unit);
        auto* pane = new NotifyPane(model.settings, fake.access());
        Window window(pane);
        auto* value = pane->findChild<QLabel*>(QStringLiteral("thresholdValue"));
        auto* caption = pane->findChild<QLabel*>(QStringLiteral("colorCaption"));
        EXPECT_EQ(value->text(), c.value);
        EXPECT_EQ(caption->text(), localizedFormat("Colors follow the threshold: amber from %@, red from %@.",
                                                   {c.amber, c.red}));
        // The slider works in Celsius whatever the unit, so the Fahrenheit case expects the same
        // position as the first one.
        EXPECT_EQ(pane->slider()->value(), c.threshold * NotifyPane::sliderScale);
    }
}

TEST(NotifyPane, HighAlertsOffDisablesTheSliderOnly)
{
    app();
    Model model;
    FakeAccess fake;
    auto* pane = new NotifyPane(model.settings, fake.access());
    Window window(pane);
    // The alerts start switched on, so a single click turns them off.
    QTest::mouseClick(pane->highToggle(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(model.settings.notifyHigh());
    EXPECT_EQ(model.prefs.value(QLatin1String(prefkey::notifyHigh)), QVariant(false));
    EXPECT_FALSE(pane->slider()->isEnabled());
    EXPECT_TRUE(pane->healthToggle()->isEnabled());
    EXPECT_TRUE(pane->recoverToggle()->isEnabled());
    QTest::mouseClick(pane->recoverToggle(), Qt::LeftButton);
    EXPECT_FALSE(model.settings.notifyRecover());
}

TEST(NotifyPane, BannerFollowsTheAnswerAndTheSwitches)
{
    app();
    Model model;
    FakeAccess fake;
    // Set before the window is shown, because the first question is asked then and takes the
    // answer of that moment.
    fake.present = false;
    auto* pane = new NotifyPane(model.settings, fake.access());
    Window window(pane);
    EXPECT_EQ(fake.asks, 1); // asked when shown
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->banner()->isVisible(); }));
    // No settings program: the button stays hidden.
    EXPECT_FALSE(pane->findChild<QWidget*>(QStringLiteral("openNotificationSettings"))->isVisible());

    QTest::mouseClick(pane->recoverToggle(), Qt::LeftButton);
    EXPECT_EQ(fake.asks, 1); // the recovery switch asks nothing
    // Changed before the click that asks again, so that the new reply carries it.
    fake.present = true;
    QTest::mouseClick(pane->healthToggle(), Qt::LeftButton);
    EXPECT_EQ(fake.asks, 2);
    EXPECT_TRUE(pane->banner()->isVisible()); // the answer comes later, never at once
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->banner()->isVisible(); }));
    QTest::mouseClick(pane->highToggle(), Qt::LeftButton);
    EXPECT_EQ(fake.asks, 3);
}

TEST(NotifyPane, SettingsButtonOpensTheDesktopsSettings)
{
    app();
    Model model;
    int opened = 0;
    // Written out instead of using the fake, because this test needs the second function. Having
    // one is what makes the settings button visible, and the constant "no" keeps the banner up.
    NotificationAccess access{[](QObject* context, std::function<void(bool)> reply) {
                                  QMetaObject::invokeMethod(context, [reply] { reply(false); },
                                                            Qt::QueuedConnection);
                              },
                              [&] { ++opened; }};
    auto* pane = new NotifyPane(model.settings, access);
    Window window(pane);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->banner()->isVisible(); }));
    auto* button = pane->findChild<QAbstractButton*>(QStringLiteral("openNotificationSettings"));
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(window.handle(), Qt::LeftButton, {}, window.at(button, button->rect().center()));
    EXPECT_EQ(opened, 1);
}

// ---- FAQ

TEST(FAQPane, QuestionsOpenAndCloseIndependently)
{
    app();
    auto* pane = new FAQPane();
    Window window(pane, {520, 420});
    for (const FAQPane::Item& item : FAQPane::items()) {
        EXPECT_FALSE(pane->answer(item.id)->isVisible());
        EXPECT_EQ(localized(item.question), qobject_cast<QAbstractButton*>(pane->questionButton(item.id))->text());
    }
    auto click = [&](int id) {
        // The position is worked out at each click, because an opened answer can move the
        // questions below it.
        QWidget* q = pane->questionButton(id);
        // At the far right of the question line: the gap before the chevron toggles too.
        QTest::mouseClick(window.handle(), Qt::LeftButton, {}, window.at(q, QPoint(q->width() - 12, 4)));
    };
    click(2);
    click(4);
    // Opening the fourth question leaves the second open: this is a set of open items and not a
    // single choice.
    EXPECT_EQ(pane->openItems(), QSet<int>({2, 4}));
    EXPECT_TRUE(pane->answer(2)->isVisible());
    EXPECT_TRUE(pane->answer(4)->isVisible());
    click(2);
    EXPECT_EQ(pane->openItems(), QSet<int>({4}));
    EXPECT_FALSE(pane->answer(2)->isVisible());
}

TEST(FAQPane, AWindowClosingCollapsesButATooltipDoesNot)
{
    app();
    auto* pane = new FAQPane();
    Window window(pane, {520, 420});
    pane->toggle(1);
    pane->toggle(3);

    // A tooltip is a top-level window of its own, so its disappearance could be mistaken for a
    // window closing.
    QToolTip::showText(window.window.mapToGlobal(QPoint(30, 30)), QStringLiteral("tip"), &window.window);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    settle();
    EXPECT_EQ(pane->openItems(), QSet<int>({1, 3}));

    // This window has no tie to the pane, yet its closing must collapse the answers. They are
    // checked without settling, so the collapse has to happen within close().
    QWidget about;
    about.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&about));
    about.close();
    EXPECT_TRUE(pane->openItems().isEmpty());
    EXPECT_FALSE(pane->answer(1)->isVisible());
    EXPECT_FALSE(pane->answer(3)->isVisible());
}

TEST(FAQPane, EveryTextIsInTheStringTables)
{
    const auto english = stringTable(QStringLiteral("en"));
    // Fatal, because the checks below dereference the table.
    ASSERT_TRUE(english.has_value());
    for (const FAQPane::Item& item : FAQPane::items()) {
        // The English text itself is the key, so rewording a question or an answer in the code
        // without changing the table fails here and prints the text.
        EXPECT_TRUE(english->contains(QString::fromUtf8(item.question))) << item.question;
        EXPECT_TRUE(english->contains(QString::fromUtf8(item.answer))) << item.answer;
    }
}

// ---- Support

TEST(SupportPane, QRBlockOnlyForChineseFirstWithThePicture)
{
    app();
    QTemporaryDir dir;
    const QString picture = dir.filePath("qr.png");
    // Any image that loads will do; only the presence of a readable picture matters to the pane.
    QImage qr(21, 21, QImage::Format_RGB32);
    qr.fill(Qt::black);
    ASSERT_TRUE(qr.save(picture));
    const QString missing = dir.filePath("none.png");
    struct Case {
        QStringList languages;
        QString resource;
        bool shown;
    };
    // Only the first language counts, so Chinese in second place shows nothing, and neither does
    // an empty list. The match is case-sensitive: "ZH-cn" is not accepted. A missing picture hides
    // the block even for Chinese.
    const QList<Case> cases = {
        {{"en-US"}, picture, false},
        {{"zh-Hans-CN"}, picture, true},
        {{"zh-HK"}, picture, true},
        {{"en", "zh-Hans"}, picture, false},
        {{}, picture, false},
        {{"zh-CN"}, missing, false},
        {{"ZH-cn"}, picture, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.join(',').toStdString());
        SupportPane pane(c.languages, c.resource);
        EXPECT_EQ(pane.qrBlock() != nullptr, c.shown);
    }
    // No payment picture ships with the program.
    EXPECT_FALSE(QFile::exists(QLatin1String(supportQRResource)));
}

TEST(SupportPane, PreferredLanguagesFromTheEnvironment)
{
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        QStringList expected;
    };
    // The LANGUAGE list comes first, followed by the locale from LC_ALL, LC_MESSAGES or LANG,
    // whichever is set first in that order. So fr_FR in LC_MESSAGES hides en_US in LANG.
    // "zh_TW.UTF-8@radical" loses its encoding and modifier and becomes "zh-TW", while C and POSIX
    // name no language.
    const QList<Case> cases = {
        {"zh_CN:en", "", "", "de_DE.UTF-8", {"zh-CN", "en", "de-DE"}},
        {"", "C.UTF-8", "", "", {}},
        {"", "", "fr_FR.UTF-8", "en_US.UTF-8", {"fr-FR"}},
        {"", "", "", "zh_TW.UTF-8@radical", {"zh-TW"}},
        {"", "POSIX", "", "", {}},
    };
    for (const Case& c : cases) {
        // Variables are set to an empty string and not removed, so these cases also require that
        // an empty variable counts as unset.
        qputenv("LANGUAGE", c.language);
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_MESSAGES", c.lcMessages);
        qputenv("LANG", c.lang);
        EXPECT_EQ(preferredLanguages(), c.expected) << c.language << "|" << c.lang;
    }
    // The environment belongs to the whole process, so a fixed neutral locale is left behind for
    // later tests instead of the last case's values.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("LC_MESSAGES");
}

} // namespace
