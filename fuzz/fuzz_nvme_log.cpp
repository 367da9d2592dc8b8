// A drive's SMART / Health log page as the controller (or a helper's pipe) hands it over:
// any 512 bytes. Shorter inputs are padded with zeros, longer ones cut.
#include "brelo_nvme_internal.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t page[BRELO_NVME_LOG_SIZE] = {};
    std::memcpy(page, data, size < sizeof page ? size : sizeof page);

    NVMeHealth h;
    std::memset(&h, 0x5a, sizeof h); // the decoder must set every field it owns
    const int32_t rc = brelo_nvme_decode_log(page, &h);

    const bool valid = h.composite > 0;
    if (rc != h.status || h.valid != (valid ? 1 : 0) ||
        rc != (valid ? BRELO_NVME_OK : BRELO_NVME_READ_FAILED))
        std::abort();
    // Temperatures come from 16-bit kelvin values: -73 .. 65262 degrees C.
    if (h.composite < -73 || h.composite > 65535 - 273)
        std::abort();
    if (h.sensorCount < 0 || h.sensorCount > 8)
        std::abort();
    for (int n = h.sensorCount; n < 8; n++)
        if (h.sensors[n] > 0)
            std::abort(); // a positive sensor past the count
    if (h.criticalWarning != page[0] || h.availableSpare != page[3] || h.percentUsed != page[5])
        std::abort();
    return 0;
}
