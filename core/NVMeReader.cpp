// Interim reader: every read fails as the low-level layer reports.
#include "NVMeReader.h"

#include "brelo_nvme.h"

namespace brelo {

ReadResult NVMeReader::read(const QString& bsdName) {
    NVMeHealth h{};
    int32_t status = brelo_read_nvme(bsdName.toUtf8().constData(), &h);
    if (status == BRELO_NVME_NOT_CAPABLE)
        return ReadFailure::notNVMe();
    return ReadFailure::ioError(status);
}

} // namespace brelo
