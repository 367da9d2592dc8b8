// The panel's open/close controller over a scriptable surface (drops, withheld notices,
// leftovers), the real panel window's notices, click and hover routing, and placement.
#include "AppDelegate.h"
#include "AppPanel.h"
#include "AppStore.h"
#include "Fixtures.h"
#include "HeldStore.h"
#include "PanelController.h"
#include "DriveList.h"
#include "PanelPlacement.h"
#include "PanelView.h"
#include "PanelWindow.h"
#include "PreferenceStore.h"
#include "Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QWindow>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

using namespace brelo;

namespace {

// Built on the first call and handed back by later ones, so a test can call it without caring
// which test ran first. argc and argv are static because QApplication goes on referring to them
// for as long as it lives.
QApplication& app() {
    static int argc = 1;
    static char name[] = "test_panel";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a GUI application torn down among the static destructors crashes.
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

// Runs the event loop for at least ms of real time so that timers can fire, mostly to show that
// something does not happen. A zero or negative ms returns at once, which matters to callers that
// pass a difference such as 900 minus the time already gone.
void pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Checks done before handling events, so a condition that already holds costs no time, and asks it
// once more at the end, so the result is the state on return even after a timeout. Since done runs
// repeatedly, it must not change what it looks at.
bool pumpUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// A panel surface whose behaviour the test decides.
struct FakeSurface : PanelSurface {
    bool shown = false;
    int dropShows = 0;           // the next n shows do nothing
    // The surface still becomes hidden, but nobody is told. The flag is read when the close timer
    // fires, not when the close starts.
    bool withholdDidClose = false;
    int closeMs = 0;             // 0: hidden at once, did-close on the next turn
    int shows = 0, closes = 0, activations = 0;
    // Set by the last show that took effect; a dropped show leaves it alone. holdsFocus() is
    // derived from it.
    bool lastActivate = false;
    QSizeF content{300, 120};
    double fitting = 120;
    int contentChanges = 0;
    // The frame reported while shown: x from 700 and y from 23, 300 by 120. The pointer positions
    // in the hover and outside-press tests are chosen against it.
    QRect rect{700, 23, 300, 120};
    // Receiver of the close timers. When the surface is destroyed this goes too, and Qt then drops
    // a pending timer instead of running its lambda on a dead surface.
    QObject context;

    bool isShown() const override { return shown; }
    bool holdsFocus() const override { return shown && lastActivate; }
    // The attempt is counted before the drop is applied, so shows includes the dropped ones.
    void show(const PanelAnchor&, bool activate) override {
        ++shows;
        if (dropShows > 0) {
            --dropShows;
            return;
        }
        shown = true;
        lastActivate = activate;
    }
    // Will-close is sent inside the call; hiding and did-close come from a timer. Even with
    // closeMs 0 the timer needs a turn of the event loop, so a test that has not pumped yet sees
    // the controller in its closing state. A call on a hidden surface is counted but sends no
    // notice.
    void performClose() override {
        ++closes;
        if (!shown)
            return;
        onWillClose();
        QTimer::singleShot(closeMs, &context, [this] {
            shown = false;
            if (!withholdDidClose)
                onDidClose();
        });
    }
    void activate() override { ++activations; }
    QSizeF contentSize() const override { return content; }
    void setContentSize(const QSizeF& size) override {
        content = size;
        ++contentChanges;
    }
    double fittingHeight(double) override { return fitting; }
    void setAnchor(const PanelAnchor&) override {}
    QRect frame() const override { return shown ? rect : QRect(); }
};

// Stands in for the system-wide press watcher: press() hands a button to the handler that
// install() stored, and does nothing before the first install. Where the press happened is not
// passed along; the controller gets that from the host's pointer.
struct FakeMonitor : OutsideClickMonitor {
    bool on = false;
    std::function<void(PressButton)> onPress;
    void press(PressButton button = PressButton::left) {
        if (onPress)
            onPress(button);
    }
    bool install(std::function<void(PressButton)> handler) override {
        onPress = std::move(handler);
        return on = true;
    }
    void remove() override { on = false; }
    bool installed() const override { return on; }
};

// The controller over a fake surface and monitor, with a settable clock and pointer.
struct Rig {
    FakeSurface surface;
    FakeMonitor monitor;
    QStringList log;
    // The controller's clock in seconds, which moves only when a test or click() changes it. The
    // dwell, retry and watchdog timers run on real time instead and need pump().
    double t = 100;
    bool highlight = false, hoverSetting = true, settingsVisible = false, buttonsDown = false;
    bool active = false;
    // The icon covers x 1001 to 1022 and y 1 to 22, so the default pointer below rests on it.
    QRect button{1001, 1, 22, 22};
    QPointF pointer{1012, 12};
    // Declared last so that it is destroyed first: the controller works on the surface and monitor
    // above by reference, and its host callbacks read the other fields.
    std::unique_ptr<PanelController> panel;

    // The host callbacks capture this and read the fields when called, so a test can change
    // pointer, button or a flag after construction and the controller sees the new value. app()
    // comes first because timers need an application.
    explicit Rig(AppStore* store = nullptr, bool globalPointer = true,
                 bool pressesMayBeOnItem = true) {
        app();
        PanelController::Host host;
        host.pointerIsGlobal = globalPointer;
        host.outsidePressMayBeOnItem = pressesMayBeOnItem;
        host.buttonRect = [this] { return button; };
        host.setHighlight = [this](bool on) { highlight = on; };
        host.hoverSetting = [this] { return hoverSetting; };
        host.settingsWindowVisible = [this] { return settingsVisible; };
        host.appActive = [this] { return active; };
        host.mouseButtonsPressed = [this] { return buttonsDown; };
        host.systemPointer = [this] { return pointer; };
        host.clock = [this] { return t; };
        host.log = [this](const QString& line) { log << line; };
        panel = std::make_unique<PanelController>(surface, monitor, store, host);
    }

    // Press and release carry the same clock value, so the release counts as belonging to its
    // press. The clock then advances 0.5 s, which keeps successive clicks apart in time.
    void click() {
        panel->handleClickEdge(false);
        panel->handleClickEdge(true);
        t += 0.5;
    }
    // Matches the start of a line, so a test need not know the details that follow the fixed text.
    bool logged(const QString& text) const {
        return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.startsWith(text); });
    }
    int count(const QString& text) const {
        return std::count_if(log.begin(), log.end(), [&](const QString& l) { return l.startsWith(text); });
    }
};

} // namespace

