#!/usr/bin/env python3
"""Hot-plug with a live drive store in a guest: plugging a controller in or out gives exactly one
full scan, 0.4 s after the last block-device event, and the drive list follows; a loop device's
events and a controller's notices give none."""

import os
import time

from systest import Controller, SystemCase, main
from guest import GuestTimeout

RESIDENT = "BRELOSYS0001"
VISITOR = "BRELOHOT0002"
LOG = "/tmp/store-watch.log"
DEBOUNCE_MS = 400
# Slack for a guest under software emulation: the scan must start after the quiet period and
# not much later.
LATE_MS = 1500


def parse(log: str) -> list[tuple[int, str]]:
    events = []
    for line in log.splitlines():
        stamp, _, text = line.partition(" ")
        if stamp.isdigit():
            events.append((int(stamp), text))
    return events


class StoreWatchCase(SystemCase):
    """A check group with the live store tool in its guest."""

    @classmethod
    def setUpClass(cls) -> None:
        cls.extra_files = {"/opt/brelo/bin/brelo-store-watch":
                           os.path.join(cls.build_dir, "tests", "system", "brelo-store-watch")}
        super().setUpClass()

    def start_watch(self, seconds: int, interval: int | None = None) -> list[tuple[int, str]]:
        """Starts the live store in the background; returns its log up to the first drive list."""
        self.sh(f"setsid brelo-store-watch {seconds} {interval or ''} > {LOG} 2>&1 < /dev/null &")
        try:
            self.guest.wait_until(f"grep -q '^[0-9]* drives' {LOG}", 60, "the first drive list")
        except GuestTimeout:
            self.fail_with("a first drive list from the live store", f"cat {LOG}", 0, self.log()[0])
        out, events = self.log()
        self.expect("watcher source=kernel" in out or "watcher source=udev" in out,
                    "an active device watcher", f"cat {LOG}", 0, out)
        return events

    def log(self) -> tuple[str, list[tuple[int, str]]]:
        rc, out = self.guest.run(f"cat {LOG}")
        return out, parse(out)

    def settled(self, since: int, what: str) -> tuple[str, list[tuple[int, str]]]:
        """Waits until the store has scanned after the events since `since` and stayed quiet
        for a while; returns the log and its events after `since`."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            out, events = self.log()
            later = [e for e in events if e[0] > since]
            drives = [e for e in later if e[1].startswith("drives")]
            if drives:
                time.sleep(2.0)  # any further (wrong) pass would show up by now
                out, events = self.log()
                return out, [e for e in events if e[0] > since]
            time.sleep(0.3)
        self.fail_with(f"a drive list published after {what}", f"cat {LOG}", 0, self.log()[0])


class StoreHotPlug(StoreWatchCase):
    controllers = [Controller(RESIDENT)]
    hotplug_ports = 1

    def check_one_scan(self, out: str, events: list[tuple[int, str]], what: str) -> str:
        passes = [e for e in events if e[1].startswith("pass")]
        changes = [e for e in events if e[1] == "change"]
        self.expect(len(changes) >= 1, f"block-device events after {what}", "log", 0, out)
        self.expect([p[1] for p in passes] == ["pass full"],
                    f"exactly one pass after {what}, a full scan", "log", 0, out)
        scan = passes[0][0]
        before = [c[0] for c in changes if c[0] <= scan]
        self.expect(bool(before), f"the scan follows the events of {what}", "log", 0, out)
        quiet = scan - before[-1]
        self.expect(DEBOUNCE_MS - 20 <= quiet <= LATE_MS,
                    f"the scan starts {DEBOUNCE_MS} ms after the last event (was {quiet} ms)",
                    "log", 0, out)
        after = [c for c in changes if c[0] > scan]
        self.expect(not after, f"no events after the scan of {what}", "log", 0, out)
        return [e for e in events if e[1].startswith("drives")][-1][1]

    def test_plug_and_unplug(self):
        events = self.start_watch(240)
        out, _ = self.log()
        self.expect(not [e for e in events if e[1] == "change"],
                    "no device events for the disks present at start", f"cat {LOG}", 0, out)
        first = [e for e in events if e[1].startswith("drives")][0][1]
        self.expect(RESIDENT in first and VISITOR not in first,
                    "the resident drive listed at start", f"cat {LOG}", 0, out)
        mark = events[-1][0]

        # A controller's own notice and a loop device changing every 0.6 s (as snaps and
        # containers do all day) cannot change the drive list: no change, no scan.
        cmd = ("echo change > /sys/class/nvme/nvme0/uevent; for i in 1 2 3 4 5 6 7 8; do "
               "echo change > /sys/block/loop0/uevent || exit 1; sleep 0.6; done")
        rc, shown = self.sh(cmd)
        self.expect(rc == 0, "a controller notice and eight loop-device changes", cmd, rc, shown)
        time.sleep(1.0)
        out, events = self.log()
        quiet = [e for e in events if e[0] > mark]
        self.expect(not quiet, "no device change and no pass for them", f"cat {LOG}", 0, out)

        dev = self.guest.hotplug_nvme(Controller(VISITOR))
        self.guest.wait_for_namespaces(2)
        out, events = self.settled(mark, "plugging in")
        drives = self.check_one_scan(out, events, "plugging in")
        self.expect(VISITOR in drives and RESIDENT in drives,
                    f"{VISITOR} in the drive list with {RESIDENT}", f"cat {LOG}", 0, out)
        mark = events[-1][0]

        self.guest.unplug(dev)
        self.guest.wait_for_namespaces(1)
        out, events = self.settled(mark, "unplugging")
        drives = self.check_one_scan(out, events, "unplugging")
        self.expect(VISITOR not in drives and RESIDENT in drives,
                    f"{VISITOR} gone from the drive list", f"cat {LOG}", 0, out)


if __name__ == "__main__":
    main()
