// The Settings window's tab bar and General pane, and the About view, as widgets.
#include "AboutView.h"
#include "GeneralPane.h"
#include "PlainTextButton.h"
#include "SettingsView.h"
#include "TextLabel.h"
#include "Theme.h"
#include "ViewTestApp.h"

#include "AppStore.h"
#include "BuildInfo.h"
#include "Fixtures.h"
#include "LoginItem.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "Updater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetricsF>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace brelo;

namespace {

// Every file under a folder with its content.
QMap<QString, QString> filesUnder(const QString& folder) {
    // The result is keyed by path, so comparing two of these maps shows a file that was added or
    // removed as well as one whose content changed.
    QMap<QString, QString> files;
    // Hidden is needed as well as Files: without it a write to a dot file would go unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        // Percent encoding turns any bytes into text without loss: 0xFF becomes %FF, and a percent
        // sign itself becomes %25, so two different contents can't come out equal. The listed
        // characters stay as they are, which keeps a failed comparison of text files readable.
        files.insert(f.fileName(), QString::fromLatin1(f.readAll().toPercentEncoding(" \n{}\":,")));
    }
    return files;
}

// Objects released with deleteLater are deleted only when their DeferredDelete event is delivered,
// and a plain processEvents call outside a running event loop doesn't do that, so those events are
// sent explicitly. Handling one event can post others, hence several rounds.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Searches the whole subtree and matches both the object name and the type T, so renaming a widget
// or changing its class makes the lookup fail. The failure is recorded with the name, and null is
// returned.
template <typename T> T* child(QWidget* root, const char* name) {
    T* w = root->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The user picks an item of a pop-up list.
void choose(QComboBox* picker, int index) {
    // Setting the index from code emits currentIndexChanged but not activated, which Qt keeps for
    // a choice made by the user. The index is set first so that a handler of activated already
    // finds the new item current.
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

} // namespace

// Builds the models and a Settings view on top of them, with all stored values and the autostart
// entry inside a temporary folder. Members are destroyed in reverse order of declaration: the view
// goes first, then the models it refers to, then the preference stores, and the folder last. Keep
// that order when adding a member.
class SettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Widgets can't be created before the application object exists, so this comes before
        // anything else.
        test::viewApp();
        ASSERT_TRUE(folder.isValid());
        makeModels(LoginItem(QStringLiteral("/usr/bin/brelo"),
                             folder.filePath(QStringLiteral("autostart/brelo.desktop"))));
    }

    // SetUp calls this for the ordinary case, and a test can call it again to swap in another
    // login item. Any view that is open is closed by it, so references obtained from open() end
    // here.
    void makeModels(LoginItem loginItem) {
        // Users go before what they use: the view refers to all three models, the store to the
        // settings, and the settings to the preferences replaced just below. Another order would
        // leave a live object with a dangling reference.
        view.reset();
        updater.reset();
        store.reset();
        settings.reset();
        prefs = std::make_unique<PreferenceStore>(QStringLiteral("com.korvale.brelo"),
                                                  folder.filePath(QStringLiteral("prefs")));
        updaterPrefs = std::make_unique<PreferenceStore>(QStringLiteral("brelo.render"),
                                                         folder.filePath(QStringLiteral("prefs")));
        settings = std::make_unique<Settings>(*prefs, std::move(loginItem));
        store = std::make_unique<AppStore>(*settings, false);
        // Known drives give the picker tests fixed counts, keys and temperatures to check against.
        store->replaceDrives(diagnostics::sampleDrives());
        updater = std::make_unique<Updater>(*updaterPrefs);
    }

    // Shows the view and lets pending events run, so that geometry and visibility can be checked
    // on return. The reference is good until the next open(), makeModels() or view.reset().
    SettingsView& open(SettingsTab tab) {
        view = std::make_unique<SettingsView>(*settings, *store, *updater, tab,
                                              [this] { ++aboutShown; });
        view->resize(520, 600);
        view->show();
        settle();
        return *view;
    }

    // Null when the current pane is of another kind, which lets tests use it to check that the
    // General pane is showing. A view must be open.
    GeneralPane* general() { return qobject_cast<GeneralPane*>(view->pane()); }

    QTemporaryDir folder;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<PreferenceStore> updaterPrefs;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<SettingsView> view;
    int aboutShown = 0;
};

