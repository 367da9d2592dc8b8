#!/usr/bin/env python3
"""A hot-plug storm with a live drive store in a guest: 20 plug/unplug cycles of controllers,
some of them inside the store's quiet period, while the store refreshes on its timer. The
store must survive, end with the right drive list and scan exactly once per settled burst of
block-device events, never in the middle of one."""

import sys
import time

import system_store_hotplug as watch
from systest import Controller, main

RESIDENT = "BRELOSYS0001"
VISITORS = ["BRELOSTORM01", "BRELOSTORM02"]
INTERVAL = 5  # seconds between the store's timer passes during the storm
PAUSE = 1.5  # seconds: longer than the quiet period, so a burst settles
# Events closer than the quiet period form one burst. Two listeners time the same events a few
# milliseconds apart, so a gap this close to the quiet period may go either way.
AMBIGUOUS_MS = 30


def bursts(changes: list[int], full_passes: list[int]) -> list[tuple[int, int]]:
    """Groups event times into bursts (first, last). A gap longer than the quiet period splits
    them when a scan started in it; without one it splits them only from LATE_MS on (a guest
    starved of time runs the quiet period's timer late, and the next event then rightly
    restarts it). A gap within AMBIGUOUS_MS of the quiet period splits them only when a scan
    started in it."""
    groups: list[list[int]] = []
    for t in changes:
        if groups:
            gap = t - groups[-1][-1]
            scanned = any(groups[-1][-1] < p < t for p in full_passes)
            split = (gap >= watch.DEBOUNCE_MS + AMBIGUOUS_MS and
                     (scanned or gap >= watch.LATE_MS)) or (
                gap > watch.DEBOUNCE_MS - AMBIGUOUS_MS and scanned)
            if not split:
                groups[-1].append(t)
                continue
        groups.append([t])
    return [(g[0], g[-1]) for g in groups]


class HotPlugStorm(watch.StoreWatchCase):
    controllers = [Controller(RESIDENT)]
    hotplug_ports = 2

    def rss_kib(self) -> int:
        cmd = "grep VmRSS /proc/$(pidof brelo-store-watch)/status"
        rc, out = self.guest.run(cmd)
        fields = out.split()
        self.expect(rc == 0 and len(fields) >= 2 and fields[1].isdigit(),
                    "the live store still running", cmd, rc, out)
        return int(fields[1])

    def plug(self, *serials: str) -> list[str]:
        return [self.guest.hotplug_nvme(Controller(s)) for s in serials]

    def test_storm(self):
        events = self.start_watch(900, INTERVAL)
        mark = events[-1][0]
        rss_before = self.rss_kib()
        g = self.guest
        cycles = 0

        for _ in range(4):  # one controller in and out, each burst settling
            devs = self.plug(VISITORS[0])
            g.wait_for_namespaces(2)
            time.sleep(PAUSE)
            g.unplug(*devs)
            g.wait_for_namespaces(1)
            time.sleep(PAUSE)
            cycles += 1
        for _ in range(4):  # two controllers in at once, and out at once
            devs = self.plug(*VISITORS)
            g.wait_for_namespaces(3)
            time.sleep(PAUSE)
            g.unplug(*devs)
            g.wait_for_namespaces(1)
            time.sleep(PAUSE)
            cycles += 2
        for _ in range(3):  # one leaves and the other arrives at the same moment
            first = self.plug(VISITORS[0])
            g.wait_for_namespaces(2)
            g.unplug(*first)
            second = self.plug(VISITORS[1])
            g.wait_for_namespaces(2)
            g.unplug(*second)
            g.wait_for_namespaces(1)
            cycles += 2
        for _ in range(2):  # pulled right after plugging in
            g.unplug(*self.plug(VISITORS[0]))
            g.wait_for_namespaces(1)
            cycles += 1

        time.sleep(3 * PAUSE)  # the last burst settles and is scanned
        rss_after = self.rss_kib()
        out, events = self.log()
        later = [e for e in events if e[0] > mark]
        changes = [t for t, text in later if text == "change"]
        scans = [t for t, text in later if text == "pass full"]
        lists = [text for _, text in later if text.startswith("drives")]
        groups = bursts(changes, scans)

        timeline = []
        for i, (first, last) in enumerate(groups):
            end = groups[i + 1][0] if i + 1 < len(groups) else float("inf")
            inside = [p for p in scans if first < p < last + watch.DEBOUNCE_MS - 20]
            self.expect(not inside, f"no scan inside the burst {first}..{last} ms",
                        "log", 0, out)
            after = [p for p in scans if last + watch.DEBOUNCE_MS - 20 <= p < end]
            self.expect(len(after) == 1 and after[0] - last <= watch.LATE_MS,
                        f"one scan {watch.DEBOUNCE_MS} ms after the burst {first}..{last} ms "
                        f"(scans at {after})", "log", 0, out)
            timeline.append(f"{first}-{last}>{after[0] - last}")
        self.expect(len(scans) == len(groups), "no scan but those of the bursts", "log", 0, out)
        final = lists[-1] if lists else ""
        self.expect(RESIDENT in final and not any(v in final for v in VISITORS),
                    f"only {RESIDENT} listed at the end", "log", 0, out)
        others = [text for _, text in later if text.startswith("pass") and text != "pass full"]
        print(f"storm: {cycles} cycles, {len(changes)} event batches in {len(groups)} bursts, "
              f"{len(scans)} full scans, {len(others)} timer passes; final list: {final}; "
              f"resident memory {rss_before} KiB before, {rss_after} KiB after\n"
              f"bursts (first-last ms > scan after ms): {' '.join(timeline)}", file=sys.stderr)


if __name__ == "__main__":
    main()
