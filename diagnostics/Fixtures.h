// Hand-made drives that stand in for hardware wherever the program shows or checks drives
// without reading any. Every call builds a fresh list.
#pragma once

#include "Drive.h"

namespace brelo::diagnostics {

// Three external drives at 38, 52 and 67 °C.
QList<Drive> sampleDrives();
// The three samples and two more without used space, enough to make the list scroll.
QList<Drive> fixtureFiveDrives();
// Two drives of one model that only their serials' last four characters tell apart.
QList<Drive> fixtureTwinDrives();
// The built-in drive.
Drive fixtureInternalDrive();
// The built-in drive, then the first two samples.
QList<Drive> fixtureListWithInternal();
// The first sample and a drive that was found but gave no valid temperature.
QList<Drive> fixtureBrokenDrive();

} // namespace brelo::diagnostics