TEST_F(SettingsViewTest, TabsByRawValue) {
    // Matching is exact: case counts, blanks aren't trimmed, and neither an empty string nor a
    // longer name is accepted.
    const std::pair<const char*, std::optional<SettingsTab>> cases[] = {
        {"general", SettingsTab::general}, {"disks", SettingsTab::disks},
        {"notify", SettingsTab::notify},   {"support", SettingsTab::support},
        {"faq", SettingsTab::faq},         {"General", std::nullopt},
        {"FAQ", std::nullopt},             {"", std::nullopt},
        {"notifications", std::nullopt},   {" faq", std::nullopt},
    };
    for (const auto& [raw, want] : cases)
        EXPECT_EQ(fromRaw<SettingsTab>(QString::fromLatin1(raw)), want) << raw;
    for (SettingsTab tab : EnumInfo<SettingsTab>::all)
        EXPECT_EQ(fromRaw<SettingsTab>(rawValue(tab)), tab);
    // Support has a raw value and a pane but no button in the bar, so the bar lists one tab fewer
    // than the enum.
    EXPECT_EQ(settingsTab::tabBarTabs(), QList<SettingsTab>({SettingsTab::general, SettingsTab::disks,
                                                             SettingsTab::notify, SettingsTab::faq}));
}

TEST_F(SettingsViewTest, TabSelection) {
    // Opening on a tab that has no button must still show its pane, with none of the four buttons
    // marked as selected.
    SettingsView& v = open(SettingsTab::support);
    ASSERT_EQ(v.tabButtons().size(), 4);
    EXPECT_EQ(v.pane()->objectName(), "supportPane");
    for (TabButton* b : v.tabButtons())
        EXPECT_FALSE(b->isSelected()) << rawValue(b->tab()).toStdString();

    QTest::mouseClick(v.tabButtons()[3], Qt::LeftButton);
    settle();
    EXPECT_EQ(v.tab(), SettingsTab::faq);
    EXPECT_EQ(v.pane()->objectName(), "faqPane");
    for (TabButton* b : v.tabButtons())
        EXPECT_EQ(b->isSelected(), b->tab() == SettingsTab::faq);

    // A pane is made anew each time its tab is chosen.
    QTest::mouseClick(v.tabButtons()[0], Qt::LeftButton);
    settle();
    // QPointer turns null when its widget is destroyed, so it can tell that the old pane is really
    // gone and not just hidden. The check comes after settle() because the deletion may be
    // deferred.
    QPointer<QWidget> first = v.pane();
    EXPECT_NE(general(), nullptr);
    v.showFAQ();
    settle();
    EXPECT_EQ(v.tab(), SettingsTab::faq);
    EXPECT_TRUE(first.isNull());
    // No settle() here: the new pane has to be in place as soon as selectTab returns.
    v.selectTab(SettingsTab::general);
    EXPECT_NE(v.pane(), nullptr);
    EXPECT_NE(general(), nullptr);
}

