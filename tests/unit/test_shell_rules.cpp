/*
 * Checks the decision rules behind the popover, clicks, hover, copies and panel level as tables of
 * inputs and expected outcomes. Each table is walked by one loop, and most failures name their row
 * through a label or the inputs themselves. The stateful types (PopoverMachine, ClickPair,
 * HoverExitGuard) are copied or built anew for each case, so nothing carries over from one row to
 * the next. Within a ClickPair or HoverExitGuard case the events do build on each other, and their
 * order matters. Times are plain numbers in the rows, so no test here has to sleep.
 */
#include "ClickPair.h"
#include "Drive.h"
#include "HoverExitGuard.h"
#include "PanelLevel.h"
#include "PanelNavigation.h"
#include "PopoverMachine.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brelo;
using Action = PopoverMachine::Action;
using Intent = ClickPair::Intent;

namespace {
// The rows below pass 0 and 1 in this order: state(0, 1, 1, 0) is hidden, closing, with an open
// held back that does not ask for focus.
PopoverMachine state(bool visible, bool closing, bool pendingReopen, bool pendingFocused) {
    PopoverMachine m;
    m.visible = visible;
    m.closing = closing;
    m.pendingReopen = pendingReopen;
    m.pendingFocused = pendingFocused;
    return m;
}
} // namespace

TEST(PopoverMachineTest, Transitions) {
    struct Case {
        const char* name;
        PopoverMachine before;
        // The optional result lets transitions that return an Action and those that return nothing
        // share one table.
        std::function<std::optional<Action>(PopoverMachine&)> step;
        PopoverMachine after;
        std::optional<Action> result; // none for the transitions without a result
    };
    // open(f) does not open anything yet: it builds the step, with the focus wish f captured, that
    // the loop later applies to the row's machine.
    auto open = [](bool f) {
        return [f](PopoverMachine& m) { return std::optional(m.requestOpen(f)); };
    };
    auto close = [](PopoverMachine& m) { return std::optional(m.requestClose()); };
    auto didClose = [](PopoverMachine& m) { return std::optional(m.didClose()); };
    auto settle = [](PopoverMachine& m) { return std::optional(m.forceSettle()); };
    auto noResult = [](void (PopoverMachine::*f)()) {
        return [f](PopoverMachine& m) -> std::optional<Action> {
            (m.*f)();
            return std::nullopt;
        };
    };
    // A held open has two ways out. didClose and forceSettle clear it and answer reopen, whereas
    // closeNotDelivered drops it: from (0, 1, 1, 1) it ends at (0, 0, 0, 1) with no action to
    // follow. Neither Action::show nor Action::reopen sets visible; in these rows only didShow
    // does.
    const Case cases[] = {
        {"open while visible", state(1, 0, 0, 1), open(true), state(1, 0, 0, 1), Action::none},
        {"open while closing holds it", state(0, 1, 0, 1), open(false), state(0, 1, 1, 0),
         Action::none},
        {"later open while closing wins focus", state(0, 1, 1, 0), open(true), state(0, 1, 1, 1),
         Action::none},
        {"open when closed", state(0, 0, 0, 1), open(true), state(0, 0, 0, 1), Action::show},
        {"close when visible", state(1, 0, 0, 1), close, state(0, 1, 0, 1), Action::close},
        {"second close while closing", state(0, 1, 0, 1), close, state(0, 1, 0, 1), Action::none},
        {"close when closed", state(0, 0, 0, 1), close, state(0, 0, 0, 1), Action::none},
        {"didShow clears closing", state(0, 1, 1, 0), noResult(&PopoverMachine::didShow),
         state(1, 0, 1, 0), std::nullopt},
        {"showFailed", state(1, 1, 0, 1), noResult(&PopoverMachine::showFailed), state(0, 1, 0, 1),
         std::nullopt},
        {"willClose", state(1, 0, 0, 1), noResult(&PopoverMachine::willClose), state(0, 1, 0, 1),
         std::nullopt},
        {"didClose with a held open", state(0, 1, 1, 0), didClose, state(0, 0, 0, 0),
         Action::reopen},
        {"didClose without", state(0, 1, 0, 1), didClose, state(0, 0, 0, 1), Action::none},
        {"forceSettle as didClose", state(0, 1, 1, 1), settle, state(0, 0, 0, 1), Action::reopen},
        {"close not delivered", state(0, 1, 1, 1), noResult(&PopoverMachine::closeNotDelivered),
         state(0, 0, 0, 1), std::nullopt},
    };
    for (const Case& c : cases) {
        // The step changes the machine, so it works on a copy and the row stays const.
        PopoverMachine m = c.before;
        EXPECT_EQ(c.step(m), c.result) << c.name;
        // The state is compared even where the action is none: a later open while closing returns
        // none, yet must still change pendingFocused from 0 to 1.
        EXPECT_EQ(m, c.after) << c.name;
    }
    EXPECT_STREQ(actionName(Action::reopen), "reopen");
}

