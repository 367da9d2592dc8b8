// A socket filter for device event monitors that drops, in the kernel, every event of a
// virtual block device (loop, device-mapper, zram, md, ram: device paths under
// /devices/virtual/block/), so that a machine churning loop devices never wakes the process.
// It reads both message formats: the kernel's ("change@/devices/...\0ACTION=...") and the udev
// daemon's (a "libudev" header, then "ACTION=...\0DEVPATH=...\0..."). Any message it cannot
// place is handed on, never dropped.
#pragma once

#include <linux/filter.h>

#include <vector>

namespace brelo {

// The drop in front of `next`, the program that decides about every other message (the
// monitor's own). An empty `next` accepts them all.
std::vector<sock_filter> dropVirtualBlockEvents(const std::vector<sock_filter>& next);

// Puts the drop in front of the program the socket has. False, and the socket left as it
// was, when that program cannot be read or the new one not installed.
bool installVirtualBlockDrop(int socket);

} // namespace brelo