// Every title of the bar is drawn in one size, whatever its length: a bar whose titles fit
// keeps its 84 px buttons and 10.5 px titles; a long title makes every button wider (the
// German FAQ tab's), as far as the view's least width allows; past that all titles shrink
// alike, down to 75 %, and only then is a title cut.
TEST_F(SettingsViewTest, LongTabTitlesWidenTheBarThenShrinkAllAlike) {
    const QFont normal = Theme::font(10.5);
    const QStringList english{"General", "Disks", "Notifications", "FAQ"};
    const TabButton::Fit fits = TabButton::fitTitles(english);
    EXPECT_EQ(fits.width, TabButton::buttonWidth);
    EXPECT_EQ(fits.font.pointSizeF(), normal.pointSizeF());
    for (const QString& title : english)
        EXPECT_EQ(TabButton::fittedTitle(title, fits), title);

    // A little too wide for 84 px: wider buttons, the titles at their full size and clear of
    // the highlight's edges.
    const QStringList german{"Allgemein", "Laufwerke", "Mitteilungen", "Häufige Fragen"};
    // Guards the premise: if the font in use made this title fit the normal room, the widening
    // below wouldn't be exercised.
    ASSERT_GT(QFontMetricsF(normal).horizontalAdvance(german.last()), TabButton::titleRoom);
    const TabButton::Fit wider = TabButton::fitTitles(german);
    EXPECT_GT(wider.width, TabButton::buttonWidth);
    EXPECT_LE(wider.width, TabButton::widestButton);
    EXPECT_EQ(wider.font.pointSizeF(), normal.pointSizeF());
    for (const QString& title : german) {
        EXPECT_EQ(TabButton::fittedTitle(title, wider), title);
        // What is left of the width is split between the two sides of a centred title, and each
        // half must be at least the inset.
        EXPECT_GE((wider.width - QFontMetricsF(wider.font).horizontalAdvance(title)) / 2,
                  TabButton::titleInset);
    }

    // Too wide for the widest button: every title smaller by the same factor.
    const QString slightly = QStringLiteral("Benachrichtigungen!");
    // The most room a title can get is the widest button less an inset on both sides. The title
    // must exceed that at full size to force shrinking.
    ASSERT_GT(QFontMetricsF(normal).horizontalAdvance(slightly),
              TabButton::widestButton - 2 * TabButton::titleInset);
    // "General" would fit at full size, yet it gets the smaller font too, because the fit is
    // worked out for the whole bar and not per title.
    const TabButton::Fit shrunk = TabButton::fitTitles({"General", slightly});
    EXPECT_EQ(shrunk.width, TabButton::widestButton);
    EXPECT_LT(shrunk.font.pointSizeF(), normal.pointSizeF());
    EXPECT_EQ(TabButton::fittedTitle(slightly, shrunk), slightly);
    EXPECT_EQ(TabButton::fittedTitle("General", shrunk), "General");

    // Far too wide: 75 %, then cut.
    const QString far = QStringLiteral("Benachrichtigungseinstellungen");
    const TabButton::Fit cut = TabButton::fitTitles({far});
    EXPECT_NEAR(cut.font.pointSizeF(), normal.pointSizeF() * 0.75, 1e-6);
    // U+2026 is the ellipsis that marks a cut title.
    EXPECT_TRUE(TabButton::fittedTitle(far, cut).endsWith(QChar(0x2026)));

    // In the view: the four buttons share one width and one title font, and still fit the
    // view's least width.
    SettingsView& v = open(SettingsTab::general);
    for (TabButton* b : v.tabButtons()) {
        EXPECT_EQ(b->fit().width, b->sizeHint().width());
        EXPECT_EQ(b->fit().font, v.tabButtons().first()->fit().font);
    }
    // Four buttons with three gaps of 4 px must fit into 460 px, so widestButton can be at most
    // (460 - 12) / 4 = 112. Raising it beyond that means raising the view's least width too.
    EXPECT_LE(4 * TabButton::widestButton + 3 * 4, 460);
}

TEST_F(SettingsViewTest, TabBarAtMinimumWidth) {
    SettingsView& v = open(SettingsTab::general);
    v.resize(460, 320);
    settle();
    // The bar is centred: four 84 px buttons and three 4 px gaps take 348 px, which leaves (460 -
    // 348) / 2 = 56 on the left. Each further button starts 84 + 4 = 88 px later.
    const int want[] = {56, 144, 232, 320};
    for (int i = 0; i < 4; ++i) {
        TabButton* b = v.tabButtons()[i];
        EXPECT_EQ(b->mapTo(&v, QPoint(0, 0)).x(), want[i]);
        EXPECT_EQ(b->width(), 84);
    }
    // Selection wins over hovering.
    TabButton* selected = v.tabButtons()[0];
    TabButton* other = v.tabButtons()[1];
    // The events are sent straight to the buttons, so the result doesn't depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(selected, &enter);
    QCoreApplication::sendEvent(other, &enter);
    EXPECT_DOUBLE_EQ(selected->fillOpacity(), 0.1);
    EXPECT_DOUBLE_EQ(other->fillOpacity(), 0.05);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(other, &leave);
    EXPECT_DOUBLE_EQ(other->fillOpacity(), 0.0);
}

