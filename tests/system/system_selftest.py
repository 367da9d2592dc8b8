#!/usr/bin/env python3
"""The self-check battery on a machine with real NVMe drives: the used-space suite compares the
batch measurement with single ones over the guest's drives."""

from systest import Controller, SystemCase, line_with, main

SERIALS = ["BRELOSYS0001", "BRELOSYS0002"]


class SelfTest(SystemCase):
    controllers = [Controller(serial) for serial in SERIALS]

    def test_battery_passes_and_counts_the_drives(self):
        cmd = "HOME=/tmp/selftest-home brelo --selftest"
        rc, out = self.sh(f"mkdir -p /tmp/selftest-home && {cmd}", timeout=120)
        self.expect(rc == 0, "exit status 0", cmd, rc, out)
        # Two drives listed; their namespaces hold no mounted volume, so none is compared,
        # and a built-in drive without a volume is not held against the machine.
        self.expect(line_with(out, "  ✓ 批量与单盘读数一致（比对 0/2 块）") is not None,
                    "the batch line over both drives", cmd, rc, out)
        self.expect(line_with(out, "内置盘（无 DAVolumePath）也取到用量") is None,
                    "no built-in drive line", cmd, rc, out)
        self.expect(line_with(out, "  → 已用容量 全部通过") is not None,
                    "the used-space suite passes", cmd, rc, out)


if __name__ == "__main__":
    main()
