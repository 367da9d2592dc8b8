// The panel's views on the offscreen platform: rows, detail, empty state, footer, the panel's
// choice of content, its sizes, and rows kept across a republished list.
#include "AppStore.h"
#include "DriveDetail.h"
#include "DriveList.h"
#include "Fixtures.h"
#include "FooterBar.h"
#include "PanelView.h"
#include "PreferenceStore.h"
#include "Settings.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Texts.h"
#include "Theme.h"
#include "ViewTestApp.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>

using namespace brelo;
using namespace brelo::diagnostics;

namespace {

// Puts the panel's widgets through fixture drives and checks the texts, colours, sizes and
// dividers they end up with, without reading hardware. Rig ties it together: it builds an AppStore
// over two fakes that find and read nothing, so drives get in through replaceDrives, and its
// panel() publishes a list, then builds, sizes and shows a PanelView on that store. Tests then
// click, scroll, send events or publish again and look at the widgets. Checks of one widget build
// a DriveList, DriveDetail or FooterBar directly. The application object must exist before any
// widget, which Rig or test::viewApp() sees to.
class NoDiscovery : public DriveDiscovery {
public:
    QList<DetectedDevice> enumerate() override {
        ++calls;
        return {};
    }
    QMap<QString, VolumeUsage> usedCapacities(const QList<DetectedDevice>&) override { return {}; }
    std::atomic<int> calls{0};
};

class NoReader : public DriveReader {
public:
    // Fails whatever the argument, so a refresh started by a test can run to its end without
    // opening a device.
    ReadResult read(const QString&) override {
        ++calls;
        return ReadFailure::notNVMe();
    }
    std::atomic<int> calls{0};
};

// Settings on a fresh domain and a store that never touches real drives.
struct Rig {
    PreferenceStore preferences{QStringLiteral("brelo.test.panel")};
    std::unique_ptr<Settings> settings;
    std::shared_ptr<NoDiscovery> discovery = std::make_shared<NoDiscovery>();
    std::shared_ptr<NoReader> reader = std::make_shared<NoReader>();
    std::unique_ptr<AppStore> store;
    // Counts passStarted signals, which lets a test tell a refresh that was asked for from one
    // that started by itself.
    int passes = 0;

    Rig() {
        // Comes before anything else in the body, since Qt aborts when a widget is built with no
        // application object.
        test::viewApp();
        // Clears what an earlier run that died before its destructor may have left. It must come
        // before Settings is built, or the old values could be loaded as if they were the
        // defaults.
        preferences.removePersistentDomain();
        settings = std::make_unique<Settings>(preferences);
        AppStore::Parts parts;
        // The Rig keeps its own shared pointers to both fakes, so they live at least as long as
        // the store that uses them.
        parts.reader = reader;
        parts.discovery = discovery;
        // Without this the machine's own devices coming and going could disturb the lists a test
        // has published.
        parts.watchDevices = false;
        store = std::make_unique<AppStore>(*settings, false, parts);
        // The lambda holds this, which is fine because the connection ends with its sender, and
        // the destructor drops the store while the Rig is still whole.
        QObject::connect(store.get(), &AppStore::passStarted, [this] { ++passes; });
    }
    // Takes things down in reverse order of building: the store was made from the settings, so it
    // goes first. The domain is cleared last, so nothing written while the other two are torn down
    // stays behind for the next Rig, which uses the same domain name.
    ~Rig() {
        store.reset();
        settings.reset();
        preferences.removePersistentDomain();
    }
    // Publishes the drives before the view is built, so the panel's first layout already has them.
    // The view refers to this Rig's store, settings and counter, so it must be destroyed before
    // the Rig; declaring it after the Rig in a test does that.
    std::unique_ptr<PanelView> panel(const QList<Drive>& drives, const QString& opened = {}) {
        store->replaceDrives(drives, opened);
        auto view = std::make_unique<PanelView>(*store, *settings, [this] { ++settingsOpened; });
        // show() still polishes the widgets and lays them out, but no window appears.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(view->sizeHint());
        view->show();
        // Delivers the layout and show events that were posted, so that heights and positions are
        // settled when a test measures them.
        QCoreApplication::processEvents();
        return view;
    }
    int settingsOpened = 0;
};

// Works on a copy and needs a drive that has a reading. The sensors are cleared because the
// highest sensor is what gets shown: the sample with tempC 38 and sensors 43 and 38 reads as 43.
// With none left, celsius alone decides.
Drive withTemperature(Drive d, int64_t celsius) {
    d.reading->tempC = celsius;
    d.reading->sensors.clear();
    return d;
}

// The row's temperature level as drawn.
QColor inkOf(TextLabel* label) { return label->resolvedColor(); }

} // namespace

