#!/usr/bin/env python3
"""Two built-in NVMe drives read through a drive store in a guest: each has a key of its own.
The drive holding "/" (else the first by controller number) keeps "internal"; the other one's
key is "internal:sn:" and its serial, and pinning that key makes the tray show that drive."""

import os

from systest import Controller, SystemCase, field, line_with, main

SERIALS = ["BRELOKEY0001", "BRELOKEY0002"]
ROOT_LABEL = "KEYROOT"  # the second controller's volume, mounted as "/" in one check


class DriveKeys(SystemCase):
    controllers = [Controller(SERIALS[0]), Controller(SERIALS[1], volume_label=ROOT_LABEL)]

    @classmethod
    def setUpClass(cls) -> None:
        cls.extra_files = {"/opt/brelo/bin/brelo-store-keys":
                           os.path.join(cls.build_dir, "tests", "system", "brelo-store-keys")}
        super().setUpClass()

    def keys(self, command: str) -> tuple[dict[str, str], str, str]:
        """Runs the tool; returns the key of each serial, the tray's drive and the output."""
        rc, out = self.sh(command)
        self.expect(rc == 0, "a drive list from the store", command, rc, out)
        keys = {}
        for serial in SERIALS:
            line = line_with(out, f"sn={serial} ")
            self.expect(line is not None and field(line, "built-in") == "1",
                        f"{serial} listed as a built-in drive", command, rc, out)
            self.expect(field(line, "temp") == "50", f"a reading of {serial}", command, rc, out)
            keys[serial] = field(line, "key")
        tray = line_with(out, "tray ")
        self.expect(tray is not None, "the tray's drive", command, rc, out)
        return keys, tray.split()[1], out

    def check_keys(self, command: str, system: str) -> None:
        other = SERIALS[1] if system == SERIALS[0] else SERIALS[0]
        keys, _, out = self.keys(command)
        self.expect(keys[system] == "internal", f'{system} keeps "internal"', command, 0, out)
        self.expect(keys[other] == f"internal:sn:{other}",
                    f"{other} has the key internal:sn:{other}", command, 0, out)

        # Pinned to the other drive's own key, the tray shows that drive.
        pinned = f"{command} internal:sn:{other}"
        _, tray, out = self.keys(pinned)
        self.expect(tray == self.disk_of(other), f"the tray on {other} when it is pinned",
                    pinned, 0, out)

    def test_1_without_a_root_disk_the_first_controller_keeps_internal(self):
        first = min(SERIALS, key=lambda s: int(self.disk_of(s)[4:].split("n")[0]))
        self.check_keys("brelo-store-keys", first)

    def test_2_the_drive_holding_root_keeps_internal(self):
        # "/" of a mount namespace of its own becomes the second controller's volume; the tool
        # itself still runs from the guest's initramfs under it.
        part = self.disk_of(SERIALS[1]) + "p1"
        wrapped = f"unshare -m sh -c 'mount -t ext4 /dev/{part} / && exec brelo-store-keys \"$@\"' -"
        table = wrapped.replace("brelo-store-keys", "cat /proc/self/mountinfo")
        rc, out = self.sh(table)
        roots = [line for line in out.splitlines() if " / / " in line]
        self.expect(rc == 0 and bool(roots) and f"/dev/{part}" in roots[-1],
                    f'/dev/{part} mounted last at "/" in the namespace', table, rc, out)
        self.check_keys(wrapped, SERIALS[1])


if __name__ == "__main__":
    main()