// Opening Settings, going through every tab and closing it leaves every file as it was,
// also when the stored values are not the first choices of their pickers and the pinned
// drive is not connected.
TEST_F(SettingsViewTest, OpenAndCloseWritesNothing) {
    settings->setInterval(60);
    settings->setUnit(TempUnit::fahrenheit);
    settings->setMenubarStyle(MenubarStyle::iconOnly);
    settings->setMenubarMode(MenubarMode::pinned);
    settings->setPinnedDriveID(QStringLiteral("gone-drive"));
    settings->setListSort(ListSort::byTemperature);
    settings->setHoverOpen(false);
    // Writes still pending from the setters must land before the snapshot, or they would look like
    // changes made by the view.
    settle();
    const QMap<QString, QString> before = filesUnder(folder.path());
    // Two empty maps would compare equal and prove nothing.
    ASSERT_FALSE(before.isEmpty());

    SettingsView& v = open(SettingsTab::general);
    auto* pinned = child<QComboBox>(&v, "pinnedDrivePicker");
    EXPECT_EQ(pinned->count(), 3);
    // No entry matches the stored key, so nothing is selected. Falling back to the first entry
    // would show a choice the user never made and could end up stored.
    EXPECT_EQ(pinned->currentIndex(), -1);
    // Refilling the picker changes its index from code, and that must not be taken for a choice by
    // the user.
    store->replaceDrives(diagnostics::fixtureTwinDrives()); // a refresh while it is open
    settle();
    // Goes through the enum and not the buttons, so the support pane is covered as well.
    for (SettingsTab tab : EnumInfo<SettingsTab>::all) {
        v.selectTab(tab);
        settle();
    }
    v.selectTab(SettingsTab::general);
    settle();
    // The view is destroyed before the files are compared, so anything written on closing would be
    // caught too.
    view.reset();
    settle();
    EXPECT_EQ(filesUnder(folder.path()), before);
}

