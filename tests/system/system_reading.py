#!/usr/bin/env python3
"""Reading real NVMe controllers in a guest: the probe, critical warnings set from outside, the
memory-growth check, and an unprivileged user with and without the capability helper."""

import re

from systest import Controller, SystemCase, field, line_with, main

SERIALS = ["BRELOSYS0001", "BRELOSYS0002"]
QEMU_TEMP = "50°C"  # QEMU's controller reports 323 K
HELPER_CAPS = "cap_sys_admin,cap_dac_read_search+ep"
NO_INTERFACE_TEXT = "→  FAIL Failed to read the NVMe log page (error 0xFFFFFFFD)."


class Reading(SystemCase):
    controllers = [Controller(serial) for serial in SERIALS]
    extra_files = {"/usr/sbin/setcap": "/usr/sbin/setcap", "/usr/sbin/getcap": "/usr/sbin/getcap"}

    def probe_lines(self, command, user=None):
        """Runs the probe; returns its output and each serial's disk line (failing when absent)."""
        rc, out = self.sh(command, user=user)
        self.expect(rc == 0, "the probe exits with status 0", command, rc, out)
        lines = {}
        for serial in SERIALS:
            line = line_with(out, f"sn={serial}")
            self.expect(line is not None and re.match(r"nvme\d+n1  ", line) is not None,
                        f"a line of an nvme namespace with sn={serial}", command, rc, out)
            self.expect("smart=true" in line, f"smart=true in the line of {serial}", command,
                        rc, out)
            lines[serial] = line
        return rc, out, lines

    def test_1_probe_lists_every_namespace_with_a_reading(self):
        cmd = "brelo --probe"
        rc, out, lines = self.probe_lines(cmd)
        self.expect(out.startswith("detected: 2 disk(s)"), "detected: 2 disk(s) first", cmd, rc,
                    out)
        for serial, line in lines.items():
            self.expect(f"  →  {QEMU_TEMP}  sensors=" in line,
                        f"a reading of {QEMU_TEMP} for {serial}", cmd, rc, out)
        self.expect("panel: 2 行" in out, "panel: 2 行 at the end", cmd, rc, out)

    def test_2_critical_warning_shows_in_the_next_reading(self):
        warned, calm = self.disk_of(SERIALS[1]), self.disk_of(SERIALS[0])
        cmd = f"brelo-read-drive {warned} {calm}"
        for value in (4, 0):
            self.guest.set_smart("nvme1", "smart_critical_warning", value)
            rc, out = self.sh(cmd)
            w, c = line_with(out, warned + " "), line_with(out, calm + " ")
            self.expect(rc == 0 and w and c, "a reading of both drives", cmd, rc, out)
            self.expect(field(w, "critical") == str(value),
                        f"critical={value} for {warned} after qom-set {value}", cmd, rc, out)
            self.expect(field(c, "critical") == "0", f"critical=0 for {calm}", cmd, rc, out)

    def test_3_memory_stays_flat_over_300_passes(self):
        cmd = "brelo --leaktest"
        rc, out = self.sh(cmd, timeout=240)
        self.expect(rc == 0, "exit status 0", cmd, rc, out)
        self.expect(out.rstrip("\n").endswith("  → 内存稳定"), "the last line   → 内存稳定", cmd,
                    rc, out)

    def test_4_unprivileged_user_reads_only_through_the_helper(self):
        # File capabilities live in extended attributes, which the initramfs cannot carry: the
        # programs go to a tmpfs mounted in the guest, where setcap can set them.
        setup = ("mkdir -p /mnt/cap && mount -t tmpfs -o mode=0755 tmpfs /mnt/cap && "
                 "cp /opt/brelo/bin/brelo /opt/brelo/bin/brelo-nvme-helper /mnt/cap/ && "
                 f"setcap {HELPER_CAPS} /mnt/cap/brelo-nvme-helper && "
                 "getcap /mnt/cap/brelo-nvme-helper")
        rc, out = self.sh(setup)
        self.expect(rc == 0 and "cap_sys_admin" in out, "the helper gets its capabilities",
                    setup, rc, out)
        cmd = "cat /dev/nvme0 >/dev/null"
        rc, out = self.sh(cmd, user="rig")
        self.expect(rc != 0, "the user cannot open the controller node itself", cmd, rc, out)

        probe = "/mnt/cap/brelo --probe"
        rc, out, lines = self.probe_lines(probe, user="rig")
        for serial, line in lines.items():
            self.expect(f"  →  {QEMU_TEMP}  sensors=" in line,
                        f"a reading of {QEMU_TEMP} for {serial} through the helper", probe, rc,
                        out)

        for how, change in (("without capabilities", "setcap -r /mnt/cap/brelo-nvme-helper"),
                            ("removed", "rm /mnt/cap/brelo-nvme-helper")):
            rc, out = self.sh(change)
            self.expect(rc == 0, f"helper {how}", change, rc, out)
            rc, out, lines = self.probe_lines(probe, user="rig")
            for serial, line in lines.items():
                self.expect(NO_INTERFACE_TEXT in line,
                            f"with the helper {how}, {serial}'s line shows {NO_INTERFACE_TEXT}",
                            probe, rc, out)


if __name__ == "__main__":
    main()