TEST(ClickPairTest, PressAndReleaseSequences) {
    // Each event: press (visible given) or release; the expected outcome.
    struct Event {
        bool release;
        double at;
        // Release rows leave this and the next field as {}, which is false; the loop does not read
        // them for a release.
        bool visible;                 // for presses
        bool adopted;                 // for presses
        std::optional<Intent> intent; // for releases
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
    };
    // The intent follows the visibility seen by the adopted press, not by a rejected duplicate. In
    // "pending duplicate" the press at 1 saw it hidden and the one at 1.2 is refused, so the
    // release at 1.3 still means open. In "late press replaces" the press at 1.5 is adopted and
    // saw it visible, so the release means close. The stale limit is inclusive: a release 5 after
    // its press counts, one 5.01 after does not, and it uses up the press all the same.
    const Case cases[] = {
        {"open then close",
         {{false, 1, false, true, {}},
          {true, 1.1, {}, {}, Intent::open},
          {false, 2, true, true, {}},
          {true, 2.1, {}, {}, Intent::close}}},
        {"stamp duplicate",
         {{false, 1, false, true, {}},
          {false, 1.003, true, false, {}},
          {true, 1.1, {}, {}, Intent::open}}},
        {"pending duplicate",
         {{false, 1, false, true, {}},
          {false, 1.2, true, false, {}},
          {true, 1.3, {}, {}, Intent::open}}},
        {"late press replaces",
         {{false, 1, false, true, {}},
          {false, 1.5, true, true, {}},
          {true, 1.6, {}, {}, Intent::close}}},
        {"replayed press after release",
         {{false, 1, false, true, {}},
          {true, 1.001, {}, {}, Intent::open},
          {false, 1.004, true, false, {}},
          {true, 1.005, {}, {}, {}}}},
        {"release exactly at the stale window",
         {{false, 1, false, true, {}}, {true, 6, {}, {}, Intent::open}}},
        {"stale release uses the press up",
         {{false, 1, false, true, {}}, {true, 6.01, {}, {}, {}}, {true, 6.02, {}, {}, {}}}},
        {"lone release", {{true, 1, {}, {}, {}}}},
    };
    for (const Case& c : cases) {
        ClickPair pair;
        int i = 0;
        for (const Event& e : c.events) {
            if (e.release)
                EXPECT_EQ(pair.release(e.at), e.intent) << c.name << " event " << i;
            else
                EXPECT_EQ(pair.press(e.at, e.visible), e.adopted) << c.name << " event " << i;
            ++i;
        }
        // A release must leave no press pending, even one that gave no intent. back() needs at
        // least one event in each case.
        EXPECT_FALSE(pair.pending && c.events.back().release) << c.name;
    }
}

TEST(HoverExitGuardTest, MissSequences) {
    struct Case {
        int tolerance;
        const char* ticks;  // 'o' outside, 'i' inside
        const char* closes; // '1' where the tick closes
    };
    // The tick that reaches the tolerance closes and starts the count again: with 3, six misses
    // close at the third and sixth. One inside tick clears the misses, so "ooiooo" closes only at
    // its last tick.
    const Case cases[] = {
        {3, "ooo", "001"}, {3, "ooiooo", "000001"},     {3, "oooooo", "001001"},
        {2, "ooo", "010"}, {3, "iiiiiiii", "00000000"},
    };
    for (const Case& c : cases) {
        HoverExitGuard g(c.tolerance);
        // The loop ends at the terminator of ticks, so closes must be at least as long.
        for (int i = 0; c.ticks[i]; ++i)
            EXPECT_EQ(g.tick(c.ticks[i] == 'i'), c.closes[i] == '1') << c.ticks << " at " << i;
    }
    EXPECT_EQ(HoverExitGuard().tolerance, 3);
}