TEST_F(SettingsViewTest, PickersWriteTheUsersChoice) {
    SettingsView& v = open(SettingsTab::general);
    // Taken before the loop, because the last case sorts the list by temperature and index 1 may
    // then be another drive.
    const QString second = store->drives()[1].settingsKey();
    struct Case {
        const char* picker;
        int index;
        const char* key;
        QVariant want;
    };
    // The order matters: the mode becomes "pinned" before a drive is picked, since the drive row
    // shows only in that mode, and the sort comes last because it reorders the store's drives.
    const Case cases[] = {
        {"intervalPicker", 1, "refreshInterval", 10},
        {"menubarStylePicker", 2, "menubarStyle", "iconOnly"},
        {"menubarModePicker", 1, "menubarMode", "pinned"},
        {"pinnedDrivePicker", 1, "pinnedDrive", second},
        {"listSortPicker", 1, "listSort", "byTemperature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picker);
        choose(child<QComboBox>(&v, c.picker), c.index);
        EXPECT_EQ(prefs->value(QLatin1String(c.key)), c.want);
    }
    // The list is in the new order at once, hottest first.
    EXPECT_EQ(store->drives().first().reading->tempC, 67);

    auto* unit = child<SegmentedPicker>(&v, "unitPicker");
    QTest::mouseClick(unit->segment(1), Qt::LeftButton);
    EXPECT_EQ(prefs->value(QStringLiteral("tempUnit")), "fahrenheit");

    auto* hover = child<QCheckBox>(&v, "hoverToggle");
    auto* hint = child<TextLabel>(&v, "hoverHint");
    EXPECT_TRUE(hover->isChecked());
    // isVisible is true only when every ancestor is shown too, so this relies on open() having
    // shown the view.
    EXPECT_FALSE(hint->isVisible());
    QTest::mouseClick(hover, Qt::LeftButton);
    EXPECT_EQ(prefs->value(QStringLiteral("hoverOpen")), false);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Panel opens only on click");

    auto* launch = child<QCheckBox>(&v, "launchAtLoginToggle");
    QTest::mouseClick(launch, Qt::LeftButton);
    EXPECT_EQ(prefs->value(QStringLiteral("launchAtLogin")), true);
    // The entry path was set in SetUp to lie in the temporary folder, so the user's own autostart
    // folder isn't touched.
    EXPECT_TRUE(QFile::exists(settings->loginItem().entryPath()));
    EXPECT_TRUE(launch->isChecked());
}

TEST_F(SettingsViewTest, WhichDriveRow) {
    QList<Drive> drives = diagnostics::fixtureTwinDrives();
    drives.append(diagnostics::sampleDrives().first());
    store->replaceDrives(drives);
    // A drive that is switched off still has to be offered, which is why the picker is expected to
    // hold all three below.
    settings->setEnabled(false, store->drives()[2]); // switched off in the Disks pane
    SettingsView& v = open(SettingsTab::general);
    auto* row = child<QWidget>(&v, "pinnedDriveRow");
    auto* mode = child<QComboBox>(&v, "menubarModePicker");
    EXPECT_FALSE(row->isVisible());

    choose(mode, 1);
    settle();
    ASSERT_TRUE(row->isVisible());
    // Directly below "Temperature from".
    QWidget* modeRow = mode->parentWidget();
    // QRect::bottom() is top + height - 1, so 1 is added to reach the first pixel below the row. A
    // row at y 100 with height 24 has bottom 123, and the next one starts at 124 plus the spacing.
    EXPECT_EQ(row->y(), modeRow->geometry().bottom() + 1 + Theme::spacing);

    auto* picker = child<QComboBox>(&v, "pinnedDrivePicker");
    ASSERT_EQ(picker->count(), 3);
    for (int i = 0; i < 3; ++i) {
        const Drive& d = store->drives()[i];
        // Each item carries the drive's settings key as its data, in the store's order, so a
        // choice is identified by key and not by its label.
        EXPECT_EQ(picker->itemData(i).toString(), d.settingsKey());
        EXPECT_EQ(picker->itemText(i), GeneralPane::pinnedDriveLabel(*settings, d));
    }
    EXPECT_TRUE(picker->itemText(0).contains(QStringLiteral(" · ")));

    choose(mode, 0);
    settle();
    EXPECT_FALSE(row->isVisible());
}

// Two built-in drives are two choices: picking the second pins it, and the tray follows it.
TEST_F(SettingsViewTest, WhichDriveTellsBuiltInDrivesApart) {
    const Drive system = diagnostics::fixtureInternalDrive();
    // Starts as a copy of the system drive, so both are internal and differ only in the fields set
    // here.
    Drive other = system;
    other.id = QStringLiteral("nvme1n1");
    other.model = QStringLiteral("Samsung SSD 990 PRO 2TB");
    other.volume = QStringLiteral("Games");
    other.serial = QStringLiteral("S7DNNJ0W");
    other.isSecondaryInternal = true;
    // A tray that followed the hottest drive would show the other one, so the last check can pass
    // only through the pin.
    other.reading->tempC = 40; // cooler than the system's drive
    store->replaceDrives({system, other});
    settings->setMenubarMode(MenubarMode::pinned);
    SettingsView& v = open(SettingsTab::general);

    auto* picker = child<QComboBox>(&v, "pinnedDrivePicker");
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->itemText(1), "Games");
    choose(picker, 1);
    settle();
    // The key of this second internal drive is built from its serial number, which keeps it
    // distinct from the system's drive.
    EXPECT_EQ(prefs->value(QStringLiteral("pinnedDrive")), "internal:sn:S7DNNJ0W");
    EXPECT_EQ(picker->currentIndex(), 1);
    ASSERT_TRUE(store->menubarDrive());
    EXPECT_EQ(store->menubarDrive()->id, "nvme1n1");
}

TEST_F(SettingsViewTest, AboutRowClickAnywhere) {
    SettingsView& v = open(SettingsTab::general);
    auto* row = child<QAbstractButton>(&v, "aboutRow");
    auto* version = child<QWidget>(&v, "aboutRowVersion");
    EXPECT_GE(row->height(), 40);
    // Between the title and the version, and on the version itself.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(version->x() - 4, row->height() / 2));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(version->x() + 2, 3));
    EXPECT_EQ(aboutShown, 2);
}

