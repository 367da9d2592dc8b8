// The drive reader over the low-level NVMe layer.
#pragma once

#include "Drive.h"

namespace brelo {

class NVMeReader : public DriveReader {
public:
    ReadResult read(const QString& bsdName) override;
};

} // namespace brelo