TEST(PanelController, ClickOpensActivatedWithMonitorAndHighlightUntilWillClose) {
    Rig r;
    r.click();
    EXPECT_TRUE(r.surface.shown);
    EXPECT_TRUE(r.surface.lastActivate);
    EXPECT_TRUE(r.monitor.installed());
    EXPECT_TRUE(r.highlight);
    EXPECT_FALSE(r.panel->openedByHover());

    // The second click runs into the fake's performClose(), which calls onWillClose before
    // returning. Monitor and highlight must therefore be off already, with no events processed.
    r.click();
    // The will-close notice has come; the did-close notice is still due.
    EXPECT_FALSE(r.monitor.installed());
    EXPECT_FALSE(r.highlight);
    EXPECT_TRUE(r.panel->machine().closing);
    ASSERT_TRUE(pumpUntil([&] { return !r.panel->machine().closing; }));
    EXPECT_FALSE(r.surface.shown);
    EXPECT_EQ(r.surface.closes, 1);
}

TEST(PanelController, OpensDuringTheCloseAnimationReopenOnceActivated) {
    Rig r;
    // Without events being pumped, the four clicks below all fall inside this one close animation.
    r.surface.closeMs = 150;
    r.click();
    r.click(); // close starts
    r.click(); // a press during the close means open
    r.click(); // and another: still one reopen
    EXPECT_EQ(r.surface.closes, 1) << "no second close while closing";
    EXPECT_TRUE(r.panel->machine().pendingReopen);
    ASSERT_TRUE(pumpUntil([&] { return r.surface.shows == 2; }));
    // Time for a surplus third show to turn up, had the two presses queued two reopens.
    pump(50);
    EXPECT_EQ(r.surface.shows, 2);
    EXPECT_TRUE(r.surface.shown);
    EXPECT_TRUE(r.surface.lastActivate);
    EXPECT_TRUE(r.panel->machine().visible);
}

// The surface hides itself but never says so. The controller must then end the closing state by
// its own timer and still honour the open asked for meanwhile, including its activation.
TEST(PanelController, WatchdogSettlesAWithheldDidCloseAndReopens) {
    Rig r;
    r.surface.withholdDidClose = true;
    r.click();
    r.click();
    r.click(); // open asked while closing
    // A lower bound: one second after the close the reopen must still be waiting. The next wait
    // sets the upper bound, about two seconds in all.
    pump(1000);
    EXPECT_EQ(r.surface.shows, 1);
    ASSERT_TRUE(pumpUntil([&] { return r.surface.shows == 2; }, 1000));
    EXPECT_TRUE(r.logged(QStringLiteral("didClose 超时未到")));
    EXPECT_TRUE(r.surface.lastActivate);
    EXPECT_TRUE(r.panel->machine().visible);
}