TEST(PanelViews, RowsShowNamesSubtitlesAndTemperatures) {
    Rig rig;
    const Drive base = sampleDrives().first();
    struct Case {
        Drive drive;
        const char* temperature; // empty: no reading
        TemperatureLevel level;
    };
    Drive sensors = base; // tempC 38, sensors 43 and 38
    Drive unreadable = base;
    unreadable.reading.reset();
    unreadable.failure = ReadFailure::noTemperature().message();
    // The values sit on the edges of the levels: 64 is still normal, 65 is the first amber and 75
    // the first red, so both thresholds count as reached when met exactly. The list takes them
    // from fresh settings, so the defaults must be 65 and 75.
    const Case cases[] = {
        {withTemperature(base, 64), "64", TemperatureLevel::normal},
        {withTemperature(base, 65), "65", TemperatureLevel::amber},
        {withTemperature(base, 75), "75", TemperatureLevel::red},
        {sensors, "43", TemperatureLevel::normal},
        {unreadable, "", TemperatureLevel::none},
    };
    DriveList list(*rig.settings);
    for (const Case& c : cases) {
        list.setDrives({c.drive}, TempUnit::celsius);
        // value(0) gives a null pointer for an empty list where an index would be out of range, so
        // a missing row fails the check below instead of crashing.
        DriveRow* row = list.rows().value(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Lexar SSD ARES 2TB"));
        EXPECT_TRUE(row->subtitleLabel()->text().startsWith(QStringLiteral("DataStore")));
        if (*c.temperature) {
            EXPECT_EQ(row->temperatureLabel()->text(), QString::fromUtf8(c.temperature));
            EXPECT_TRUE(row->noReadingSign()->isHidden());
            // A normal temperature uses the plain primary ink. For the other levels the expected
            // colour is worked out from the threshold itself, 75 for red and 65 for amber, and
            // from the row's own palette, so the check holds in light and dark themes.
            const QColor want = c.level == TemperatureLevel::normal
                                    ? Theme::primary(row->palette())
                                    : temperatureColor(c.level == TemperatureLevel::red ? 75 : 65,
                                                       65, 75, row->palette());
            EXPECT_EQ(inkOf(row->temperatureLabel()), want) << c.temperature;
        } else {
            EXPECT_FALSE(row->noReadingSign()->isHidden());
            EXPECT_TRUE(row->subtitleLabel()->text().contains(QStringLiteral("Unreadable")));
            // The mark after the name stands for trouble found in a reading; a drive with no
            // reading at all shows the no-reading sign instead.
            EXPECT_TRUE(row->nameWarning()->isHidden());
        }
    }

    // Fahrenheit: 43 °C is 109, still followed by the bare degree sign.
    list.setDrives({sensors}, TempUnit::fahrenheit);
    // 43 × 9 / 5 + 32 is 109.4, shown as 109. It is the highest sensor that is converted, not
    // tempC, whose 38 would give 100.
    EXPECT_EQ(list.rows()[0]->temperatureLabel()->text(), QStringLiteral("109"));
    EXPECT_TRUE(list.rows()[0]->accessibleName().endsWith(QStringLiteral("109°")));

    // Trouble mark after the name.
    Drive sick = base;
    // A single media error is enough to raise the mark.
    sick.reading->mediaErrors = 1;
    list.setDrives({sick}, TempUnit::celsius);
    EXPECT_FALSE(list.rows()[0]->nameWarning()->isHidden());

    // Twins carry their serials' ends; the built-in drive is smaller and quieter.
    const QList<Drive> twins = fixtureTwinDrives();
    rig.store->replaceDrives(twins);
    // The list gets what the store hands back, not the fixture itself, so the subtitles are
    // checked on drives that have been through replaceDrives.
    list.setDrives(rig.store->drives(), TempUnit::celsius);
    EXPECT_TRUE(list.rows()[0]->subtitleLabel()->text().contains(QStringLiteral("2202")));
    EXPECT_TRUE(list.rows()[1]->subtitleLabel()->text().contains(QStringLiteral("3A19")));
    list.setDrives(fixtureListWithInternal(), TempUnit::celsius);
    DriveRow* internal = list.rows()[0];
    EXPECT_DOUBLE_EQ(internal->nameLabel()->font().pointSizeF(), Theme::font(12.5).pointSizeF());
    EXPECT_DOUBLE_EQ(internal->temperatureLabel()->font().pointSizeF(),
                     Theme::font(18).pointSizeF());
    EXPECT_EQ(internal->temperatureLabel()->font().weight(), QFont::Light);
    EXPECT_DOUBLE_EQ(list.rows()[1]->temperatureLabel()->font().pointSizeF(),
                     Theme::font(22).pointSizeF());
    // Every row but the last has a divider.
    EXPECT_TRUE(list.rows()[0]->showsDivider());
    EXPECT_TRUE(list.rows()[1]->showsDivider());
    EXPECT_FALSE(list.rows()[2]->showsDivider());
}

// What a screen reader calls a row says each thing once: a built-in drive known by its model
// on both lines (no volume label) says the model once; an alias equal to the volume label is
// said once.
TEST(PanelViews, RowNamesSayEachThingOnce) {
    Drive labelled = fixtureInternalDrive();
    Drive unlabelled = labelled;
    unlabelled.volume.reset();
    Drive external = sampleDrives().first();
    const struct {
        // A reference, so the drives declared above must outlive this table.
        const Drive& drive;
        QString shownName;
        QString spoken;
    } cases[] = {
        {unlabelled, unlabelled.model, "APPLE SSD AP0512Z, 500 GB, Built-in, 44°"},
        {labelled, *labelled.volume, "Macintosh HD, APPLE SSD AP0512Z, 500 GB, Built-in, 44°"},
        {external, external.model, "Lexar SSD ARES 2TB, DataStore, 2.0 TB, 43°"},
        {external, *external.volume, "DataStore, 2.0 TB, 43°"},
    };
    // The temperature comes from peak(), which is dereferenced here, so every drive in the table
    // needs a reading. The 43 of the external drive is again its highest sensor.
    for (const auto& c : cases)
        EXPECT_EQ(DriveRow::spokenName(c.drive, c.shownName,
                                       QString::number(*c.drive.peak()) + QStringLiteral("°")),
                  c.spoken);
}

TEST(PanelViews, DetailOfExternalBuiltInSickAndBrokenDrives) {
    // Not used again by name: its constructor creates the application that the widget below needs.
    Rig rig;
    DriveDetail detail;
    // Gives the labels of the rows in use, in display order. isHidden() asks for a row's own flag;
    // isVisible() would be false for all of them, because detail itself is never shown.
    auto shownRows = [&] {
        QStringList out;
        for (StatRow* row : {detail.spaceRow(), detail.healthRow(), detail.lifeRow(),
                             detail.writtenRow(), detail.powerOnRow()})
            if (!row->isHidden())
                out << row->label()->text();
        return out;
    };
    const QStringList allRows{"Space used", "Health", "Life used", "Total written",
                              "Power-on time"};

    const Drive external = sampleDrives().first();
    // After the drive, its name and the unit come the amber and red thresholds, then whether the
    // back button is offered.
    detail.setContent(external, external.model, TempUnit::celsius, 65, 75, true);
    EXPECT_FALSE(detail.backButton()->isHidden());
    EXPECT_EQ(detail.heroTemperature()->text(), QStringLiteral("43"));
    EXPECT_EQ(detail.heroUnit()->text(), QStringLiteral("°C"));
    EXPECT_EQ(detail.sensorsLabel()->text(), QStringLiteral("Sensors 43°C · 38°C"));
    EXPECT_EQ(shownRows(), allRows);
    EXPECT_EQ(detail.healthRow()->value()->text(), QStringLiteral("Normal · Spare 100%"));
    EXPECT_EQ(detail.writtenRow()->value()->text(), QStringLiteral("55.9 GB"));
    // A count too large for 64 bits of bytes stays at the largest amount, never wraps round.
    Drive worn = external;
    // An NVMe data unit is 1000 blocks of 512 bytes. This count still fits after the factor of
    // 1000 but is about 512 times too large after both, so an unchecked product would wrap to some
    // smaller, believable amount.
    worn.reading->unitsWritten = std::numeric_limits<uint64_t>::max() / 1000;
    detail.setContent(worn, worn.model, TempUnit::celsius, 65, 75, true);
    EXPECT_EQ(detail.writtenRow()->value()->text(),
              formatBytes(std::numeric_limits<uint64_t>::max()));
    EXPECT_TRUE(detail.headerWarning()->isHidden());

    // The built-in drive reports wear and spare like any other drive.
    const Drive builtIn = fixtureInternalDrive();
    detail.setContent(builtIn, *builtIn.volume, TempUnit::fahrenheit, 65, 75, false);
    EXPECT_TRUE(detail.backButton()->isHidden());
    EXPECT_EQ(shownRows(), allRows);
    EXPECT_TRUE(detail.healthRow()->value()->text().contains(QStringLiteral("Spare")));
    EXPECT_EQ(detail.heroUnit()->text(), QStringLiteral("°F"));
    // 44 °C is 111.2 °F, shown without the fraction.
    EXPECT_EQ(detail.heroTemperature()->text(), QStringLiteral("111"));

    Drive sick = external;
    sick.usedBytes.reset();
    sick.reading->mediaErrors = 3;
    // Six values, out of order: the label sorts them from the highest down and stops after four,
    // so 48 and 47 are left out. The large figure takes the 71, although tempC says 67.
    sick.reading->sensors = {66, 71, 50, 49, 48, 47};
    sick.reading->tempC = 67;
    detail.setContent(sick, sick.model, TempUnit::celsius, 65, 75, true);
    EXPECT_FALSE(detail.headerWarning()->isHidden());
    EXPECT_EQ(detail.heroTemperature()->text(), QStringLiteral("71"));
    EXPECT_EQ(detail.sensorsLabel()->text(),
              QStringLiteral("Sensors 71°C · 66°C · 50°C · 49°C"));
    // With no used bytes the space row, first in the list, is hidden rather than shown empty; the
    // others stay.
    EXPECT_EQ(shownRows(), allRows.mid(1));
    // Amber as text: the design colour where it reads, else a darker step of it.
    EXPECT_EQ(detail.healthRow()->value()->resolvedColor(), Theme::amberText(detail.palette()));
    // 71 lies between the thresholds of 65 and 75, so the figure is amber, while the health text
    // is amber on account of the media errors.
    EXPECT_EQ(detail.heroTemperature()->resolvedColor(), Theme::amberText(detail.palette()));
    sick.reading->sensors.clear();
    detail.setContent(sick, sick.model, TempUnit::celsius, 65, 75, true);
    EXPECT_EQ(detail.sensorsLabel()->text(), QStringLiteral("Single sensor"));

    const Drive broken = fixtureBrokenDrive().last();
    detail.setContent(broken, broken.model, TempUnit::celsius, 65, 75, true);
    EXPECT_TRUE(detail.readingBody()->isHidden());
    EXPECT_FALSE(detail.unreadableBody()->isHidden());
    EXPECT_EQ(detail.failureLabel()->text(), ReadFailure::noTemperature().message());
    // Plain text keeps Qt from reading a message that happens to contain tags as markup.
    EXPECT_EQ(detail.failureLabel()->textFormat(), Qt::PlainText);
    Drive bare = broken;
    // With no failure recorded the view falls back on a general sentence, so the unreadable page
    // is never left without an explanation.
    bare.failure.reset();
    bare.volume.reset();
    detail.setContent(bare, bare.model, TempUnit::celsius, 65, 75, true);
    EXPECT_EQ(detail.failureLabel()->text(), QStringLiteral("This drive doesn't expose SMART data."));
    EXPECT_EQ(detail.recognizedLabel()->text(), QStringLiteral("Disk recognized: disk14"));
}

TEST(PanelViews, PanelChoosesItsContent) {
    struct Case {
        const char* what;
        QList<Drive> drives;
        const char* opened;
        const char* content;
        bool back;
    };
    Drive hidden = sampleDrives().first();
    hidden.enabled = false;
    QList<Drive> firstHidden = sampleDrives();
    firstHidden[0].enabled = false;
    // A detail page needs an opened drive that is both present and switched on; otherwise the
    // panel falls back to the list, or to the empty state when no enabled drive is left. The back
    // button appears only when there is a list to return to, so a lone drive has none.
    const Case cases[] = {
        {"lone drive opened", {sampleDrives().first()}, "disk4", "detail", false},
        {"opened among three", sampleDrives(), "disk6", "detail", true},
        {"three, none opened", sampleDrives(), "", "list", false},
        {"opened drive is switched off", firstHidden, "disk4", "list", false},
        {"opened drive is gone", sampleDrives(), "disk99", "list", false},
        {"every drive switched off", {hidden}, "disk4", "empty", false},
        {"no drives", {}, "", "empty", false},
    };
    for (const Case& c : cases) {
        // A new Rig for each case, so neither the opened drive nor any setting carries over from
        // the one before.
        Rig rig;
        auto panel = rig.panel(c.drives, QString::fromUtf8(c.opened));
        ASSERT_NE(panel->content(), nullptr) << c.what;
        EXPECT_EQ(panel->content()->objectName(), QString::fromUtf8(c.content)) << c.what;
        // The detail view can be asked for even while another view is the content, so its button
        // counts only when the detail is what the panel shows.
        const bool back =
            panel->content() == panel->detail() && !panel->detail()->backButton()->isHidden();
        EXPECT_EQ(back, c.back) << c.what;
        // Falling back does not clear the choice: with "disk99" opened the list is shown, yet the
        // store still holds that id.
        EXPECT_EQ(rig.store->openedID(), QString::fromUtf8(c.opened)) << c.what;
        EXPECT_EQ(panel->width(), 300) << c.what;
        EXPECT_FALSE(panel->footer()->isHidden()) << c.what;
    }

    // All switched off wins over scanning; nothing found otherwise.
    EXPECT_EQ(EmptyState::formFor(true, true), EmptyState::Form::allHidden);
    // The first argument says that a scan is running, the second that drives exist but are all
    // switched off.
    EXPECT_EQ(EmptyState::formFor(true, false), EmptyState::Form::scanning);
    EXPECT_EQ(EmptyState::formFor(false, false), EmptyState::Form::noneFound);
    Rig rig;
    auto panel = rig.panel({hidden});
    EXPECT_EQ(panel->emptyState()->form(), EmptyState::Form::allHidden);
    EXPECT_EQ(panel->emptyState()->findChild<TextLabel*>(QStringLiteral("emptyTitle"))->text(),
              QStringLiteral("All drives are hidden"));
}

TEST(PanelViews, ClicksOpenGoBackRefreshAndOpenSettings) {
    Rig rig;
    auto panel = rig.panel(sampleDrives());
    EXPECT_EQ(rig.passes, 0) << "building the panel reads nothing";
    DriveRow* second = panel->list()->rows()[1];
    // A click on the empty stretch between the name and the temperature.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(second->width() / 2, second->height() - 8));
    EXPECT_EQ(rig.store->openedID(), QStringLiteral("disk6"));
    EXPECT_EQ(panel->content(), panel->detail());
    QTest::mouseClick(panel->detail()->backButton(), Qt::LeftButton);
    EXPECT_TRUE(rig.store->openedID().isEmpty());
    EXPECT_EQ(panel->content(), panel->list());

    // The footer's parts are found by object name, so renaming one in the footer gives a null
    // pointer here.
    auto* refresh = panel->footer()->findChild<QAbstractButton*>(QStringLiteral("refreshButton"));
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(rig.passes, 1);
    // The checks from here to the spinner describe a pass still under way, so they stand before
    // the wait at the end, which lets it finish.
    EXPECT_TRUE(rig.store->refreshing());
    EXPECT_EQ(panel->footer()->statusText(), QStringLiteral("Refreshing…"));
    EXPECT_TRUE(refresh->isHidden());
    EXPECT_FALSE(panel->footer()->findChild<QWidget*>(QStringLiteral("spinner"))->isHidden());
    QTest::mouseClick(panel->footer()->findChild<QAbstractButton*>(QStringLiteral("settingsButton")),
                      Qt::LeftButton);
    // The button reaches the callback that Rig::panel() handed to the view, which does nothing but
    // count.
    EXPECT_EQ(rig.settingsOpened, 1);
    // Let the pass end before the store goes.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.store->busy(), 5000);
}

TEST(PanelViews, FooterTexts) {
    test::viewApp();
    const QDateTime at(QDate(2026, 5, 4), QTime(20, 59, 12));
    EXPECT_EQ(FooterBar::statusTextFor(at, false, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("Updated 20:59"));
    EXPECT_EQ(FooterBar::statusTextFor(at, false, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("Updated 8:59 PM"));
    // While refreshing, the text takes no account of the time, so no locale is needed.
    EXPECT_EQ(FooterBar::statusTextFor(at, true), QStringLiteral("Refreshing…"));
    FooterBar footer;
    auto* gear = footer.findChild<QAbstractButton*>(QStringLiteral("settingsButton"));
    EXPECT_EQ(gear->toolTip(), QStringLiteral("Settings…"));
    EXPECT_EQ(gear->accessibleName(), QStringLiteral("Settings…"));
}

TEST(PanelViews, HeightsFollowTheRows) {
    Rig rig;
    const QList<Drive> samples = sampleDrives();
    // Each of these panels is gone at the end of its statement; only the number is kept.
    const int empty = rig.panel({})->heightForWidth(300);
    const int one = rig.panel({samples.first()})->heightForWidth(300);
    const int three = rig.panel(samples)->heightForWidth(300);
    auto fivePanel = rig.panel(fixtureFiveDrives());
    const int five = fivePanel->heightForWidth(300);
    // Three rows less one leaves two, so half the difference is the height of a row. The next
    // check catches an odd difference, which the division would round away.
    const int row = (three - one) / 2;
    EXPECT_EQ(three - one, 2 * row);
    EXPECT_GE(row, DriveRow::minimumRowHeight);
    EXPECT_TRUE(fivePanel->list()->isScrolling());
    EXPECT_EQ(fivePanel->list()->scrollArea()->height(), DriveList::scrollHeight);
    // Five rows scroll inside the fixed height: the panel is the chrome plus 224.
    EXPECT_EQ(five - one, DriveList::scrollHeight - row);
    EXPECT_NE(empty, three);
    // Publishing four drives goes to the same store that fivePanel still shows, so every check on
    // five rows has to be done before this line.
    auto fourPanel = rig.panel(fixtureFiveDrives().mid(0, 4));
    EXPECT_FALSE(fourPanel->list()->isScrolling());
    for (DriveRow* r : fourPanel->list()->rows())
        EXPECT_GE(r->height(), DriveRow::minimumRowHeight);
}

// The row whose bottom meets the bottom of the scroll view leaves its divider to the panel's
// own line below, wherever the list is scrolled to; every other row but the last keeps its own.
TEST(PanelViews, NoRowDividerOnThePanelsLineBelowTheScrollView) {
    Rig rig;
    auto panel = rig.panel(fixtureFiveDrives());
    DriveList* list = panel->list();
    ASSERT_TRUE(list->isScrolling());
    QWidget* viewport = list->scrollArea()->viewport();
    const int rowHeight = list->rows()[0]->height();
    // The top, half a row down, exactly one row down, and the very end: the scroll bar cuts 10000
    // down to its maximum.
    for (const int scrolled : {0, rowHeight / 2, rowHeight, 10000}) {
        SCOPED_TRACE(scrolled);
        list->scrollArea()->verticalScrollBar()->setValue(scrolled);
        QCoreApplication::processEvents();
        int atBottom = 0;
        for (DriveRow* row : list->rows()) {
            // The row's lower edge in the viewport's coordinates, so it moves up as the list is
            // scrolled down.
            const int bottom = row->mapTo(viewport, QPoint(0, row->height())).y();
            // One pixel of slack: in a view 224 high, a bottom at 223 or 224 counts as meeting the
            // edge.
            const bool meets = bottom >= viewport->height() - 1 && bottom <= viewport->height();
            atBottom += meets;
            // Asks for the edges really drawn. showsDivider() depends on the row's place in the
            // list and stays true for a row that gives up its line at the edge, hence the two are
            // compared.
            const bool drawn = dividers(row) & Qt::BottomEdge;
            EXPECT_EQ(drawn, row->showsDivider() && !meets) << row->drive().id.toStdString();
        }
        // Whole rows at the top and at the bottom end on the view's edge; halfway, none does.
        EXPECT_EQ(atBottom, scrolled == rowHeight / 2 ? 0 : 1);
    }
}

TEST(PanelViews, RepublishedListKeepsRowsAndHover) {
    Rig rig;
    auto panel = rig.panel(sampleDrives());
    // Pointers, so the comparisons below hold only if the very same row widgets are still there in
    // the same order.
    const QList<DriveRow*> before = panel->list()->rows();
    DriveRow* second = before[1];
    // Sent by hand, so the test does not depend on where the pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), second->mapToGlobal(QPointF(10, 10)));
    QCoreApplication::sendEvent(second, &enter);
    ASSERT_TRUE(second->hovering());

    // The store publishes an equal list after a pass, then one with a new temperature.
    rig.store->replaceDrives(sampleDrives());
    EXPECT_EQ(panel->list()->rows(), before);
    EXPECT_TRUE(second->hovering());
    QList<Drive> warmer = sampleDrives();
    warmer[1].reading->tempC = 60;
    // Without this a sensor above 60 could be shown in place of the new value.
    warmer[1].reading->sensors.clear();
    rig.store->replaceDrives(warmer);
    EXPECT_EQ(panel->list()->rows(), before);
    EXPECT_EQ(second->temperatureLabel()->text(), QStringLiteral("60"));
    // A row rebuilt for the new temperature would have had no enter event and would lose its hover
    // under a pointer that never moved.
    EXPECT_TRUE(second->hovering());

    // The hover tint is painted.
    const QImage hovered = second->grab().toImage();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(second, &leave);
    // Same row, same data and same size as the first picture, so hovering is the only thing that
    // differs.
    const QImage plain = second->grab().toImage();
    EXPECT_NE(hovered.pixel(5, 5), plain.pixel(5, 5));
}

TEST(PanelViews, SettingChangesReachTheRows) {
    Rig rig;
    auto panel = rig.panel(sampleDrives());
    // No list is published after this: the panel has to pick up the change from the settings and
    // redraw its rows.
    rig.settings->setUnit(TempUnit::fahrenheit);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->list()->rows()[0]->temperatureLabel()->text(), QStringLiteral("109"));
    // The alias holds both tags and Chinese characters. It must come out letter for letter, which
    // the plain text format checked below ensures; rich text would swallow the tags and show the
    // name in bold.
    rig.settings->setAlias(QStringLiteral("<b>工作盘</b>"), sampleDrives()[1]);
    QCoreApplication::processEvents();
    TextLabel* name = panel->list()->rows()[1]->nameLabel();
    EXPECT_EQ(name->text(), QStringLiteral("<b>工作盘</b>"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}
