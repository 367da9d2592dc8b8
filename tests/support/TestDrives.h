// A drive with one reading, for tests of what the tray shows.
#pragma once

#include "Drive.h"

namespace brelo::test {

inline Drive driveAt(int64_t tempC, QList<int64_t> sensors = {}) {
    Drive d;
    d.id = "nvme0n1";
    d.model = "Lexar SSD";
    DriveReading r;
    r.tempC = tempC;
    r.sensors = sensors;
    d.reading = r;
    return d;
}

} // namespace brelo::test
