/*
 * Reads a disk's health record through brelo_read_nvme and turns it into a DriveReading or a
 * ReadFailure. read() only makes the call; fromRecord holds all the rules and needs no device,
 * just a status and a record.
 */
#include "NVMeReader.h"

#include <algorithm>
#include <cstring>

namespace brelo {

namespace {

constexpr int64_t minTempC = 1;
constexpr int64_t maxTempC = 120;

bool inRange(int64_t t) {
    return t >= minTempC && t <= maxTempC;
}

} // namespace

ReadResult NVMeReader::read(const QString& bsdName) {
    // Zeroed first, so valid is 1 only if the call sets it.
    NVMeHealth record{};
    const QByteArray name = bsdName.toUtf8();
    const int32_t status = brelo_read_nvme(name.constData(), &record);
    return fromRecord(status, record);
}

ReadResult NVMeReader::fromRecord(int32_t status, const NVMeHealth& record) {
    if (status == BRELO_NVME_NOT_CAPABLE)
        return ReadFailure::notNVMe();
    // An OK status is not enough: without valid equal to 1 the record is not used.
    if (status != BRELO_NVME_OK || record.valid != 1)
        return ReadFailure::ioError(status);

    DriveReading r;
    // A negative count reads no sensor, one above 8 reads eight.
    const int count = std::clamp<int32_t>(record.sensorCount, 0, 8);
    for (int i = 0; i < count; i++)
        if (inRange(record.sensors[i]))
            r.sensors.append(record.sensors[i]);

    // Without a usable composite the hottest kept sensor stands in: composite 0 with sensors 0, 41
    // and 130 gives 41.
    if (inRange(record.composite))
        r.tempC = record.composite;
    else if (!r.sensors.isEmpty())
        r.tempC = *std::max_element(r.sensors.cbegin(), r.sensors.cend());
    else
        return ReadFailure::noTemperature();

    // Up to the first zero byte, never past the field; ill-formed UTF-8 becomes U+FFFD.
    const char* model = record.model;
    r.model = QString::fromUtf8(model, qsizetype(strnlen(model, sizeof record.model)));
    r.criticalWarning = record.criticalWarning;
    r.availableSpare = record.availableSpare;
    r.percentUsed = record.percentUsed;
    r.unitsWritten = record.dataUnitsWritten;
    r.powerOnHours = record.powerOnHours;
    r.mediaErrors = record.mediaErrors;
    return r;
}

} // namespace brelo
