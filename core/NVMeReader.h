// The drive reader over the low-level NVMe layer.
#pragma once

#include "Drive.h"

#include "brelo_nvme.h"

namespace brelo {

class NVMeReader : public DriveReader {
public:
    // Reads the disk's SMART log. Blocks up to the helper's time limit: call it off the main
    // thread in the application.
    ReadResult read(const QString& bsdName) override;

    // The reading or failure that a status and record of brelo_read_nvme stand for.
    static ReadResult fromRecord(int32_t status, const NVMeHealth& record);
};

} // namespace brelo