// Two closes about 0.9 s apart, the first completed normally and the second never confirmed. A
// timer left over from the first must not settle the second.
TEST(PanelController, WatchdogActsOnlyForTheCloseThatArmedIt) {
    Rig r;
    r.click();
    QElapsedTimer since;
    r.click(); // first close; its did-close comes on the next turn
    since.start();
    ASSERT_TRUE(pumpUntil([&] { return !r.panel->machine().closing; }));
    r.click();
    pump(900 - since.elapsed());
    // Set only now because the first close needed its did-close; the fake consults the flag when
    // its timer fires.
    r.surface.withholdDidClose = true;
    r.click(); // second close, about 0.9 s after the first, whose did-close never comes
    // 1.5 s after the first close is only about 0.6 s after the second. If closing had ended here,
    // the first close's timer would have ended it, since the second one's is not due yet.
    pump(1500 - since.elapsed());
    EXPECT_TRUE(r.panel->machine().closing) << "settled early by the first close's watchdog";
    EXPECT_FALSE(r.logged(QStringLiteral("didClose 超时未到")));
    ASSERT_TRUE(pumpUntil([&] { return !r.panel->machine().closing; }, 1500));
    EXPECT_EQ(r.count(QStringLiteral("didClose 超时未到")), 1);
}

// The controller still believes the panel is open, so the click asks for a close. Finding the
// surface hidden, it must go straight to closed: waiting for notices that no performClose() will
// cause would leave it stuck in closing.
TEST(PanelController, CloseOfAPanelAlreadyGoneSendsNothing) {
    Rig r;
    r.click();
    r.surface.shown = false; // gone without notices
    r.click();
    EXPECT_EQ(r.surface.closes, 0);
    EXPECT_FALSE(r.panel->machine().closing);
    EXPECT_FALSE(r.panel->machine().pendingReopen);
    EXPECT_FALSE(r.panel->machine().visible);
}