TEST_F(SettingsViewTest, LaunchAtLoginFailureShowsTheSystemsState) {
    // The autostart folder cannot be made: a file stands where it would go.
    QFile blocker(folder.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path leads through "blocked", which is a regular file, so no folder can be created below
    // it. Unlike removed write permission, this also fails for a privileged user.
    makeModels(LoginItem(QStringLiteral("/usr/bin/brelo"),
                         folder.filePath(QStringLiteral("blocked/autostart/brelo.desktop"))));
    SettingsView& v = open(SettingsTab::general);
    auto* launch = child<QCheckBox>(&v, "launchAtLoginToggle");
    QTest::mouseClick(launch, Qt::LeftButton);
    settle();
    // The click itself ticks the box, so it has to be set back once the entry couldn't be written.
    EXPECT_FALSE(launch->isChecked());
    EXPECT_FALSE(settings->launchAtLogin());
}

TEST(AboutViewTest, TextsLinkAndEscape) {
    test::viewApp();
    QList<QUrl> opened;
    int closed = 0;
    // The callbacks count closings and collect addresses, so no mail program is started by the
    // test.
    AboutView about([&] { ++closed; }, nullptr, [&](const QUrl& url) { opened.append(url); });
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    EXPECT_EQ(about.width(), 300);

    QStringList texts;
    for (TextLabel* label : about.findChildren<TextLabel*>())
        texts << label->text();
    // The labels come in the order of the widget tree, so this checks their sequence as well as
    // their wording. The contact address is missing from the list because it is a button, not a
    // TextLabel.
    EXPECT_EQ(texts, QStringList({"Brelo", "1.4.0 (140)", "External drive temperature monitoring",
                                  "Reads NVMe health logs natively", "Contact",
                                  QString::fromUtf8(build::copyright)}));

    PlainTextButton* link = about.contactButton();
    EXPECT_EQ(link->label(), QString::fromUtf8(build::contactAddress));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    // In the accent like every other link, not the palette's plain link blue.
    EXPECT_EQ(link->resolvedColor(), PlainTextButton::accent(link->palette()));
    EXPECT_FALSE(about.hoveringMail());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_TRUE(about.hoveringMail());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_FALSE(about.hoveringMail());

    QTest::mouseClick(link, Qt::LeftButton);
    // Comparing the whole list also proves that one click opens the address just once.
    EXPECT_EQ(opened, QList<QUrl>({QUrl("mailto:" + QString::fromUtf8(build::contactAddress))}));

    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

TEST(AboutViewTest, IconAndContactFallbacks) {
    test::viewApp();
    QImage named(8, 8, QImage::Format_ARGB32);
    named.fill(Qt::red);
    QPixmap appPixmap(8, 8);
    appPixmap.fill(Qt::blue);
    using Source = AboutView::IconSource;
    // The order of preference is the named image, then the application's icon, then the glyph. A
    // null image or icon counts as absent and passes the choice on to the next.
    EXPECT_EQ(AboutView::iconSource(named, QIcon(appPixmap)), Source::namedImage);
    EXPECT_EQ(AboutView::iconSource(QImage(), QIcon(appPixmap)), Source::applicationIcon);
    EXPECT_EQ(AboutView::iconSource(QImage(), QIcon()), Source::glyph);

    // Without an icon of its own the view shows the glyph inset by 14 px.
    AboutView about({});
    // The pixel check below makes sense only for the glyph, so the test stops here if the
    // application has an icon.
    ASSERT_EQ(about.shownIconSource(), Source::glyph);
    // Lays the view out without showing it, so the icon has its final size before the picture is
    // made to match.
    about.adjustSize();
    QWidget* icon = about.findChild<QWidget*>(QStringLiteral("aboutIcon"));
    ASSERT_NE(icon, nullptr);
    QImage picture(icon->size(), QImage::Format_ARGB32);
    // A new QImage has undefined content, and leftover pixels would be counted as ink.
    picture.fill(Qt::transparent);
    // Empty flags switch off the default window background and children, so only what the icon
    // paints itself reaches the picture.
    icon->render(&picture, {}, {}, QWidget::RenderFlags());
    int inkInside = 0, inkOutside = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) == 0)
                continue;
            // An inset of 14 px in a 64 px icon leaves x and y from 14 to 49, a square of 36 by 36
            // pixels.
            const bool inside = x >= 14 && x < 50 && y >= 14 && y < 50;
            ++(inside ? inkInside : inkOutside);
        }
    // The square has 1296 pixels, so more than 100 with ink shows that a glyph was drawn, without
    // depending on its exact shape.
    EXPECT_GT(inkInside, 100);
    EXPECT_EQ(inkOutside, 0);

    EXPECT_EQ(AboutView::contactURL(QStringLiteral("a@b.example")), QUrl("mailto:a@b.example"));
    // "%zz" isn't a valid percent escape, so no address can be formed and the result falls back to
    // a bare mailto link.
    EXPECT_EQ(AboutView::contactURL(QStringLiteral("a b%zz")), QUrl("mailto:"));
}
