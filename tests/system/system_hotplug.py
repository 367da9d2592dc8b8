#!/usr/bin/env python3
"""Hot-plug of a real NVMe controller in a guest: the probe sees a drive come and go."""

from systest import Controller, SystemCase, line_with, main

RESIDENT = "BRELOSYS0001"
VISITOR = "BRELOHOT0001"


class HotPlug(SystemCase):
    controllers = [Controller(RESIDENT)]
    hotplug_ports = 2

    def probe(self, disks: int):
        cmd = "brelo --probe"
        rc, out = self.sh(cmd)
        self.expect(rc == 0 and out.startswith(f"detected: {disks} disk(s)"),
                    f"detected: {disks} disk(s)", cmd, rc, out)
        self.expect(line_with(out, f"sn={RESIDENT}") is not None,
                    f"the resident drive {RESIDENT} listed", cmd, rc, out)
        return cmd, rc, out

    def test_probe_sees_a_drive_come_and_go(self):
        self.probe(1)
        dev = self.guest.hotplug_nvme(Controller(VISITOR))
        self.guest.wait_for_namespaces(2)
        cmd, rc, out = self.probe(2)
        line = line_with(out, f"sn={VISITOR}")
        self.expect(line is not None and "smart=true" in line and "  →  50°C  " in line,
                    f"the plugged drive {VISITOR} listed with a reading", cmd, rc, out)

        self.guest.unplug(dev)
        self.guest.wait_for_namespaces(1)
        cmd, rc, out = self.probe(1)
        self.expect(line_with(out, f"sn={VISITOR}") is None,
                    f"the pulled drive {VISITOR} gone", cmd, rc, out)

    def test_drive_pulled_right_after_plugging_leaves_nothing_behind(self):
        dev = self.guest.hotplug_nvme(Controller(VISITOR))
        self.guest.unplug(dev)
        self.guest.wait_for_namespaces(1)
        cmd, rc, out = self.probe(1)
        self.expect(line_with(out, f"sn={VISITOR}") is None,
                    f"no trace of {VISITOR}", cmd, rc, out)


if __name__ == "__main__":
    main()