// A show that has no effect is tried once more after a delay, and that retry belongs to the
// attempt that set it up. In the last case the first click's show, the second click's show and the
// second's retry use up the three drops. A retry from the first click too would be a fourth show,
// and would succeed, failing both expectations.
TEST(PanelController, DroppedShowRetries) {
    struct Case {
        const char* name;
        int drops;
        std::function<void(Rig&)> meanwhile; // after the first show, before its retry
        int shows;
        bool shown;
    };
    const Case cases[] = {
        {"one drop: retried once", 1, {}, 2, true},
        {"two drops: a retry is not retried", 2, {}, 2, false},
        {"a close started meanwhile: no retry", 1,
         [](Rig& r) { r.surface.onWillClose(); }, 1, false},
        {"a newer attempt meanwhile: only its own retry", 3, [](Rig& r) { r.click(); }, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.surface.dropShows = c.drops;
        r.click();
        if (c.meanwhile)
            c.meanwhile(r);
        // Real time for the retry, and for any surplus one, to run before the counts are compared.
        pump(1400);
        EXPECT_EQ(r.surface.shows, c.shows);
        EXPECT_EQ(r.surface.shown, c.shown);
    }
}

// An open request that finds the surface already shown closes it first and shows it after
// did-close. That is why shows is still 0 right after the click.
TEST(PanelController, LeftoverWindowIsClosedThenShownAgain) {
    Rig r;
    r.surface.shown = true; // shown while the program thinks it closed
    r.click();
    EXPECT_EQ(r.surface.closes, 1);
    EXPECT_EQ(r.surface.shows, 0);
    ASSERT_TRUE(pumpUntil([&] { return r.surface.shows == 1; }, 500));
    EXPECT_TRUE(r.surface.shown);
    EXPECT_TRUE(r.panel->machine().visible);
}

// The target is the fitting height rounded up, but at least 92: 40 gives 92 and 250.2 gives 251.
// The surface is left alone when it is already within a fraction of a pixel: 250.6 and 251.4 both
// stay against a target of 251, while 92 against 92.5 is a full pixel short and becomes 93. The
// width stays 300.
TEST(PanelController, ResizeRule) {
    struct Case {
        double content, fitting;
        std::optional<double> resizedTo;
    };
    const Case cases[] = {
        {120, 40, 92}, {120, 250.2, 251}, {251, 250.6, std::nullopt},
        {250.6, 251, std::nullopt}, {251.4, 251, std::nullopt}, {92, 92.5, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " / " << c.fitting);
        Rig r;
        r.surface.content = QSizeF(300, c.content);
        r.surface.fitting = c.fitting;
        r.panel->resizePopover(true);
        EXPECT_EQ(r.surface.contentChanges, c.resizedTo ? 1 : 0);
        if (c.resizedTo) {
            EXPECT_EQ(r.surface.content, QSizeF(300, *c.resizedTo));
        }
    }
}

TEST(PanelController, LoneDriveDetailOnEveryShowAndListAfterClose) {
    PreferenceStore prefs(QStringLiteral("test.panel.lone"));
    Settings settings(prefs);
    test::HeldStore held(settings);
    AppStore& store = held.store;
    const QList<Drive> samples = diagnostics::sampleDrives();
    // Declared after the store, so the controller is destroyed while the store still exists.
    Rig r(&store);

    store.replaceDrives({samples[0]});
    r.click();
    EXPECT_EQ(store.openedID(), samples[0].id);
    EXPECT_TRUE(store.panelVisible);
    // The store learns of the closing at once, on the click. The opened drive is checked only once
    // the close has finished, when the list is back.
    r.click();
    EXPECT_FALSE(store.panelVisible);
    ASSERT_TRUE(pumpUntil([&] { return !r.panel->machine().closing; }));
    EXPECT_EQ(store.openedID(), QString());
    r.click();
    EXPECT_EQ(store.openedID(), samples[0].id);
    r.click();
    pumpUntil([&] { return !r.panel->machine().closing; });

    // With several drives a show opens none of them by itself. When a drive's id is passed along
    // with the list, as further down, the show leads to that drive's detail instead.
    store.replaceDrives(samples);
    r.click();
    EXPECT_EQ(store.openedID(), QString());
    r.click();
    pumpUntil([&] { return !r.panel->machine().closing; });
    store.replaceDrives(samples, samples[1].id);
    r.click();
    EXPECT_EQ(store.openedID(), samples[1].id);
}

// A release counts only with a press at most 5 s old. Pressed at t = 100 and released at 105 it
// opens the panel; pressed at 106 and released at 111.01 it is dropped. The log count of 3 is made
// up of the release without a press, the stale one and the one repeated after it.
TEST(PanelController, StaleAndLoneReleases) {
    Rig r;
    r.panel->handleClickEdge(true); // no press
    EXPECT_FALSE(r.surface.shown);
    r.panel->handleClickEdge(false);
    r.t += 5.0;
    r.panel->handleClickEdge(true);
    EXPECT_TRUE(r.surface.shown) << "a release 5.0 s after its press is carried out";
    r.t += 1;
    r.panel->handleClickEdge(false);
    r.t += 5.01;
    r.panel->handleClickEdge(true);
    r.panel->handleClickEdge(true);
    EXPECT_FALSE(r.panel->machine().closing) << "stale releases are dropped";
    EXPECT_EQ(r.count(QStringLiteral("release 无对应按下")), 3);
}

TEST(PanelController, HoverDwellOpensWithoutActivation) {
    Rig r;
    r.panel->hoverEntered();
    pump(200);
    r.panel->hoverExited();
    // 450 ms have now passed since the pointer entered, longer than the dwell, so a timer that
    // leaving had not cancelled would have shown the panel.
    pump(250);
    EXPECT_EQ(r.surface.shows, 0) << "left before the dwell ended";

    r.panel->hoverEntered();
    ASSERT_TRUE(pumpUntil([&] { return r.surface.shown; }, 600));
    EXPECT_FALSE(r.surface.lastActivate);
    EXPECT_TRUE(r.panel->openedByHover());
    EXPECT_TRUE(r.panel->hoverTracking());
}

// A click disarms hover, so the panel just closed by clicking does not spring open again under a
// resting pointer. An enter without a leave before it is ignored and logged; leaving arms it
// again.
TEST(PanelController, HoverAfterAClickNeedsALeaveFirst) {
    Rig r;
    r.click();
    r.click();
    pumpUntil([&] { return !r.panel->machine().closing; });
    r.panel->hoverEntered();
    EXPECT_FALSE(r.panel->hoverOpenPending());
    EXPECT_TRUE(r.logged(QStringLiteral("hover 进入被忽略")));
    r.panel->hoverExited();
    r.panel->hoverEntered();
    EXPECT_TRUE(r.panel->hoverOpenPending());
}

// Three checks in a row with the pointer outside close a hover-opened panel, and one check inside
// starts the count afresh: out, out, in, out, out never gets beyond two. While a mouse button is
// held even four checks outside close nothing, so a drag out of the panel does not lose it.
TEST(PanelController, HoverExitMisses) {
    struct Case {
        const char* name;
        QList<bool> inside; // one per check
        bool buttonsDown;
        bool closes;
    };
    const Case cases[] = {
        {"two out, one in, two out", {false, false, true, false, false}, false, false},
        {"three out", {false, false, false}, false, true},
        {"held button", {false, false, false, false}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.panel->hoverEntered();
        ASSERT_TRUE(pumpUntil([&] { return r.surface.shown; }, 600));
        r.buttonsDown = c.buttonsDown;
        for (bool in : c.inside) {
            // (850, 60) lies within the fake panel's frame; (20, 200) is off both the panel and
            // the icon.
            r.pointer = in ? QPointF(850, 60) : QPointF(20, 200);
            // Called directly, with no events processed in between, so the controller sees exactly
            // the listed checks and none from its own timer.
            r.panel->hoverTrackingTick();
        }
        EXPECT_EQ(r.panel->machine().closing, c.closes);
        EXPECT_EQ(r.surface.closes, c.closes ? 1 : 0);
    }
}

// The override, when set, beats the setting in both directions; without one the setting decides. A
// visible settings window or an open menu each keeps hover quiet by itself, even with the setting
// on.
TEST(PanelController, HoverIsEnabledByOverrideOrSettingAndQuietUnderSettingsAndMenu) {
    struct Case {
        std::optional<bool> override_;
        bool setting, settingsVisible, menuOpen;
        bool opens;
    };
    const Case cases[] = {
        {true, false, false, false, true},   {false, true, false, false, false},
        {std::nullopt, true, false, false, true}, {std::nullopt, false, false, false, false},
        {std::nullopt, true, true, false, false}, {std::nullopt, true, false, true, false},
    };
    for (const Case& c : cases) {
        Rig r;
        r.panel->hoverOverride = c.override_;
        r.hoverSetting = c.setting;
        r.settingsVisible = c.settingsVisible;
        r.panel->setSuppressHover(c.menuOpen);
        r.panel->hoverEntered();
        // Longer than the dwell, so a panel still hidden afterwards was really held back.
        pump(450);
        EXPECT_EQ(r.surface.shown, c.opens) << c.setting << c.settingsVisible << c.menuOpen;
    }
}

// The menu's pointer grab makes the icon report the pointer leaving and entering while it
// stays put: while the menu is up that arms and starts nothing; once the menu is gone, hover
// is armed only with the pointer off the icon.
TEST(PanelController, MenuLeavesHoverArmedOnlyWithThePointerOffTheIcon) {
    struct Case {
        const char* name;
        bool openedByClick;
        QPointF pointerAfter;
        bool armed;
    };
    const Case cases[] = {
        {"hover panel, pointer rests on the icon", false, {1012, 12}, false},
        {"click panel, pointer rests on the icon", true, {1012, 12}, false},
        {"click panel, pointer went down into the menu", true, {900, 80}, true},
    };
    for (const Case& c : cases) {
        Rig r;
        if (c.openedByClick)
            r.click();
        else
            r.panel->hoverEntered();
        ASSERT_TRUE(pumpUntil([&] { return r.surface.shown; }, 600)) << c.name;
        r.panel->handleRightClick();
        r.panel->setSuppressHover(true);
        // The false leave and enter that the menu's grab causes. Outside a menu this same pair
        // would arm hover and start the dwell.
        r.panel->hoverExited();
        r.panel->hoverEntered();
        EXPECT_FALSE(r.panel->hoverOpenPending()) << c.name;
        // Placed before the suppression ends. The last two cases are alike up to here, so the
        // pointer's position alone must make the difference in whether hover is armed.
        r.pointer = c.pointerAfter;
        r.panel->setSuppressHover(false);
        EXPECT_EQ(r.panel->hoverArmed(), c.armed) << c.name;
    }
}

// The monitor reports presses wherever they fall, so the controller compares the pointer with the
// icon and the panel itself. A press on the icon must be left to the click handling; closing here
// as well would make the same click reopen the panel.
TEST(PanelController, OutsidePressClosesUnlessOnTheIconOrPanelAndAClickInsidePins) {
    Rig r;
    r.click();
    r.pointer = QPointF(1012, 12); // on the icon
    r.monitor.press();
    // This point is 6 px right of and 7 px below the frame's top-left corner at (700, 23).
    r.pointer = QPointF(706, 30); // within 8 px of the panel
    r.monitor.press();
    EXPECT_FALSE(r.panel->machine().closing);
    r.pointer = QPointF(20, 200);
    r.monitor.press();
    EXPECT_TRUE(r.panel->machine().closing);

    Rig h;
    h.panel->hoverEntered();
    ASSERT_TRUE(pumpUntil([&] { return h.surface.shown; }, 600));
    // The click turns a hover panel into a pinned one: tracking stops, so moving away no longer
    // closes it, and the surface is asked once for activation, which a hover show did not request.
    h.panel->handlePanelClick(true);
    EXPECT_FALSE(h.panel->openedByHover());
    EXPECT_FALSE(h.panel->hoverTracking());
    EXPECT_EQ(h.surface.activations, 1);
}

// A host that tells no rectangle (StatusNotifierItem) reports a click on the item only once
// the button is up, after the press has already been seen as outside: both are one click,
// which closes the panel. A later or elsewhere click, a right press, or a press on a server
// that holds no tray, still opens it.
TEST(PanelController, OutsidePressAndTheItemsActivationAreOneClickWithoutItemRectangle) {
    // With a global pointer, time and place both count: 2 s later and (2, 1) away is still the
    // same click, whereas 30 px away or 6 s later is a new one. Without it only time is left, with
    // a shorter limit: 0.3 s matches and 1.5 s does not. When the press cannot have been on the
    // item, the activation counts as new however soon it comes.
    struct Case {
        const char* what;
        PressButton button;
        double after;      // seconds from the press to the activation
        QPointF moved;     // pointer movement meanwhile
        bool globalPointer;
        bool reopens;
        bool pressMayBeOnItem = true; // false: the monitor's server holds no tray (XWayland)
    };
    const Case cases[] = {
        {"a click on the item", PressButton::left, 0.15, {0, 0}, true, false},
        {"a slow click on the item", PressButton::left, 2.0, {2, 1}, true, false},
        {"another icon, then the item", PressButton::left, 0.6, {30, 0}, true, true},
        {"much later at the same place", PressButton::left, 6.0, {0, 0}, true, true},
        {"a right press, then a click", PressButton::right, 0.15, {0, 0}, true, true},
        {"no global pointer, soon", PressButton::unknown, 0.3, {0, 0}, false, false},
        {"no global pointer, late", PressButton::unknown, 1.5, {0, 0}, false, true},
        // XWayland: its pointer stays where it left the X windows, and a Wayland tray's click
        // never reaches the X server.
        {"XWayland, the item at once", PressButton::left, 0.1, {0, 0}, false, true, false},
        {"XWayland, the item within 5 s", PressButton::left, 3.0, {0, 0}, false, true, false},
        {"a stale pointer, no tray on the server", PressButton::left, 0.3, {0, 0}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(nullptr, c.globalPointer, c.pressMayBeOnItem);
        // An empty rectangle means the host tells no position, so the press cannot be recognised
        // as being on the icon and closes the panel.
        r.button = QRect();
        r.pointer = QPointF(700, 12);
        r.click();
        ASSERT_TRUE(r.surface.shown);
        r.monitor.press(c.button);
        EXPECT_TRUE(r.panel->machine().closing);
        r.t += c.after;
        r.pointer += c.moved;
        // The activation arrives as both edges at once. No events have run since the press, so the
        // panel is still closing and a wanted reopen has to wait for did-close.
        r.panel->handleClickEdge(false);
        r.panel->handleClickEdge(true);
        ASSERT_TRUE(pumpUntil([&] { return !r.panel->machine().closing; }));
        // Lets a reopen that follows the end of the close take place, whether wanted or not.
        pump(20);
        EXPECT_EQ(r.surface.shown, c.reopens);
        EXPECT_EQ(r.surface.shows, c.reopens ? 2 : 1);
    }
}

namespace {

// Records the appearance it is given, which tests read back through shown(), and reports the same
// icon rectangle that Rig uses. Tests emit the signals themselves to play the user's part.
struct FakeTray : TrayItem {
    void apply(const TrayAppearance& appearance) override { m_shown.appearance = appearance; }
    bool isDocked() const override { return true; }
    QRect geometry() const override { return QRect(1001, 1, 22, 22); }
    void setHostMenu(QMenu*) override {}
};

} // namespace

TEST(AppPanelTest, TrayItemAndMenuDriveThePanel) {
    app();
    PreferenceStore prefs(QStringLiteral("test.panel.app"));
    Settings settings(prefs);
    settings.setHoverOpen(true);
    test::HeldStore held(settings);
    AppStore& store = held.store;
    store.replaceDrives(diagnostics::sampleDrives());
    // The delegate takes ownership in the next statement; this plain pointer stays usable as long
    // as the delegate lives, which is to the end of the test.
    auto* tray = new FakeTray;
    AppDelegate delegate(store, prefs, std::unique_ptr<TrayItem>(tray), LaunchOptions{});
    AppPanel attached(delegate);
    ASSERT_EQ(delegate.panel, &attached.controller());
    PanelController& panel = attached.controller();
    PanelWindow& window = attached.window();
    EXPECT_EQ(window.animated(), PanelWindow::platformSetsOpacity());

    emit tray->pressed();
    emit tray->released();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(panel.machine().visible);
    EXPECT_TRUE(tray->shown().appearance.highlighted) << "the open panel's icon";

    // A right click closes the panel and shows the menu; hover is quiet while the menu is open.
    emit tray->contextMenuRequested();
    EXPECT_TRUE(panel.machine().closing);
    EXPECT_FALSE(tray->shown().appearance.highlighted) << "the closing panel's icon";
    // The signal has returned with the menu still open, so the menu does not block in a loop of
    // its own and the test can inspect it and close it.
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(panel.suppressHover());
    menu->close();
    EXPECT_FALSE(panel.suppressHover());
    ASSERT_TRUE(pumpUntil([&] { return !panel.isShown() && !panel.machine().closing; }));

    // Hover opens the panel (pinning by a press inside needs a real display: the offscreen
    // platform activates every window it shows).
    panel.setPointerLocation([] { return QPointF(1012, 12); });
    emit tray->left(); // after a click, hover needs the pointer to leave first
    emit tray->entered();
    ASSERT_TRUE(pumpUntil([&] { return window.isVisible(); }, 1000));
    EXPECT_TRUE(panel.openedByHover());

    // Outside a check run the panel animates; in a check run it does so only when animation is
    // asked for.
    struct Case {
        bool check, anim, animates;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}})
        EXPECT_EQ(AppPanel::animates(c.check, c.anim), c.animates) << c.check << c.anim;
}

// The panel's content is built when first needed; while the panel is closed it lets the
// store's changes wait, and it catches up as the panel opens.
TEST(AppPanelTest, ClosedPanelCatchesUpWhenItOpens) {
    app();
    PreferenceStore prefs(QStringLiteral("test.panel.follow"));
    Settings settings(prefs);
    test::HeldStore held(settings);
    AppStore& store = held.store;
    const QList<Drive> samples = diagnostics::sampleDrives();
    ASSERT_GE(samples.size(), 3);
    store.replaceDrives(samples);
    AppDelegate delegate(store, prefs, std::make_unique<FakeTray>(), LaunchOptions{});
    AppPanel attached(delegate);
    PanelController& panel = attached.controller();
    EXPECT_EQ(attached.view(), nullptr) << "nothing built before it is needed";

    // One full open and close, with the view's following state checked at both ends. The wait at
    // the end matters because following is expected to be off only once the panel has gone.
    auto openAndClose = [&](const std::function<void(PanelView&)>& whileOpen) {
        panel.requestOpen(true);
        ASSERT_TRUE(attached.window().isVisible());
        ASSERT_NE(attached.view(), nullptr);
        EXPECT_TRUE(attached.view()->following());
        whileOpen(*attached.view());
        panel.handleRightClick();
        ASSERT_TRUE(pumpUntil([&] { return !panel.isShown() && !panel.machine().closing; }));
        EXPECT_FALSE(attached.view()->following());
    };
    openAndClose([&](PanelView& view) {
        EXPECT_EQ(view.list()->rows().size(), samples.size());
        // Open, it follows at once.
        store.replaceDrives(samples.mid(0, 3));
        EXPECT_EQ(view.list()->rows().size(), 3);
    });

    // Closed: the change waits.
    store.replaceDrives(samples.mid(0, 2));
    // Time for a deferred update to arrive. The store holds two drives by now, yet the hidden list
    // must still show its three rows.
    pump(50);
    EXPECT_EQ(attached.view()->list()->rows().size(), 3);
    // Opening shows it, measured at its new height.
    openAndClose([&](PanelView& view) {
        EXPECT_EQ(view.list()->rows().size(), 2);
        // The surface must already have the height of the two-row list, rounded up and at least
        // 92, not the height left from the previous opening.
        EXPECT_EQ(panel.surface().contentSize().height(),
                  std::max(std::ceil(view.fittingHeight()), 92.0));
    });
}

// The real window: notices in order, did-close never inside the close call. It fades only
// where the platform takes a window's opacity (X11; not this offscreen platform, nor Wayland,
// which warn at every request), and asks nothing the platform refuses.
QStringList platformWarnings;

// The parameter asks for animation; whether the window really animates also depends on the
// platform, so the expectations compare with animated() rather than with the parameter.
class PanelWindowNotices : public testing::TestWithParam<bool> {};

TEST_P(PanelWindowNotices, WillThenDidAfterTheCloseStarts) {
    app();
    platformWarnings.clear();
    // A Qt message handler is a plain function pointer, so the lambda can capture nothing and the
    // texts go to a namespace-scope list. The window lives in an inner block so that warnings from
    // its destruction are collected too.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            platformWarnings << text;
        });
    {
        PanelWindow window(new QLabel(QStringLiteral("drives")), GetParam());
        EXPECT_EQ(window.animated(), GetParam() && PanelWindow::platformSetsOpacity());
        QStringList notices;
        window.onWillClose = [&] { notices << "will"; };
        window.onDidClose = [&] { notices << "did"; };
        window.show(PanelAnchor{QRect(400, 0, 22, 22), {}}, true);
        EXPECT_TRUE(window.isShown());
        // Will-close has come by the time the call returns and did-close has not, with or without
        // a fade. Without one the window is hidden already.
        window.performClose();
        EXPECT_EQ(notices, QStringList{"will"});
        EXPECT_EQ(window.isShown(), window.animated()) << "shown while it fades out";
        // A second close during the first must add no notice; the final list is exactly one will
        // and one did.
        window.performClose();
        ASSERT_TRUE(pumpUntil([&] { return notices.size() == 2; }, 1000));
        EXPECT_EQ(notices, (QStringList{"will", "did"}));
        EXPECT_FALSE(window.isShown());
        EXPECT_TRUE(window.frame().isEmpty());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(platformWarnings.filter(QStringLiteral("opacity")).isEmpty())
        << platformWarnings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Animation, PanelWindowNotices, testing::Bool());

