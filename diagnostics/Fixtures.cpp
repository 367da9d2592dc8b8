/*
 * Expands compact table rows into complete drives with a fixed reading, so that the same values
 * come out on every call. A single builder fills in what the rows have in common, and the list
 * functions then add serials, mark a drive as internal or take its reading away. Several lists
 * start from the three samples, so a change to those, or to their order, shows up in the longer,
 * mixed and broken lists too.
 */
#include "Fixtures.h"

namespace brelo::diagnostics {

namespace {

// Rows are initialised by position, so the member order here must match the order of the values in
// the tables below.
struct Row {
    const char* id;
    const char* model;
    const char* volume;
    uint64_t capacity;
    std::optional<uint64_t> used;
    std::optional<uint64_t> usedTotal;
    int64_t tempC;
    QList<int64_t> sensors;
    int64_t percentUsed;
    uint64_t unitsWritten;
    uint64_t powerOnHours;
};

// Sets a reading on each drive it builds, with no warning, full spare and no media errors. Serial,
// internal flag and failure text keep their defaults, and callers set them afterwards.
Drive make(const Row& r) {
    Drive d;
    d.id = QString::fromUtf8(r.id);
    d.model = QString::fromUtf8(r.model);
    d.volume = QString::fromUtf8(r.volume);
    d.capacityBytes = r.capacity;
    d.usedBytes = r.used;
    d.usedTotalBytes = r.usedTotal;
    d.protocolName = QStringLiteral("PCI-Express");
    DriveReading reading;
    reading.model = d.model;
    reading.tempC = r.tempC;
    reading.sensors = r.sensors;
    reading.criticalWarning = 0;
    reading.availableSpare = 100;
    reading.percentUsed = r.percentUsed;
    reading.unitsWritten = r.unitsWritten;
    reading.powerOnHours = r.powerOnHours;
    reading.mediaErrors = 0;
    d.reading = reading;
    return d;
}

} // namespace

// The tables keep one drive to a row.
// clang-format off
QList<Drive> sampleDrives() {
    // Units written count 512000 bytes each, so 2343750 stands for 1.2 TB.
    return {
        make({"disk4", "Lexar SSD ARES 2TB", "DataStore", 2048408248320, 42100000000,
              2048408248320, 38, {43, 38}, 0, 109179, 25}),
        make({"disk6", "WD Blue SN570 1TB", "Work", 1000204886016, 613400000000, 1000204886016,
              52, {56, 51}, 11, 2343750, 1840}),
        make({"disk8", "Samsung SSD 980 PRO", "Archive", 2000398934016, 1492000000000,
              2000398934016, 67, {71, 66}, 6, 7421875, 902}),
    };
}

QList<Drive> fixtureFiveDrives() {
    QList<Drive> list = sampleDrives();
    // With nullopt for both used values, the drive's used space is unknown, which differs from a
    // used space of 0.
    list.append(make({"disk10", "Crucial P3 Plus 2TB", "Media", 2000398934016, std::nullopt,
                      std::nullopt, 44, {48, 43}, 3, 1406250, 310}));
    list.append(make({"disk12", "Kingston KC3000 1TB", "Scratch", 1024209543168, std::nullopt,
                      std::nullopt, 39, {42, 38}, 19, 10546875, 2610}));
    return list;
}

QList<Drive> fixtureTwinDrives() {
    // Model and capacity are the same for both, so a label made from the model alone cannot
    // separate them.
    Drive a = make({"disk4", "Lexar SSD ARES 2TB", "DataStore", 2048408248320, std::nullopt,
                    std::nullopt, 38, {43, 38}, 0, 109179, 25});
    a.serial = QStringLiteral("QKX582R001544P2202");
    Drive b = make({"disk6", "Lexar SSD ARES 2TB", "Backup", 2048408248320, std::nullopt,
                    std::nullopt, 44, {47, 43}, 2, 234375, 88});
    b.serial = QStringLiteral("QKX582R001544P3A19");
    return {a, b};
}

Drive fixtureInternalDrive() {
    // The used space refers to a total below the raw capacity: 356.3 of 494.3 GB is about 72 %,
    // against about 71 % of the full 500.3 GB.
    Drive d = make({"disk0", "APPLE SSD AP0512Z", "Macintosh HD", 500277792768, 356300000000,
                    494300000000, 44, {44}, 0, 5693359, 69});
    d.serial = QStringLiteral("03e030280a12602e");
    d.isInternal = true;
    return d;
}

QList<Drive> fixtureListWithInternal() {
    // The list is const so that indexing does not detach it; the indices need at least two
    // samples.
    const QList<Drive> samples = sampleDrives();
    return {fixtureInternalDrive(), samples[0], samples[1]};
}

QList<Drive> fixtureBrokenDrive() {
    Drive broken = make({"disk14", "Samsung 990 PRO 2TB", "Backup", 2000398934016, 868000000000,
                         2000398934016, 0, {}, 0, 0, 0});
    // The builder has already stored a reading of 0 degrees, so it must be removed for the drive
    // to count as unread.
    broken.reading.reset();
    broken.failure = ReadFailure::noTemperature().message();
    return {sampleDrives().first(), broken};
}

// clang-format on

} // namespace brelo::diagnostics