TEST(SingleInstanceTest, Winner) {
    using SingleInstance::Candidate;
    struct Case {
        QList<Candidate> candidates;
        std::optional<Candidate> want;
    };
    // Rows that leave out the third value tie on it, and the lower id decides. Only a direct child
    // of the installed folder is preferred: /Applications/Sub does not count. On a full tie the
    // first listed wins.
    const Case cases[] = {
        {{}, std::nullopt},
        {{{900, "/Applications/Brelo.app"}, {500, "/home/u/Downloads/Brelo.app"}},
         Candidate{900, "/Applications/Brelo.app"}},
        {{{500, "/a/Brelo.app"}, {400, "/b/Brelo.app"}}, Candidate{400, "/b/Brelo.app"}},
        {{{700, "/Applications/Brelo.app"},
          {650, "/Applications/Brelo.app"},
          {100, "/x/Brelo.app"}},
         Candidate{650, "/Applications/Brelo.app"}},
        {{{5, ""}, {9, "/Applications/Brelo.app"}}, Candidate{9, "/Applications/Brelo.app"}},
        {{{7, "/p"}, {7, "/q"}}, Candidate{7, "/p"}},
        {{{3, "/Applications/Sub/Brelo.app"}, {2, "/home/u/Applications/Brelo.app"}},
         Candidate{2, "/home/u/Applications/Brelo.app"}},
        // After process ids wrapped: the copy that started first stays, whatever its id.
        {{{30000, "/a/brelo", 500}, {300, "/a/brelo", 900}}, Candidate{30000, "/a/brelo", 500}},
        {{{300, "/a/brelo", 900}, {30000, "/a/brelo", 500}}, Candidate{30000, "/a/brelo", 500}},
        // Started in the same clock tick: the lower id.
        {{{400, "/a/brelo", 500}, {300, "/b/brelo", 500}}, Candidate{300, "/b/brelo", 500}},
        // The installed copy still wins over an older one; among installed ones, the oldest.
        {{{10, "/a/brelo", 1}, {20, "/Applications/Brelo.app", 50}},
         Candidate{20, "/Applications/Brelo.app", 50}},
        {{{5, "/Applications/Brelo.app", 90}, {900, "/Applications/Brelo.app", 10}},
         Candidate{900, "/Applications/Brelo.app", 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleInstance::winner(c.candidates, "/Applications"), c.want);

    // The installed folder is whatever the build installs into; no folder prefers nobody.
    const QList<Candidate> copies = {{900, "/usr/local/bin/brelo"}, {500, "/home/u/build/brelo"}};
    // The same two copies are asked about twice; only the folder differs, and it turns the winner
    // from id 900 to id 500.
    EXPECT_EQ(SingleInstance::winner(copies, "/usr/local/bin"), copies[0]);
    EXPECT_EQ(SingleInstance::winner(copies, "/Applications"), copies[1]);
    EXPECT_EQ(SingleInstance::winner({{5, ""}, {9, "/x/brelo"}}, ""), (Candidate{5, ""}));

    const std::pair<const char*, const char*> parents[] = {
        {"/Applications/Brelo.app", "/Applications"},
        {"/Applications/Brelo.app/", "/Applications"},
        {"/Brelo.app", "/"},
        {"Brelo.app", ""},
        {"", ""},
        {"/", "/"},
    };
    // A trailing slash does not count as a component, and the root is its own parent.
    for (const auto& [path, parent] : parents)
        EXPECT_EQ(SingleInstance::deletingLastPathComponent(path), QString(parent)) << path;
}

TEST(PanelLevelTest, LoneDriveAndReturnToList) {
    auto drives = [](int n) {
        QList<Drive> list;
        for (int i = 0; i < n; ++i) {
            Drive d;
            d.id = QStringLiteral("disk%1").arg(i);
            list.append(d);
        }
        return list;
    };
    EXPECT_EQ(loneDriveToOpen(drives(1), std::nullopt), QStringLiteral("disk0"));
    EXPECT_EQ(loneDriveToOpen(drives(0), std::nullopt), std::nullopt);
    EXPECT_EQ(loneDriveToOpen(drives(2), std::nullopt), std::nullopt);
    // A given id prevents the opening even though it matches no listed drive.
    EXPECT_EQ(loneDriveToOpen(drives(1), QStringLiteral("gone")), std::nullopt);

    // Of the 16 pairs only 0→2, 0→3, 1→2 and 1→3 return to the list; 2→3 does not.
    for (int before = 0; before <= 3; ++before)
        for (int after = 0; after <= 3; ++after)
            EXPECT_EQ(returnsToList(before, after), before <= 1 && after >= 2)
                << before << "→" << after;
}