// The panel is centred on the icon and hangs from its lower edge: 500 + 11 - 150 = 361, and 1 + 22
// = 23. In the bottom tray there is no room below, so it sits on top at 745 - 200 = 545. At the
// far right 862 is pulled back to 1024 - 300 = 724, and at the far left -137 becomes 0. With no
// anchor it keeps 8 px from the corner: 1024 - 300 - 8 = 716.
TEST(PanelPlacementTest, Origins) {
    const QRect screen(0, 0, 1024, 768);
    const QSize size(300, 200);
    struct Case {
        const char* name;
        PanelAnchor anchor;
        QPoint origin;
    };
    const Case cases[] = {
        {"under the icon", {QRect(500, 1, 22, 22), {}}, QPoint(361, 23)},
        {"bottom tray: above the icon", {QRect(500, 745, 22, 22), {}}, QPoint(361, 545)},
        {"far right: kept on screen", {QRect(1001, 1, 22, 22), {}}, QPoint(724, 23)},
        {"far left", {QRect(2, 1, 22, 22), {}}, QPoint(0, 23)},
        {"no geometry: at the pointer", {QRect(), QPoint(600, 10)}, QPoint(450, 10)},
        {"nothing, no panel in the work area: top-right corner", {}, QPoint(716, 8)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelOrigin(c.anchor, screen, size, screen), c.origin) << c.name;

    // Without an icon or a pointer (a notification click, a host that tells no position): the
    // corner of the work area at the edge that holds the panels.
    struct Edge {
        const char* name;
        QRect available;
        QPoint origin;
    };
    // The gaps between work area and screen tell where the desktop's panels are, and the 8 px
    // margin is taken from the work area: 28 + 8 = 36 below a top panel, 724 - 200 - 8 = 516 above
    // a bottom one. In the last row the gaps are 24 at the top and 44 at the bottom, so the bottom
    // wins.
    const Edge edges[] = {
        {"top panel: top-right", QRect(0, 28, 1024, 740), QPoint(716, 36)},
        {"bottom panel: bottom-right", QRect(0, 0, 1024, 724), QPoint(716, 516)},
        {"left panel: bottom-left", QRect(48, 0, 976, 768), QPoint(56, 560)},
        {"right panel: bottom-right", QRect(0, 0, 976, 768), QPoint(668, 560)},
        {"panels at top and bottom: the taller one's", QRect(0, 24, 1024, 700), QPoint(716, 516)},
    };
    for (const Edge& e : edges)
        EXPECT_EQ(panelOrigin({}, e.available, size, screen), e.origin) << e.name;
    // An anchor wins over the work area.
    EXPECT_EQ(panelOrigin({QRect(), QPoint(600, 10)}, QRect(0, 0, 1024, 724), size, screen),
              QPoint(450, 10));
    // The same floor of 92 and rounding up that the controller's resize test expects.
    EXPECT_EQ(panelHeightFor(40), 92);
    EXPECT_EQ(panelHeightFor(250.2), 251);
}
